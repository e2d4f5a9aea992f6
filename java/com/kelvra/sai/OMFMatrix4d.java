package com.kelvra.sai;

public class OMFMatrix4d extends OMFDoubleList implements org.web3d.x3d.sai.MFMatrix4d {
    public OMFMatrix4d(int handle) { super(handle); }
}
