package com.kelvra.sai;

public class OMFFloat extends OMFFloatList implements org.web3d.x3d.sai.MFFloat {
    public OMFFloat(int handle) { super(handle); }

    public float get1Value(int index) {
        float[] value = new float[1];
        get1Value(index, value);
        return value[0];
    }
    public void set1Value(int index, float value) { set1Value(index, new float[] {value}); }
    public void append(float value) { append(new float[] {value}); }
    public void insertValue(int index, float value) { insertValue(index, new float[] {value}); }
}
