package vrml.field;

import vrml.ConstMField;

public class ConstMFRotation extends ConstMField {
    private final MFRotation field;

    public ConstMFRotation(float[][] values) { field = new MFRotation(values); }

    public ConstMFRotation(int size, float[] values) { field = new MFRotation(size, values); }

    /** A read-only view of the field. */
    public ConstMFRotation(MFRotation field) { this.field = field; }

    MFRotation field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[][] values) { field.getValue(values); }

    public void getValue(float[] values) { field.getValue(values); }

    public void get1Value(int index, float[] value) { field.get1Value(index, value); }

    public Object clone() { return new ConstMFRotation((MFRotation) field.clone()); }

    public String toString() { return field.toString(); }
}
