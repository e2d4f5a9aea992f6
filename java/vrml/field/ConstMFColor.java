package vrml.field;

import vrml.ConstMField;

public class ConstMFColor extends ConstMField {
    private final MFColor field;

    public ConstMFColor(float[][] values) { field = new MFColor(values); }

    public ConstMFColor(int size, float[] values) { field = new MFColor(size, values); }

    /** A read-only view of the field. */
    public ConstMFColor(MFColor field) { this.field = field; }

    MFColor field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(float[][] values) { field.getValue(values); }

    public void getValue(float[] values) { field.getValue(values); }

    public void get1Value(int index, float[] value) { field.get1Value(index, value); }

    public Object clone() { return new ConstMFColor((MFColor) field.clone()); }

    public String toString() { return field.toString(); }
}
