package vrml;

/** Raised for scene text that makes no nodes. */
public class InvalidVRMLSyntaxException extends Exception {
    public InvalidVRMLSyntaxException() { super(); }
    public InvalidVRMLSyntaxException(String message) { super(message); }
}
