package com.kelvra.sai;

public class OSFBool extends OField implements org.web3d.x3d.sai.SFBool {
    public OSFBool(int handle) { super(handle); }
    public boolean getValue() { return _getValue(handle); }
    public void setValue(boolean value) { _setValue(handle, value); }
    private static native boolean _getValue(int handle);
    private static native void _setValue(int handle, boolean value);
}
