package vrml.field;

public class ConstMFFloat extends ConstValueList {
    public ConstMFFloat(float[] values) { super(new MFFloat(values)); }

    public ConstMFFloat(int size, float[] values) { super(new MFFloat(size, values)); }

    /** A read-only view of the field. */
    public ConstMFFloat(MFFloat field) { super(field); }

    public void getValue(float[] values) { ((MFFloat) field).getValue(values); }

    public float get1Value(int index) { return ((MFFloat) field).get1Value(index); }

    public Object clone() { return new ConstMFFloat((MFFloat) field.clone()); }
}
