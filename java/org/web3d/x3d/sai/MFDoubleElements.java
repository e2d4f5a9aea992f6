package org.web3d.x3d.sai;

/** A list whose elements are several doubles each (vectors, matrices), laid out flat. */
public interface MFDoubleElements extends MField {
    void getValue(double[] values);
    void getValue(double[][] values);
    void get1Value(int index, double[] value);
    void setValue(int count, double[] values);
    void set1Value(int index, double[] value);
    void append(double[] value);
    void insertValue(int index, double[] value);
}
