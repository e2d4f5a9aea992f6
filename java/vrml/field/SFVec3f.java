package vrml.field;

import vrml.BaseNode;

public class SFVec3f extends FloatTuple {
    public SFVec3f() { super(3); }

    public SFVec3f(float x, float y, float z) {
        this();
        setValue(x, y, z);
    }

    public SFVec3f(float[] value) {
        this();
        setValue(value);
    }

    int type() { return 5; }
    float[] read() { return BaseNode._getSFVec3fField(host(), node(), index()); }
    void write(float[] value) { BaseNode._setSFVec3fField(host(), node(), index(), value); }

    public float getX() { return current()[0]; }

    public float getY() { return current()[1]; }

    public float getZ() { return current()[2]; }

    public void setValue(float x, float y, float z) { setValue(new float[] {x, y, z}); }

    public void setValue(ConstSFVec3f value) { setValue(value.field.current()); }

    public void setValue(SFVec3f value) { setValue(value.current()); }

    public Object clone() { return new SFVec3f(current()); }
}
