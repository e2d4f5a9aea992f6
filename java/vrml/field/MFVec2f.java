package vrml.field;

import vrml.BaseNode;

public class MFVec2f extends FloatTuples {
    public MFVec2f() { super(2); }

    public MFVec2f(float[][] values) {
        this();
        setValue(values);
    }

    public MFVec2f(int size, float[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 38; }
    Object[] read() { return BaseNode._getMFVec2fField(host(), node(), index()); }
    void write(Object[] values) { BaseNode._setMFVec2fField(host(), node(), index(), values); }

    public void get1Value(int index, SFVec2f value) { get1Value(index, (FloatTuple) value); }

    public void setValue(MFVec2f field) { store(field.current().clone()); }

    public void setValue(ConstMFVec2f field) { store(field.field.current().clone()); }

    public void set1Value(int index, float x, float y) { set1(index, new float[] {x, y}); }

    public void set1Value(int index, ConstSFVec2f value) { set1(index, value.field.current()); }

    public void addValue(float x, float y) { append(new float[] {x, y}); }

    public void insertValue(int index, float x, float y) { insert(index, new float[] {x, y}); }

    public Object clone() { return new MFVec2f(getSize(), current()); }
}
