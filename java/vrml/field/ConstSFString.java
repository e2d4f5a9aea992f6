package vrml.field;

import vrml.ConstField;

public class ConstSFString extends ConstField {
    private final SFString field;

    public ConstSFString(String value) { field = new SFString(value); }

    /** A read-only view of the field. */
    public ConstSFString(SFString field) { this.field = field; }

    public String getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFString((SFString) field.clone()); }

    public String toString() { return field.toString(); }
}
