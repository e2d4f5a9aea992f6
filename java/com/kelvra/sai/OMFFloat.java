package com.kelvra.sai;

public class OMFFloat extends OMFFloatList implements org.web3d.x3d.sai.MFFloat {
    public OMFFloat(int handle) { super(handle); }

    public float get1Value(int index) { return _get1Value(handle, index); }
    public void set1Value(int index, float value) { _set1Value(handle, index, value); }
    public void append(float value) { append(new float[] {value}); }
    public void insertValue(int index, float value) { insertValue(index, new float[] {value}); }

    private native float _get1Value(int handle, int index);
    private native void _set1Value(int handle, int index, float value);
}
