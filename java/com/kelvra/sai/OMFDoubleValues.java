package com.kelvra.sai;

/** Lists of single doubles: times and plain doubles. */
public abstract class OMFDoubleValues extends OMFDoubleList {
    protected OMFDoubleValues(int handle) { super(handle); }

    public double get1Value(int index) {
        double[] value = new double[1];
        get1Value(index, value);
        return value[0];
    }
    public void set1Value(int index, double value) { set1Value(index, new double[] {value}); }
    public void append(double value) { append(new double[] {value}); }
    public void insertValue(int index, double value) { insertValue(index, new double[] {value}); }
}
