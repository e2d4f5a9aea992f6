package vrml.field;

import vrml.BaseNode;

public class SFString extends SingleValue {
    public SFString() { super(""); }

    public SFString(String value) {
        this();
        setValue(value);
    }

    int type() { return 4; }
    Object read() { return BaseNode._getSFStringField(host(), node(), index()); }
    void write(Object value) { BaseNode._setSFStringField(host(), node(), index(), (String) value); }

    public String getValue() { return (String) current(); }

    public void setValue(String value) { put(value == null ? "" : value); }

    public void setValue(ConstSFString value) { setValue(value.getValue()); }

    public void setValue(SFString value) { setValue(value.getValue()); }

    public Object clone() { return new SFString(getValue()); }

    public String toString() {
        String value = getValue();
        return "\"" + value + "\"";
    }
}
