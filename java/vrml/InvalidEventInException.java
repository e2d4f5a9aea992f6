package vrml;

/** Raised for an eventIn the node does not have. */
public class InvalidEventInException extends IllegalArgumentException {
    public InvalidEventInException() { super(); }
    public InvalidEventInException(String message) { super(message); }
}
