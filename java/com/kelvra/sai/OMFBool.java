package com.kelvra.sai;

public class OMFBool extends OMField implements org.web3d.x3d.sai.MFBool {
    public OMFBool(int handle) { super(handle); }

    public void getValue(boolean[] values) { _getValue(handle, values); }
    public boolean get1Value(int index) { return _get1Value(handle, index); }
    public void setValue(int count, boolean[] values) { _setValue(handle, count, values); }
    public void set1Value(int index, boolean value) { _set1Value(handle, index, value); }
    public void append(boolean value) { _append(handle, value); }
    public void insertValue(int index, boolean value) { _insertValue(handle, index, value); }

    private native void _getValue(int handle, boolean[] values);
    private native boolean _get1Value(int handle, int index);
    private native void _setValue(int handle, int count, boolean[] values);
    private native void _set1Value(int handle, int index, boolean value);
    private native void _append(int handle, boolean value);
    private native void _insertValue(int handle, int index, boolean value);
}
