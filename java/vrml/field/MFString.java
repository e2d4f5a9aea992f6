package vrml.field;

import vrml.BaseNode;

public class MFString extends ValueList {
    public MFString() { super(new String[0]); }

    public MFString(String[] values) {
        this();
        setValue(values);
    }

    public MFString(int size, String[] values) {
        this();
        setValue(size, values);
    }

    int type() { return 36; }
    Object newArray(int length) { return new String[length]; }
    Object read() { return BaseNode._getMFStringField(host(), node(), index()); }
    void write(Object values) { BaseNode._setMFStringField(host(), node(), index(), (String[]) values); }

    // A list of texts holds no nulls: a missing text is an empty one.
    Object checked(Object values) {
        String[] texts = (String[]) values;
        for (int i = 0; i < texts.length; ++i)
            if (texts[i] == null)
                texts[i] = "";
        return texts;
    }

    String text(Object element) { return "\"" + element + "\""; }

    public void getValue(String[] values) { getInto(values); }

    public String get1Value(int index) { return ((String[]) at(index))[index]; }

    public void setValue(String[] values) { setAll(values.length, values); }

    public void setValue(int size, String[] values) { setAll(size, values); }

    public void setValue(MFString field) { store(copy(field.current(), field.getSize())); }

    public void setValue(ConstMFString field) { setValue((MFString) field.field); }

    public void set1Value(int index, String value) { set1(index, value); }

    public void addValue(String value) { append(value); }

    public void insertValue(int index, String value) { insert(index, value); }

    public Object clone() { return new MFString((String[]) current()); }
}
