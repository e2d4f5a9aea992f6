package org.web3d.x3d.sai;
public interface MFString extends MField {
    void getValue(String[] values);
    String get1Value(int index);
    void setValue(int count, String[] values);
    void set1Value(int index, String value);
    void append(String value);
    void insertValue(int index, String value);
}
