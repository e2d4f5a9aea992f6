package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFVec2f extends Field {
    private final float[] value = new float[2];

    public SFVec2f() {}

    public SFVec2f(float x, float y) { setValue(x, y); }

    public SFVec2f(float[] value) { setValue(value); }

    float[] current() {
        if (isBound()) {
            check(6);
            Values.copy(BaseNode._getSFVec2fField(host(), node(), index()), value);
        }
        return value;
    }

    public void getValue(float[] value) { System.arraycopy(current(), 0, value, 0, 2); }

    public float getX() { return current()[0]; }

    public float getY() { return current()[1]; }

    public void setValue(float[] value) {
        float[] next = Values.head(value, 2);
        if (isBound()) {
            check(6);
            BaseNode._setSFVec2fField(host(), node(), index(), next);
        }
        System.arraycopy(next, 0, this.value, 0, 2);
    }

    public void setValue(float x, float y) { setValue(new float[] {x, y}); }

    public void setValue(ConstSFVec2f value) { setValue(value.field().current()); }

    public void setValue(SFVec2f value) { setValue(value.current()); }

    public Object clone() { return new SFVec2f(current()); }

    public String toString() { return Values.text(current(), 0, 2); }
}
