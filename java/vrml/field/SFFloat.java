package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFFloat extends Field {
    private float value = 0;

    public SFFloat() {}

    public SFFloat(float value) { setValue(value); }

    public float getValue() {
        if (isBound()) {
            check(1);
            value = BaseNode._getSFFloatField(host(), node(), index());
        }
        return value;
    }

    public void setValue(float value) {
        if (isBound()) {
            check(1);
            BaseNode._setSFFloatField(host(), node(), index(), value);
        }
        this.value = value;
    }

    public void setValue(ConstSFFloat value) { setValue(value.getValue()); }

    public void setValue(SFFloat value) { setValue(value.getValue()); }

    public Object clone() { return new SFFloat(getValue()); }

    public String toString() {
        float value = getValue();
        return String.valueOf(value);
    }
}
