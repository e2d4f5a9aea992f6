package vrml.field;

import vrml.ConstField;

public class ConstSFTime extends ConstField {
    private final SFTime field;

    public ConstSFTime(double value) { field = new SFTime(value); }

    /** A read-only view of the field. */
    public ConstSFTime(SFTime field) { this.field = field; }

    public double getValue() { return field.getValue(); }

    public Object clone() { return new ConstSFTime((SFTime) field.clone()); }

    public String toString() { return field.toString(); }
}
