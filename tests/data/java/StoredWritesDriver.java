import com.kelvra.sai.KelvraBrowser;
import java.util.Arrays;
import org.web3d.x3d.sai.*;

/** Writes that store in place announce the field whatever its access: outputs and initial values included,
 * where the node takes no input for the field; a field the node does take input for is announced once, by
 * the node. Each step answers the failures it saw, one "FAIL: ..." line each, or nothing. */
public class StoredWritesDriver {
    static StringBuilder report;
    static int heard;
    static final X3DFieldEventListener counter = event -> ++heard;

    static void check(boolean ok, String what) {
        if (!ok)
            report.append("FAIL: ").append(what).append('\n');
    }

    static X3DNode named(String name) {
        return KelvraBrowser.getExternalBrowser().getExecutionContext().getNamedNode(name);
    }

    interface Write { void to(X3DField field); }
    interface Read { String of(X3DField field); }

    public static String outputsAndInitialValues() {
        report = new StringBuilder();
        Object[][] cases = {
            {"CLOCK", "fraction_changed", (Write) f -> ((SFFloat) f).setValue(0.5f),
             (Read) f -> String.valueOf(((SFFloat) f).getValue()), "0.5", 1},
            {"PROX", "position_changed", (Write) f -> ((SFVec3f) f).setValue(new float[] {1, 2, 3}),
             (Read) f -> { float[] v = new float[3]; ((SFVec3f) f).getValue(v); return Arrays.toString(v); },
             "[1.0, 2.0, 3.0]", 1},
            {"VP", "isBound", (Write) f -> ((SFBool) f).setValue(true),
             (Read) f -> String.valueOf(((SFBool) f).getValue()), "true", 1},
            {"SEQ", "value_changed", (Write) f -> ((SFInt32) f).setValue(7),
             (Read) f -> String.valueOf(((SFInt32) f).getValue()), "7", 1},
            {"COLOURS", "value_changed", (Write) f -> ((SFColor) f).setValue(new float[] {0.25f, 0.5f, 1}),
             (Read) f -> { float[] v = new float[3]; ((SFColor) f).getValue(v); return Arrays.toString(v); },
             "[0.25, 0.5, 1.0]", 1},
            {"PROX", "orientation_changed", (Write) f -> ((SFRotation) f).setValue(new float[] {0, 0, 2, 7}),
             (Read) f -> { float[] v = new float[4]; ((SFRotation) f).getValue(v); return Arrays.toString(v); },
             "[0.0, 0.0, 2.0, 7.0]", 1},
            {"FONT", "style", (Write) f -> ((SFString) f).setValue("ITALIC"),
             (Read) f -> ((SFString) f).getValue(), "ITALIC", 1},
            // A field the node takes input for: its handling stores and announces, once.
            {"T", "translation", (Write) f -> ((SFVec3f) f).setValue(new float[] {4, 5, 6}),
             (Read) f -> { float[] v = new float[3]; ((SFVec3f) f).getValue(v); return Arrays.toString(v); },
             "[4.0, 5.0, 6.0]", 1},
            // Times reach a field only through the node's input handling: an output has none.
            {"CLOCK", "cycleTime", (Write) f -> ((SFTime) f).setValue(42),
             (Read) f -> String.valueOf(((SFTime) f).getValue()), "0.0", 0},
        };
        for (Object[] row : cases) {
            String what = row[0] + "." + row[1];
            X3DField field = named((String) row[0]).getField((String) row[1]);
            field.addX3DEventListener(counter);
            heard = 0;
            ((Write) row[2]).to(field);
            int events = heard;
            field.removeX3DEventListener(counter);
            String value = ((Read) row[3]).of(field);
            check(value.equals(row[4]), what + " holds " + value);
            check(events == (Integer) row[5], what + " announced " + events + " times");
        }
        return report.toString();
    }
}
