package com.kelvra.sai;

public class OMFVec3f extends OMFFloatList implements org.web3d.x3d.sai.MFVec3f {
    public OMFVec3f(int handle) { super(handle); }
}
