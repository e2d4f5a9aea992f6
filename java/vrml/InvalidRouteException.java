package vrml;

/** Raised for a route that cannot be made. */
public class InvalidRouteException extends IllegalArgumentException {
    public InvalidRouteException() { super(); }
    public InvalidRouteException(String message) { super(message); }
}
