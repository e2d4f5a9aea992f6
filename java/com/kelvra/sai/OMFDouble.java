package com.kelvra.sai;

public class OMFDouble extends OMFDoubleValues implements org.web3d.x3d.sai.MFDouble {
    public OMFDouble(int handle) { super(handle); }
}
