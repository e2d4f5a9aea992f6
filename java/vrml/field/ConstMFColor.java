package vrml.field;

public class ConstMFColor extends ConstFloatTuples {
    public ConstMFColor(float[][] values) { super(new MFColor(values)); }

    public ConstMFColor(int size, float[] values) { super(new MFColor(size, values)); }

    /** A read-only view of the field. */
    public ConstMFColor(MFColor field) { super(field); }

    public Object clone() { return new ConstMFColor((MFColor) field.clone()); }
}
