package vrml.field;

public class ConstSFVec3f extends ConstFloatTuple {
    public ConstSFVec3f(float x, float y, float z) { super(new SFVec3f(x, y, z)); }

    /** A read-only view of the field. */
    public ConstSFVec3f(SFVec3f field) { super(field); }

    public float getX() { return (((SFVec3f) field).getX()); }

    public float getY() { return (((SFVec3f) field).getY()); }

    public float getZ() { return (((SFVec3f) field).getZ()); }

    public Object clone() { return new ConstSFVec3f((SFVec3f) field.clone()); }
}
