package vrml.field;

public class ConstMFVec2f extends ConstFloatTuples {
    public ConstMFVec2f(float[][] values) { super(new MFVec2f(values)); }

    public ConstMFVec2f(int size, float[] values) { super(new MFVec2f(size, values)); }

    /** A read-only view of the field. */
    public ConstMFVec2f(MFVec2f field) { super(field); }

    public Object clone() { return new ConstMFVec2f((MFVec2f) field.clone()); }
}
