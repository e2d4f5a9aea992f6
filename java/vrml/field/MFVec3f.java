package vrml.field;

import vrml.BaseNode;

public class MFVec3f extends FloatTuples {
    public MFVec3f() { super(3); }

    public MFVec3f(float[][] values) {
        this();
        setValue(values);
    }

    public MFVec3f(int size, float[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 37; }
    Object[] read() { return BaseNode._getMFVec3fField(host(), node(), index()); }
    void write(Object[] values) { BaseNode._setMFVec3fField(host(), node(), index(), values); }

    public void get1Value(int index, SFVec3f value) { get1Value(index, (FloatTuple) value); }

    public void setValue(MFVec3f field) { store(field.current().clone()); }

    public void setValue(ConstMFVec3f field) { store(field.field.current().clone()); }

    public void set1Value(int index, float x, float y, float z) { set1(index, new float[] {x, y, z}); }

    public void set1Value(int index, ConstSFVec3f value) { set1(index, value.field.current()); }

    public void addValue(float x, float y, float z) { append(new float[] {x, y, z}); }

    public void insertValue(int index, float x, float y, float z) { insert(index, new float[] {x, y, z}); }

    public Object clone() { return new MFVec3f(getSize(), current()); }
}
