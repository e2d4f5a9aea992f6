package com.kelvra.sai;

public class OMFVec4d extends OMFDoubleList implements org.web3d.x3d.sai.MFVec4d {
    public OMFVec4d(int handle) { super(handle); }
}
