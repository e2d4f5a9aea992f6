package com.kelvra.sai;

public class OMFInt32 extends OMField implements org.web3d.x3d.sai.MFInt32 {
    public OMFInt32(int handle) { super(handle); }

    public void getValue(int[] values) { _getValue(handle, values); }
    public int get1Value(int index) { return _get1Value(handle, index); }
    public void setValue(int count, int[] values) { _setValue(handle, count, values); }
    public void set1Value(int index, int value) { _set1Value(handle, index, value); }
    public void append(int value) { _append(handle, new int[] {value}); }
    public void insertValue(int index, int value) { _insertValue(handle, index, new int[] {value}); }

    private native void _getValue(int handle, int[] values);
    private native int _get1Value(int handle, int index);
    private native void _setValue(int handle, int count, int[] values);
    private native void _set1Value(int handle, int index, int value);
    private native void _append(int handle, int[] value);
    private native void _insertValue(int handle, int index, int[] value);
}
