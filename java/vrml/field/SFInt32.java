package vrml.field;

import vrml.BaseNode;

public class SFInt32 extends SingleValue {
    public SFInt32() { super(0); }

    public SFInt32(int value) {
        this();
        setValue(value);
    }

    int type() { return 3; }
    Object read() { return BaseNode._getSFInt32Field(host(), node(), index()); }
    void write(Object value) { BaseNode._setSFInt32Field(host(), node(), index(), (Integer) value); }

    public int getValue() { return (Integer) current(); }

    public void setValue(int value) { put(value); }

    public void setValue(ConstSFInt32 value) { setValue(value.getValue()); }

    public void setValue(SFInt32 value) { setValue(value.getValue()); }

    public Object clone() { return new SFInt32(getValue()); }
}
