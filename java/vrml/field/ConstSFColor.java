package vrml.field;

public class ConstSFColor extends ConstFloatTuple {
    public ConstSFColor(float red, float green, float blue) { super(new SFColor(red, green, blue)); }

    /** A read-only view of the field. */
    public ConstSFColor(SFColor field) { super(field); }

    public float getRed() { return (((SFColor) field).getRed()); }

    public float getGreen() { return (((SFColor) field).getGreen()); }

    public float getBlue() { return (((SFColor) field).getBlue()); }

    public Object clone() { return new ConstSFColor((SFColor) field.clone()); }
}
