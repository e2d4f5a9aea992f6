package com.kelvra.sai;

public class OSFString extends OField implements org.web3d.x3d.sai.SFString {
    public OSFString(int handle) { super(handle); }
    public String getValue() { return _getValue(handle); }
    public void setValue(String value) { _setValue(handle, value); }
    private static native String _getValue(int handle);
    private static native void _setValue(int handle, String value);
}
