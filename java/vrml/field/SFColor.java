package vrml.field;

import vrml.BaseNode;
import vrml.Field;

public class SFColor extends Field {
    private final float[] value = new float[3];

    public SFColor() {}

    public SFColor(float red, float green, float blue) { setValue(red, green, blue); }

    public SFColor(float[] value) { setValue(value); }

    float[] current() {
        if (isBound()) {
            check(7);
            Values.copy(BaseNode._getSFColorField(host(), node(), index()), value);
        }
        return value;
    }

    public void getValue(float[] value) { System.arraycopy(current(), 0, value, 0, 3); }

    public float getRed() { return current()[0]; }

    public float getGreen() { return current()[1]; }

    public float getBlue() { return current()[2]; }

    public void setValue(float[] value) {
        float[] next = Values.head(value, 3);
        if (isBound()) {
            check(7);
            BaseNode._setSFColorField(host(), node(), index(), next);
        }
        System.arraycopy(next, 0, this.value, 0, 3);
    }

    public void setValue(float red, float green, float blue) { setValue(new float[] {red, green, blue}); }

    public void setValue(ConstSFColor value) { setValue(value.field().current()); }

    public void setValue(SFColor value) { setValue(value.current()); }

    public Object clone() { return new SFColor(current()); }

    public String toString() { return Values.text(current(), 0, 3); }
}
