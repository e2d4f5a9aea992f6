package vrml.field;

import vrml.ConstMField;

public class ConstMFInt32 extends ConstMField {
    private final MFInt32 field;

    public ConstMFInt32(int[] values) { field = new MFInt32(values); }

    public ConstMFInt32(int size, int[] values) { field = new MFInt32(size, values); }

    /** A read-only view of the field. */
    public ConstMFInt32(MFInt32 field) { this.field = field; }

    MFInt32 field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(int[] values) { field.getValue(values); }

    public int get1Value(int index) { return field.get1Value(index); }

    public Object clone() { return new ConstMFInt32((MFInt32) field.clone()); }

    public String toString() { return field.toString(); }
}
