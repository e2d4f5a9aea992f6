package vrml.field;

public class ConstSFFloat extends ConstSingleValue {
    public ConstSFFloat(float value) { super(new SFFloat(value)); }

    /** A read-only view of the field. */
    public ConstSFFloat(SFFloat field) { super(field); }

    public float getValue() { return ((SFFloat) field).getValue(); }

    public Object clone() { return new ConstSFFloat((SFFloat) field.clone()); }
}
