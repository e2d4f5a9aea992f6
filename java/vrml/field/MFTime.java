package vrml.field;

import vrml.BaseNode;

public class MFTime extends ValueList {
    public MFTime() { super(new double[0]); }

    public MFTime(double[] values) {
        this();
        setValue(values);
    }

    public MFTime(int size, double[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 34; }
    Object newArray(int length) { return new double[length]; }
    Object read() { return BaseNode._getMFTimeField(host(), node(), index()); }
    void write(Object values) { BaseNode._setMFTimeField(host(), node(), index(), (double[]) values); }

    public void getValue(double[] values) { getInto(values); }

    public double get1Value(int index) { return ((double[]) at(index))[index]; }

    public void setValue(double[] values) { setAll(values.length, values); }

    public void setValue(int size, double[] values) { setAll(size, values); }

    public void setValue(MFTime field) { store(copy(field.current(), field.getSize())); }

    public void setValue(ConstMFTime field) { setValue((MFTime) field.field); }

    public void set1Value(int index, double value) { set1(index, value); }

    public void addValue(double value) { append(value); }

    public void insertValue(int index, double value) { insert(index, value); }

    public Object clone() { return new MFTime((double[]) current()); }
}
