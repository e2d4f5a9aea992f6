package vrml.field;

import vrml.BaseNode;

public class SFRotation extends FloatTuple {
    public SFRotation() { super(4); }

    public SFRotation(float axisX, float axisY, float axisZ, float angle) {
        this();
        setValue(axisX, axisY, axisZ, angle);
    }

    public SFRotation(float[] value) {
        this();
        setValue(value);
    }

    int type() { return 8; }
    float[] read() { return BaseNode._getSFRotationField(host(), node(), index()); }
    void write(float[] value) { BaseNode._setSFRotationField(host(), node(), index(), value); }

    public void setValue(float axisX, float axisY, float axisZ, float angle) { setValue(new float[] {axisX, axisY, axisZ, angle}); }

    public void setValue(ConstSFRotation value) { setValue(value.field.current()); }

    public void setValue(SFRotation value) { setValue(value.current()); }

    public Object clone() { return new SFRotation(current()); }
}
