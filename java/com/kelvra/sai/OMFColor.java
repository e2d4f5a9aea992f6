package com.kelvra.sai;

public class OMFColor extends OField implements org.web3d.x3d.sai.MFColor {
    public OMFColor(int handle) { super(handle); }
    public int size() { return _size(handle); }
    public void getValue(float[] values) { _getValue(handle, values); }
    public void get1Value(int index, float[] value) { _get1Value(handle, index, value); }
    public void setValue(int count, float[] values) { _setValue(handle, count, values); }
    public void set1Value(int index, float[] value) { _set1Value(handle, index, value); }
    public void append(float[] value) { _append(handle, value); }
    private static native int _size(int handle);
    private static native void _getValue(int handle, float[] values);
    private static native void _get1Value(int handle, int index, float[] value);
    private static native void _setValue(int handle, int count, float[] values);
    private static native void _set1Value(int handle, int index, float[] value);
    private static native void _append(int handle, float[] value);
}
