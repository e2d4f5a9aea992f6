package com.kelvra.sai;

public class OMFString extends OField implements org.web3d.x3d.sai.MFString {
    public OMFString(int handle) { super(handle); }
    public int size() { return _size(handle); }
    public void getValue(String[] values) { _getValue(handle, values); }
    public String get1Value(int index) { return _get1Value(handle, index); }
    public void setValue(int count, String[] values) { _setValue(handle, count, values); }
    public void set1Value(int index, String value) { _set1Value(handle, index, value); }
    public void append(String value) { _append(handle, value); }
    private static native int _size(int handle);
    private static native void _getValue(int handle, String[] values);
    private static native String _get1Value(int handle, int index);
    private static native void _setValue(int handle, int count, String[] values);
    private static native void _set1Value(int handle, int index, String value);
    private static native void _append(int handle, String value);
}
