import java.util.Map;
import org.web3d.x3d.sai.Browser;
import org.web3d.x3d.sai.MFVec3f;
import org.web3d.x3d.sai.SFNode;
import org.web3d.x3d.sai.X3DField;
import org.web3d.x3d.sai.X3DScriptImplementation;
import org.web3d.x3d.sai.X3DScriptNode;

/** Sets a Coordinate's thousand points as one list each time the frame asks. */
public class ListSetter implements X3DScriptImplementation {
    private MFVec3f points;
    private final float[] values = new float[3000];

    public void setBrowser(Browser browser) {}

    public void setFields(X3DScriptNode node, Map<String, X3DField> fields) {
        points = (MFVec3f) ((SFNode) fields.get("target")).getValue().getField("point");
    }

    public void initialize() {
        for (int i = 0; i < 1000; ++i)
            values[3 * i] = i;
    }

    public void eventsProcessed() {
        points.setValue(1000, values);
    }

    public void shutdown() {}
}
