package com.kelvra.sai;

/**
 * Lists over double arrays, the values of an element side by side. A list of plain numbers appends and inserts every value of an array; a list of
 * vectors, colours, rotations or matrices one element, made of the array's first values.
 */
public abstract class OMFDoubleList extends OMField {
    protected OMFDoubleList(int handle) { super(handle); }

    public void getValue(double[] values) { _getValue(handle, values); }
    public void getValue(double[][] values) { _get2DValue(handle, values); }
    public void get1Value(int index, double[] value) { _get1Value(handle, index, value); }
    public void setValue(int count, double[] values) { _setValue(handle, count, values); }
    /** A null value removes the element. */
    public void set1Value(int index, double[] value) { _set1Value(handle, index, value); }
    public void append(double[] value) { _append(handle, value); }
    public void insertValue(int index, double[] value) { _insertValue(handle, index, value); }

    private native void _get2DValue(int handle, Object[] values);
    private native void _getValue(int handle, double[] values);
    private native void _get1Value(int handle, int index, double[] value);
    private native void _setValue(int handle, int count, double[] values);
    private native void _set1Value(int handle, int index, double[] value);
    private native void _append(int handle, double[] value);
    private native void _insertValue(int handle, int index, double[] value);
}
