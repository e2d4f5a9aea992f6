package vrml.field;

import vrml.BaseNode;

public class SFBool extends SingleValue {
    public SFBool() { super(false); }

    public SFBool(boolean value) {
        this();
        setValue(value);
    }

    int type() { return 0; }
    Object read() { return BaseNode._getSFBoolField(host(), node(), index()); }
    void write(Object value) { BaseNode._setSFBoolField(host(), node(), index(), (Boolean) value); }

    public boolean getValue() { return (Boolean) current(); }

    public void setValue(boolean value) { put(value); }

    public void setValue(ConstSFBool value) { setValue(value.getValue()); }

    public void setValue(SFBool value) { setValue(value.getValue()); }

    public Object clone() { return new SFBool(getValue()); }

    public String toString() {
        boolean value = getValue();
        return value ? "TRUE" : "FALSE";
    }
}
