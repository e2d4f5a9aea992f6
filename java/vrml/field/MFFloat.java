package vrml.field;

import vrml.BaseNode;

public class MFFloat extends ValueList {
    public MFFloat() { super(new float[0]); }

    public MFFloat(float[] values) {
        this();
        setValue(values);
    }

    public MFFloat(int size, float[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 33; }
    Object newArray(int length) { return new float[length]; }
    Object read() { return BaseNode._getMFFloatField(host(), node(), index()); }
    void write(Object values) { BaseNode._setMFFloatField(host(), node(), index(), (float[]) values); }

    public void getValue(float[] values) { getInto(values); }

    public float get1Value(int index) { return ((float[]) at(index))[index]; }

    public void setValue(float[] values) { setAll(values.length, values); }

    public void setValue(int size, float[] values) { setAll(size, values); }

    public void setValue(MFFloat field) { store(copy(field.current(), field.getSize())); }

    public void setValue(ConstMFFloat field) { setValue((MFFloat) field.field); }

    public void set1Value(int index, float value) { set1(index, value); }

    public void addValue(float value) { append(value); }

    public void insertValue(int index, float value) { insert(index, value); }

    public Object clone() { return new MFFloat((float[]) current()); }
}
