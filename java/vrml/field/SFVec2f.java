package vrml.field;

import vrml.BaseNode;

public class SFVec2f extends FloatTuple {
    public SFVec2f() { super(2); }

    public SFVec2f(float x, float y) {
        this();
        setValue(x, y);
    }

    public SFVec2f(float[] value) {
        this();
        setValue(value);
    }

    int type() { return 6; }
    float[] read() { return BaseNode._getSFVec2fField(host(), node(), index()); }
    void write(float[] value) { BaseNode._setSFVec2fField(host(), node(), index(), value); }

    public float getX() { return current()[0]; }

    public float getY() { return current()[1]; }

    public void setValue(float x, float y) { setValue(new float[] {x, y}); }

    public void setValue(ConstSFVec2f value) { setValue(value.field.current()); }

    public void setValue(SFVec2f value) { setValue(value.current()); }

    public Object clone() { return new SFVec2f(current()); }
}
