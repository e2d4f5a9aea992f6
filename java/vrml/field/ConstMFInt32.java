package vrml.field;

public class ConstMFInt32 extends ConstValueList {
    public ConstMFInt32(int[] values) { super(new MFInt32(values)); }

    public ConstMFInt32(int size, int[] values) { super(new MFInt32(size, values)); }

    /** A read-only view of the field. */
    public ConstMFInt32(MFInt32 field) { super(field); }

    public void getValue(int[] values) { ((MFInt32) field).getValue(values); }

    public int get1Value(int index) { return ((MFInt32) field).get1Value(index); }

    public Object clone() { return new ConstMFInt32((MFInt32) field.clone()); }
}
