package vrml.field;

import vrml.BaseNode;

public class SFTime extends SingleValue {
    public SFTime() { super(0.0); }

    public SFTime(double value) {
        this();
        setValue(value);
    }

    int type() { return 2; }
    Object read() { return BaseNode._getSFTimeField(host(), node(), index()); }
    void write(Object value) { BaseNode._setSFTimeField(host(), node(), index(), (Double) value); }

    public double getValue() { return (Double) current(); }

    public void setValue(double value) { put(value); }

    public void setValue(ConstSFTime value) { setValue(value.getValue()); }

    public void setValue(SFTime value) { setValue(value.getValue()); }

    public Object clone() { return new SFTime(getValue()); }
}
