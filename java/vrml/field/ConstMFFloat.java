package vrml.field;

import vrml.ConstMField;

public class ConstMFFloat extends ConstMField {
    private final MFFloat field;

    public ConstMFFloat(float[] values) { field = new MFFloat(values); }

    public ConstMFFloat(int size, float[] values) { field = new MFFloat(size, values); }

    /** A read-only view of the field. */
    public ConstMFFloat(MFFloat field) { this.field = field; }

    MFFloat field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[] values) { field.getValue(values); }

    public float get1Value(int index) { return field.get1Value(index); }

    public Object clone() { return new ConstMFFloat((MFFloat) field.clone()); }

    public String toString() { return field.toString(); }
}
