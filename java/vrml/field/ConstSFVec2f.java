package vrml.field;

import vrml.ConstField;

public class ConstSFVec2f extends ConstField {
    private final SFVec2f field;

    public ConstSFVec2f(float x, float y) { field = new SFVec2f(x, y); }

    /** A read-only view of the field. */
    public ConstSFVec2f(SFVec2f field) { this.field = field; }

    SFVec2f field() { return field; }

    public void getValue(float[] value) { field.getValue(value); }

    public float getX() { return field.getX(); }

    public float getY() { return field.getY(); }

    public Object clone() { return new ConstSFVec2f((SFVec2f) field.clone()); }

    public String toString() { return field.toString(); }
}
