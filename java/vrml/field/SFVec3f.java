package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFVec3f extends Field {
    private final float[] value = new float[3];

    public SFVec3f() {}

    public SFVec3f(float x, float y, float z) { setValue(x, y, z); }

    public SFVec3f(float[] value) { setValue(value); }

    float[] current() {
        if (isBound()) {
            check(5);
            Values.copy(BaseNode._getSFVec3fField(host(), node(), index()), value);
        }
        return value;
    }

    public void getValue(float[] value) { System.arraycopy(current(), 0, value, 0, 3); }

    public float getX() { return current()[0]; }

    public float getY() { return current()[1]; }

    public float getZ() { return current()[2]; }

    public void setValue(float[] value) {
        float[] next = Values.head(value, 3);
        if (isBound()) {
            check(5);
            BaseNode._setSFVec3fField(host(), node(), index(), next);
        }
        System.arraycopy(next, 0, this.value, 0, 3);
    }

    public void setValue(float x, float y, float z) { setValue(new float[] {x, y, z}); }

    public void setValue(ConstSFVec3f value) { setValue(value.field().current()); }

    public void setValue(SFVec3f value) { setValue(value.current()); }

    public Object clone() { return new SFVec3f(current()); }

    public String toString() { return Values.text(current(), 0, 3); }
}
