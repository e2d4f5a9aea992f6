package vrml.field;

import vrml.BaseNode;

public class MFInt32 extends ValueList {
    public MFInt32() { super(new int[0]); }

    public MFInt32(int[] values) {
        this();
        setValue(values);
    }

    public MFInt32(int size, int[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 35; }
    Object newArray(int length) { return new int[length]; }
    Object read() { return BaseNode._getMFInt32Field(host(), node(), index()); }
    void write(Object values) { BaseNode._setMFInt32Field(host(), node(), index(), (int[]) values); }

    public void getValue(int[] values) { getInto(values); }

    public int get1Value(int index) { return ((int[]) at(index))[index]; }

    public void setValue(int[] values) { setAll(values.length, values); }

    public void setValue(int size, int[] values) { setAll(size, values); }

    public void setValue(MFInt32 field) { store(copy(field.current(), field.getSize())); }

    public void setValue(ConstMFInt32 field) { setValue((MFInt32) field.field); }

    public void set1Value(int index, int value) { set1(index, value); }

    public void addValue(int value) { append(value); }

    public void insertValue(int index, int value) { insert(index, value); }

    public Object clone() { return new MFInt32((int[]) current()); }
}
