package vrml.field;

public class ConstMFTime extends ConstValueList {
    public ConstMFTime(double[] values) { super(new MFTime(values)); }

    public ConstMFTime(int size, double[] values) { super(new MFTime(size, values)); }

    /** A read-only view of the field. */
    public ConstMFTime(MFTime field) { super(field); }

    public void getValue(double[] values) { ((MFTime) field).getValue(values); }

    public double get1Value(int index) { return ((MFTime) field).get1Value(index); }

    public Object clone() { return new ConstMFTime((MFTime) field.clone()); }
}
