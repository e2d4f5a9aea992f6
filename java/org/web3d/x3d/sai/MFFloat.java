package org.web3d.x3d.sai;
public interface MFFloat extends MField {
    void getValue(float[] values);
    float get1Value(int index);
    void setValue(int count, float[] values);
    void set1Value(int index, float value);
    void append(float value);
    void insertValue(int index, float value);
}
