package vrml;

/** Raised for a field the node does not have, or one that is no longer there. */
public class InvalidFieldException extends IllegalArgumentException {
    public InvalidFieldException() { super(); }
    public InvalidFieldException(String message) { super(message); }
}
