package vrml.field;

import vrml.ConstMField;

public class ConstMFString extends ConstMField {
    private final MFString field;

    public ConstMFString(String[] values) { field = new MFString(values); }

    public ConstMFString(int size, String[] values) { field = new MFString(size, values); }

    /** A read-only view of the field. */
    public ConstMFString(MFString field) { this.field = field; }

    MFString field() { return field; }

    public int getSize() { return field.getSize(); }

    public void getValue(String[] values) { field.getValue(values); }

    public String get1Value(int index) { return field.get1Value(index); }

    public Object clone() { return new ConstMFString((MFString) field.clone()); }

    public String toString() { return field.toString(); }
}
