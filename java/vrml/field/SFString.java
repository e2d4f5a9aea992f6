package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFString extends Field {
    private String value = "";

    public SFString() {}

    public SFString(String value) { setValue(value); }

    public String getValue() {
        if (isBound()) {
            check(4);
            value = BaseNode._getSFStringField(host(), node(), index());
        }
        return value;
    }

    public void setValue(String value) {
        if (value == null)
            value = "";
        if (isBound()) {
            check(4);
            BaseNode._setSFStringField(host(), node(), index(), value);
        }
        this.value = value;
    }

    public void setValue(ConstSFString value) { setValue(value.getValue()); }

    public void setValue(SFString value) { setValue(value.getValue()); }

    public Object clone() { return new SFString(getValue()); }

    public String toString() {
        String value = getValue();
        return "\"" + value + "\"";
    }
}
