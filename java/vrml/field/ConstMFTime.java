package vrml.field;

import vrml.ConstMField;

public class ConstMFTime extends ConstMField {
    private final MFTime field;

    public ConstMFTime(double[] values) { field = new MFTime(values); }

    public ConstMFTime(int size, double[] values) { field = new MFTime(size, values); }

    /** A read-only view of the field. */
    public ConstMFTime(MFTime field) { this.field = field; }

    MFTime field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(double[] values) { field.getValue(values); }

    public double get1Value(int index) { return field.get1Value(index); }

    public Object clone() { return new ConstMFTime((MFTime) field.clone()); }

    public String toString() { return field.toString(); }
}
