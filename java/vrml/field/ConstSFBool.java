package vrml.field;

public class ConstSFBool extends ConstSingleValue {
    public ConstSFBool(boolean value) { super(new SFBool(value)); }

    /** A read-only view of the field. */
    public ConstSFBool(SFBool field) { super(field); }

    public boolean getValue() { return ((SFBool) field).getValue(); }

    public Object clone() { return new ConstSFBool((SFBool) field.clone()); }
}
