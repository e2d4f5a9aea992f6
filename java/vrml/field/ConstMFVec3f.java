package vrml.field;

public class ConstMFVec3f extends ConstFloatTuples {
    public ConstMFVec3f(float[][] values) { super(new MFVec3f(values)); }

    public ConstMFVec3f(int size, float[] values) { super(new MFVec3f(size, values)); }

    /** A read-only view of the field. */
    public ConstMFVec3f(MFVec3f field) { super(field); }

    public Object clone() { return new ConstMFVec3f((MFVec3f) field.clone()); }
}
