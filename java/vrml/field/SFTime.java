package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFTime extends Field {
    private double value = 0;

    public SFTime() {}

    public SFTime(double value) { setValue(value); }

    public double getValue() {
        if (isBound()) {
            check(2);
            value = BaseNode._getSFTimeField(host(), node(), index());
        }
        return value;
    }

    public void setValue(double value) {
        if (isBound()) {
            check(2);
            BaseNode._setSFTimeField(host(), node(), index(), value);
        }
        this.value = value;
    }

    public void setValue(ConstSFTime value) { setValue(value.getValue()); }

    public void setValue(SFTime value) { setValue(value.getValue()); }

    public Object clone() { return new SFTime(getValue()); }

    public String toString() {
        double value = getValue();
        return String.valueOf(value);
    }
}
