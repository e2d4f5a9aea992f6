import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.SFNode;
import org.web3d.x3d.sai.SFVec3f;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** Sets a Transform's translation a thousand times each time the frame asks. */
public class FieldSetter implements X3DScriptImplementation {
    private SFVec3f translation;
    private final float[] value = new float[3];

    public void setBrowser(Browser browser) {}

    public void setFields(X3DScriptNode node, Map<String, X3DField> fields) {
        translation = (SFVec3f) ((SFNode) fields.get("target")).getValue().getField("translation");
    }

    public void initialize() {}

    public void eventsProcessed() {
        for (int i = 0; i < 1000; ++i) {
            value[0] = i;
            translation.setValue(value);
        }
    }

    public void shutdown() {}
}
