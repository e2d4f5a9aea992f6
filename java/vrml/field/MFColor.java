package vrml.field;

import vrml.BaseNode;

public class MFColor extends FloatTuples {
    public MFColor() { super(3); }

    public MFColor(float[][] values) {
        this();
        setValue(values);
    }

    public MFColor(int size, float[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 39; }
    Object[] read() { return BaseNode._getMFColorField(host(), node(), index()); }
    void write(Object[] values) { BaseNode._setMFColorField(host(), node(), index(), values); }

    public void get1Value(int index, SFColor value) { get1Value(index, (FloatTuple) value); }

    public void setValue(MFColor field) { store(field.current().clone()); }

    public void setValue(ConstMFColor field) { store(field.field.current().clone()); }

    public void set1Value(int index, float red, float green, float blue) { set1(index, new float[] {red, green, blue}); }

    public void set1Value(int index, ConstSFColor value) { set1(index, value.field.current()); }

    public void addValue(float red, float green, float blue) { append(new float[] {red, green, blue}); }

    public void insertValue(int index, float red, float green, float blue) { insert(index, new float[] {red, green, blue}); }

    public Object clone() { return new MFColor(getSize(), current()); }
}
