package vrml.field;

public class ConstSFVec2f extends ConstFloatTuple {
    public ConstSFVec2f(float x, float y) { super(new SFVec2f(x, y)); }

    /** A read-only view of the field. */
    public ConstSFVec2f(SFVec2f field) { super(field); }

    public float getX() { return (((SFVec2f) field).getX()); }

    public float getY() { return (((SFVec2f) field).getY()); }

    public Object clone() { return new ConstSFVec2f((SFVec2f) field.clone()); }
}
