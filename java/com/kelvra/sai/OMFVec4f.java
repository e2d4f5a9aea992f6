package com.kelvra.sai;

public class OMFVec4f extends OMFFloatList implements org.web3d.x3d.sai.MFVec4f {
    public OMFVec4f(int handle) { super(handle); }
}
