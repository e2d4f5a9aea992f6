package com.kelvra.sai;

public class OMFDouble extends OField implements org.web3d.x3d.sai.MFDouble {
    public OMFDouble(int handle) { super(handle); }
    public int size() { return _size(handle); }
    public void getValue(double[] values) { _getValue(handle, values); }
    public double get1Value(int index) { return _get1Value(handle, index); }
    public void setValue(int count, double[] values) { _setValue(handle, count, values); }
    public void set1Value(int index, double value) { _set1Value(handle, index, value); }
    public void append(double value) { _append(handle, value); }
    private static native int _size(int handle);
    private static native void _getValue(int handle, double[] values);
    private static native double _get1Value(int handle, int index);
    private static native void _setValue(int handle, int count, double[] values);
    private static native void _set1Value(int handle, int index, double value);
    private static native void _append(int handle, double value);
}
