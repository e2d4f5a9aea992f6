package vrml.field;

public class ConstMFString extends ConstValueList {
    public ConstMFString(String[] values) { super(new MFString(values)); }

    public ConstMFString(int size, String[] values) { super(new MFString(size, values)); }

    /** A read-only view of the field. */
    public ConstMFString(MFString field) { super(field); }

    public void getValue(String[] values) { ((MFString) field).getValue(values); }

    public String get1Value(int index) { return ((MFString) field).get1Value(index); }

    public Object clone() { return new ConstMFString((MFString) field.clone()); }
}
