package com.kelvra.sai;

public class OMFMatrix3d extends OMFDoubleList implements org.web3d.x3d.sai.MFMatrix3d {
    public OMFMatrix3d(int handle) { super(handle); }
}
