package vrml.field;

import vrml.ConstField;

public class ConstSFColor extends ConstField {
    private final SFColor field;

    public ConstSFColor(float red, float green, float blue) { field = new SFColor(red, green, blue); }

    /** A read-only view of the field. */
    public ConstSFColor(SFColor field) { this.field = field; }

    SFColor field() { return field; }

    public void getValue(float[] value) { field.getValue(value); }

    public float getRed() { return field.getRed(); }

    public float getGreen() { return field.getGreen(); }

    public float getBlue() { return field.getBlue(); }

    public Object clone() { return new ConstSFColor((SFColor) field.clone()); }

    public String toString() { return field.toString(); }
}
