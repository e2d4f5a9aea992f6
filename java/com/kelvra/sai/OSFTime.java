package com.kelvra.sai;

public class OSFTime extends OField implements org.web3d.x3d.sai.SFTime {
    public OSFTime(int handle) { super(handle); }
    public double getValue() { return _getValue(handle); }
    public void setValue(double value) { _setValue(handle, value); }
    private static native double _getValue(int handle);
    private static native void _setValue(int handle, double value);
}
