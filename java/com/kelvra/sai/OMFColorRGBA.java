package com.kelvra.sai;

public class OMFColorRGBA extends OMFFloatList implements org.web3d.x3d.sai.MFColorRGBA {
    public OMFColorRGBA(int handle) { super(handle); }
}
