package vrml.field;

import vrml.BaseNode;

public class MFRotation extends FloatTuples {
    public MFRotation() { super(4); }

    public MFRotation(float[][] values) {
        this();
        setValue(values);
    }

    public MFRotation(int size, float[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 40; }
    Object[] read() { return BaseNode._getMFRotationField(host(), node(), index()); }
    void write(Object[] values) { BaseNode._setMFRotationField(host(), node(), index(), values); }

    public void get1Value(int index, SFRotation value) { get1Value(index, (FloatTuple) value); }

    public void setValue(MFRotation field) { store(field.current().clone()); }

    public void setValue(ConstMFRotation field) { store(field.field.current().clone()); }

    public void set1Value(int index, float axisX, float axisY, float axisZ, float angle) { set1(index, new float[] {axisX, axisY, axisZ, angle}); }

    public void set1Value(int index, ConstSFRotation value) { set1(index, value.field.current()); }

    public void addValue(float axisX, float axisY, float axisZ, float angle) { append(new float[] {axisX, axisY, axisZ, angle}); }

    public void insertValue(int index, float axisX, float axisY, float axisZ, float angle) { insert(index, new float[] {axisX, axisY, axisZ, angle}); }

    public Object clone() { return new MFRotation(getSize(), current()); }
}
