package vrml;

/** A field value that cannot be changed through this object. */
public abstract class ConstField extends Field {
    protected ConstField() {}
}
