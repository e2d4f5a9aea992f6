package com.kelvra.sai;

public class OMFRotation extends OMFFloatList implements org.web3d.x3d.sai.MFRotation {
    public OMFRotation(int handle) { super(handle); }
}
