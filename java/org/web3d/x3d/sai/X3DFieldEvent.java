package org.web3d.x3d.sai;

/** A field sent an event: the field object, the time it was heard and the listener's own data. */
public class X3DFieldEvent extends java.util.EventObject {
    private final double time;
    private final Object data;

    public X3DFieldEvent(Object source, double time, Object data) {
        super(source);
        this.time = time;
        this.data = data;
    }
    public double getTime() { return time; }
    public Object getData() { return data; }
}
