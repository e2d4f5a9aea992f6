package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFInt32 extends Field {
    private int value = 0;

    public SFInt32() {}

    public SFInt32(int value) { setValue(value); }

    public int getValue() {
        if (isBound()) {
            check(3);
            value = BaseNode._getSFInt32Field(host(), node(), index());
        }
        return value;
    }

    public void setValue(int value) {
        if (isBound()) {
            check(3);
            BaseNode._setSFInt32Field(host(), node(), index(), value);
        }
        this.value = value;
    }

    public void setValue(ConstSFInt32 value) { setValue(value.getValue()); }

    public void setValue(SFInt32 value) { setValue(value.getValue()); }

    public Object clone() { return new SFInt32(getValue()); }

    public String toString() {
        int value = getValue();
        return String.valueOf(value);
    }
}
