package com.kelvra.sai;

public class OSFMatrix3d extends OField implements org.web3d.x3d.sai.SFMatrix3d {
    public OSFMatrix3d(int handle) { super(handle); }
    public void getValue(double[] value) { _getValue(handle, value); }
    public void setValue(double[] value) { _setValue(handle, value); }
    private static native void _getValue(int handle, double[] value);
    private static native void _setValue(int handle, double[] value);
}
