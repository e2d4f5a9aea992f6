package vrml.field;

import vrml.ConstField;

public class ConstSFVec3f extends ConstField {
    private final SFVec3f field;

    public ConstSFVec3f(float x, float y, float z) { field = new SFVec3f(x, y, z); }

    /** A read-only view of the field. */
    public ConstSFVec3f(SFVec3f field) { this.field = field; }

    SFVec3f field() { return field; }

    public void getValue(float[] value) { field.getValue(value); }

    public float getX() { return field.getX(); }

    public float getY() { return field.getY(); }

    public float getZ() { return field.getZ(); }

    public Object clone() { return new ConstSFVec3f((SFVec3f) field.clone()); }

    public String toString() { return field.toString(); }
}
