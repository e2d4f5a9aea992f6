import vrml.Event;
import vrml.field.ConstSFFloat;
import vrml.field.SFInt32;
import vrml.field.SFVec3f;
import vrml.field.SFNode;
import vrml.node.Node;
import vrml.node.Script;

/**
 * The VRML form of the mover: the clock's fraction moves a box along x, each event is counted, and every 30th
 * event prints where the box is, as the frames before it left the Transform.
 */
public class VrmlMover extends Script {
    private SFVec3f position;
    private SFInt32 events;
    private Node target;

    public void initialize() {
        position = (SFVec3f) getEventOut("position_changed");
        events = (SFInt32) getField("events");
        target = (Node) ((SFNode) getField("target")).getValue();
        getBrowser().print("VrmlMover ready in " + getBrowser().getName() + " " + getBrowser().getVersion());
    }

    public void processEvent(Event event) {
        float fraction = ((ConstSFFloat) event.getValue()).getValue();
        position.setValue(fraction * 10.0f, 0.0f, 0.0f);
        events.setValue(events.getValue() + 1);
        if (events.getValue() % 30 == 0) {
            SFVec3f at = (SFVec3f) target.getExposedField("translation");
            getBrowser().print("VrmlMover: the box is at x = " + at.getX());
        }
    }

    public void shutdown() { getBrowser().print("VrmlMover done"); }
}
