package org.web3d.x3d.sai;
public interface MFRotation extends X3DField {
    int size();
    void getValue(float[] values);
    void get1Value(int index, float[] value);
    void setValue(int count, float[] values);
    void set1Value(int index, float[] value);
    void append(float[] value);
}
