package com.kelvra.sai;

public class OSFFloat extends OField implements org.web3d.x3d.sai.SFFloat {
    public OSFFloat(int handle) { super(handle); }
    public float getValue() { return _getValue(handle); }
    public void setValue(float value) { _setValue(handle, value); }
    private static native float _getValue(int handle);
    private static native void _setValue(int handle, float value);
}
