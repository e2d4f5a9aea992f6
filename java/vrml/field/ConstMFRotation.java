package vrml.field;

public class ConstMFRotation extends ConstFloatTuples {
    public ConstMFRotation(float[][] values) { super(new MFRotation(values)); }

    public ConstMFRotation(int size, float[] values) { super(new MFRotation(size, values)); }

    /** A read-only view of the field. */
    public ConstMFRotation(MFRotation field) { super(field); }

    public Object clone() { return new ConstMFRotation((MFRotation) field.clone()); }
}
