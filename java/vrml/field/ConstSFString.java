package vrml.field;

public class ConstSFString extends ConstSingleValue {
    public ConstSFString(String value) { super(new SFString(value)); }

    /** A read-only view of the field. */
    public ConstSFString(SFString field) { super(field); }

    public String getValue() { return ((SFString) field).getValue(); }

    public Object clone() { return new ConstSFString((SFString) field.clone()); }
}
