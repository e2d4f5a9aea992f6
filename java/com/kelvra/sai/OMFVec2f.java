package com.kelvra.sai;

public class OMFVec2f extends OMFFloatList implements org.web3d.x3d.sai.MFVec2f {
    public OMFVec2f(int handle) { super(handle); }
}
