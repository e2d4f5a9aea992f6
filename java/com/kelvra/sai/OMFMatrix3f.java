package com.kelvra.sai;

public class OMFMatrix3f extends OMFFloatList implements org.web3d.x3d.sai.MFMatrix3f {
    public OMFMatrix3f(int handle) { super(handle); }
}
