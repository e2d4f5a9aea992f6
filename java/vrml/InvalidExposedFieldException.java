package vrml;

/** Raised for an exposedField the node does not have. */
public class InvalidExposedFieldException extends IllegalArgumentException {
    public InvalidExposedFieldException() { super(); }
    public InvalidExposedFieldException(String message) { super(message); }
}
