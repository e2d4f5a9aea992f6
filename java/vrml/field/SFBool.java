package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFBool extends Field {
    private boolean value = false;

    public SFBool() {}

    public SFBool(boolean value) { setValue(value); }

    public boolean getValue() {
        if (isBound()) {
            check(0);
            value = BaseNode._getSFBoolField(host(), node(), index());
        }
        return value;
    }

    public void setValue(boolean value) {
        if (isBound()) {
            check(0);
            BaseNode._setSFBoolField(host(), node(), index(), value);
        }
        this.value = value;
    }

    public void setValue(ConstSFBool value) { setValue(value.getValue()); }

    public void setValue(SFBool value) { setValue(value.getValue()); }

    public Object clone() { return new SFBool(getValue()); }

    public String toString() {
        boolean value = getValue();
        return value ? "TRUE" : "FALSE";
    }
}
