package vrml.field;

import vrml.ConstField;

public class ConstSFBool extends ConstField {
    private final SFBool field;

    public ConstSFBool(boolean value) { field = new SFBool(value); }

    /** A read-only view of the field. */
    public ConstSFBool(SFBool field) { this.field = field; }

    public boolean getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFBool((SFBool) field.clone()); }

    public String toString() { return field.toString(); }
}
