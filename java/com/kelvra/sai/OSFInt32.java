package com.kelvra.sai;

public class OSFInt32 extends OField implements org.web3d.x3d.sai.SFInt32 {
    public OSFInt32(int handle) { super(handle); }
    public int getValue() { return _getValue(handle); }
    public void setValue(int value) { _setValue(handle, value); }
    private static native int _getValue(int handle);
    private static native void _setValue(int handle, int value);
}
