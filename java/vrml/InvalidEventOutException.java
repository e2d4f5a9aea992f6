package vrml;

/** Raised for an eventOut the node does not have. */
public class InvalidEventOutException extends IllegalArgumentException {
    public InvalidEventOutException() { super(); }
    public InvalidEventOutException(String message) { super(message); }
}
