package vrml.field;

import vrml.ConstMField;

public class ConstMFVec3f extends ConstMField {
    private final MFVec3f field;

    public ConstMFVec3f(float[][] values) { field = new MFVec3f(values); }

    public ConstMFVec3f(int size, float[] values) { field = new MFVec3f(size, values); }

    /** A read-only view of the field. */
    public ConstMFVec3f(MFVec3f field) { this.field = field; }

    MFVec3f field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[][] values) { field.getValue(values); }

    public void getValue(float[] values) { field.getValue(values); }

    public void get1Value(int index, float[] value) { field.get1Value(index, value); }

    public Object clone() { return new ConstMFVec3f((MFVec3f) field.clone()); }

    public String toString() { return field.toString(); }
}
