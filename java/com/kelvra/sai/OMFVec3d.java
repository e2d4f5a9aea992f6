package com.kelvra.sai;

public class OMFVec3d extends OMFDoubleList implements org.web3d.x3d.sai.MFVec3d {
    public OMFVec3d(int handle) { super(handle); }
}
