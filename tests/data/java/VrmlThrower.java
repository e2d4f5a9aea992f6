import vrml.Event;
import vrml.node.Script;

/** Throws from every event and every end of the frame's events: the engine logs it and the frame goes on. */
public class VrmlThrower extends Script {
    public void processEvent(Event event) { throw new IllegalStateException("thrown for " + event.getName()); }

    public void eventsProcessed() { throw new IllegalStateException("thrown at the frame's end"); }
}
