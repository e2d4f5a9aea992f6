package com.kelvra.sai;

/** Texts, and URLs as texts (a URL is not resolved when it is written). */
public class OMFString extends OMField implements org.web3d.x3d.sai.MFString {
    public OMFString(int handle) { super(handle); }

    public void getValue(String[] values) { _getValue(handle, values); }
    public String get1Value(int index) { return _get1Value(handle, index); }
    public void setValue(int count, String[] values) { _setValue(handle, count, values); }
    /** An index equal to the size appends. */
    public void set1Value(int index, String value) { _set1Value(handle, index, value); }
    public void append(String value) { _append(handle, new String[] {value}); }
    public void append(String[] values) { _append(handle, values); }
    public void insertValue(int index, String value) { _insertValue(handle, index, new String[] {value}); }
    public void insertValue(int index, String[] values) { _insertValue(handle, index, values); }

    private static native void _getValue(int handle, String[] values);
    private static native String _get1Value(int handle, int index);
    private static native void _setValue(int handle, int count, String[] values);
    private static native void _set1Value(int handle, int index, String value);
    private static native void _append(int handle, String[] values);
    private static native void _insertValue(int handle, int index, String[] values);
}
