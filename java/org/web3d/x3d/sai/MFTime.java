package org.web3d.x3d.sai;
public interface MFTime extends MField {
    void getValue(double[] values);
    double get1Value(int index);
    void setValue(int count, double[] values);
    void set1Value(int index, double value);
    void append(double value);
    void insertValue(int index, double value);
}
