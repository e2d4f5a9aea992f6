package com.kelvra.sai;

/** Lists of single doubles: times and plain doubles. */
public abstract class OMFDoubleValues extends OMFDoubleList {
    protected OMFDoubleValues(int handle) { super(handle); }

    public double get1Value(int index) { return _get1Value(handle, index); }
    public void set1Value(int index, double value) { _set1Value(handle, index, value); }
    public void append(double value) { append(new double[] {value}); }
    public void insertValue(int index, double value) { insertValue(index, new double[] {value}); }

    private native double _get1Value(int handle, int index);
    private native void _set1Value(int handle, int index, double value);
}
