package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFRotation extends Field {
    private final float[] value = new float[4];

    public SFRotation() {}

    public SFRotation(float axisX, float axisY, float axisZ, float angle) { setValue(axisX, axisY, axisZ, angle); }

    public SFRotation(float[] value) { setValue(value); }

    float[] current() {
        if (isBound()) {
            check(8);
            Values.copy(BaseNode._getSFRotationField(host(), node(), index()), value);
        }
        return value;
    }

    public void getValue(float[] value) { System.arraycopy(current(), 0, value, 0, 4); }

    public void setValue(float[] value) {
        float[] next = Values.head(value, 4);
        if (isBound()) {
            check(8);
            BaseNode._setSFRotationField(host(), node(), index(), next);
        }
        System.arraycopy(next, 0, this.value, 0, 4);
    }

    public void setValue(float axisX, float axisY, float axisZ, float angle) { setValue(new float[] {axisX, axisY, axisZ, angle}); }

    public void setValue(ConstSFRotation value) { setValue(value.field().current()); }

    public void setValue(SFRotation value) { setValue(value.current()); }

    public Object clone() { return new SFRotation(current()); }

    public String toString() { return Values.text(current(), 0, 4); }
}
