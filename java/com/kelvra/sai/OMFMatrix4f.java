package com.kelvra.sai;

public class OMFMatrix4f extends OMFFloatList implements org.web3d.x3d.sai.MFMatrix4f {
    public OMFMatrix4f(int handle) { super(handle); }
}
