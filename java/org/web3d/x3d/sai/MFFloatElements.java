package org.web3d.x3d.sai;

/** A list whose elements are several floats each (vectors, colours, rotations, matrices), laid out flat. */
public interface MFFloatElements extends MField {
    void getValue(float[] values);
    void getValue(float[][] values);
    void get1Value(int index, float[] value);
    void setValue(int count, float[] values);
    void set1Value(int index, float[] value);
    void append(float[] value);
    void insertValue(int index, float[] value);
}
