package vrml.field;

import vrml.BaseNode;

public class SFFloat extends SingleValue {
    public SFFloat() { super(0f); }

    public SFFloat(float value) {
        this();
        setValue(value);
    }

    int type() { return 1; }
    Object read() { return BaseNode._getSFFloatField(host(), node(), index()); }
    void write(Object value) { BaseNode._setSFFloatField(host(), node(), index(), (Float) value); }

    public float getValue() { return (Float) current(); }

    public void setValue(float value) { put(value); }

    public void setValue(ConstSFFloat value) { setValue(value.getValue()); }

    public void setValue(SFFloat value) { setValue(value.getValue()); }

    public Object clone() { return new SFFloat(getValue()); }
}
