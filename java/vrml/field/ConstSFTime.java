package vrml.field;

public class ConstSFTime extends ConstSingleValue {
    public ConstSFTime(double value) { super(new SFTime(value)); }

    /** A read-only view of the field. */
    public ConstSFTime(SFTime field) { super(field); }

    public double getValue() { return ((SFTime) field).getValue(); }

    public Object clone() { return new ConstSFTime((SFTime) field.clone()); }
}
