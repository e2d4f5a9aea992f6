package com.kelvra.sai;

public class OMFTime extends OMFDoubleValues implements org.web3d.x3d.sai.MFTime {
    public OMFTime(int handle) { super(handle); }
}
