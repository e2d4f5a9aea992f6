package vrml.field;

import vrml.BaseNode;

public class SFColor extends FloatTuple {
    public SFColor() { super(3); }

    public SFColor(float red, float green, float blue) {
        this();
        setValue(red, green, blue);
    }

    public SFColor(float[] value) {
        this();
        setValue(value);
    }

    int type() { return 7; }
    float[] read() { return BaseNode._getSFColorField(host(), node(), index()); }
    void write(float[] value) { BaseNode._setSFColorField(host(), node(), index(), value); }

    public float getRed() { return current()[0]; }

    public float getGreen() { return current()[1]; }

    public float getBlue() { return current()[2]; }

    public void setValue(float red, float green, float blue) { setValue(new float[] {red, green, blue}); }

    public void setValue(ConstSFColor value) { setValue(value.field.current()); }

    public void setValue(SFColor value) { setValue(value.current()); }

    public Object clone() { return new SFColor(current()); }
}
