package vrml;

/** Raised for a change the field does not take. */
public class InvalidFieldChangeException extends IllegalArgumentException {
    public InvalidFieldChangeException() { super(); }
    public InvalidFieldChangeException(String message) { super(message); }
}
