package vrml.field;

import vrml.ConstMField;

public class ConstMFVec2f extends ConstMField {
    private final MFVec2f field;

    public ConstMFVec2f(float[][] values) { field = new MFVec2f(values); }

    public ConstMFVec2f(int size, float[] values) { field = new MFVec2f(size, values); }

    /** A read-only view of the field. */
    public ConstMFVec2f(MFVec2f field) { this.field = field; }

    MFVec2f field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[][] values) { field.getValue(values); }

    public void getValue(float[] values) { field.getValue(values); }

    public void get1Value(int index, float[] value) { field.get1Value(index, value); }

    public Object clone() { return new ConstMFVec2f((MFVec2f) field.clone()); }

    public String toString() { return field.toString(); }
}
