package com.kelvra.sai;

public class OMFVec2d extends OMFDoubleList implements org.web3d.x3d.sai.MFVec2d {
    public OMFVec2d(int handle) { super(handle); }
}
