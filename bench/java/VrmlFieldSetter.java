import vrml.field.SFNode;
import vrml.field.SFVec3f;
import vrml.node.Node;
import vrml.node.Script;

/** The VRML form of the field setter: a Transform's translation a thousand times each time the frame asks. */
public class VrmlFieldSetter extends Script {
    private SFVec3f translation;
    private final float[] value = new float[3];

    public void initialize() {
        translation = (SFVec3f) ((Node) ((SFNode) getField("target")).getValue()).getExposedField("translation");
    }

    public void eventsProcessed() {
        for (int i = 0; i < 1000; ++i) {
            value[0] = i;
            translation.setValue(value);
        }
    }
}
