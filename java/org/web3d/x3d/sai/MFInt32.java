package org.web3d.x3d.sai;
public interface MFInt32 extends MField {
    void getValue(int[] values);
    int get1Value(int index);
    void setValue(int count, int[] values);
    void set1Value(int index, int value);
    void append(int value);
    void insertValue(int index, int value);
}
