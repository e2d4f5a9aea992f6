package com.kelvra.sai;

public class OMFColor extends OMFFloatList implements org.web3d.x3d.sai.MFColor {
    public OMFColor(int handle) { super(handle); }
}
