package vrml;

/** An event that arrived at a script: the field's name, its time stamp and the value it carried. */
public class Event implements Cloneable {
    private final String name;
    private final double timeStamp;
    private final ConstField value;

    public Event(String name, double timeStamp, ConstField value) {
        this.name = name;
        this.timeStamp = timeStamp;
        this.value = value;
    }

    public String getName() { return name; }
    public double getTimeStamp() { return timeStamp; }
    public ConstField getValue() { return value; }

    public Object clone() {
        return new Event(name, timeStamp, value == null ? null : (ConstField) value.clone());
    }

    public String toString() { return name + " " + timeStamp + " " + value; }
}
