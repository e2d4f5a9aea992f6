package com.kelvra.sai;

public class OSFMatrix4f extends OField implements org.web3d.x3d.sai.SFMatrix4f {
    public OSFMatrix4f(int handle) { super(handle); }
    public void getValue(float[] value) { _getValue(handle, value); }
    public void setValue(float[] value) { _setValue(handle, value); }
    private static native void _getValue(int handle, float[] value);
    private static native void _setValue(int handle, float[] value);
}
