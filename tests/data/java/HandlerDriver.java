import com.kelvra.sai.KelvraBrowser;
import org.web3d.x3d.sai.*;

/** An outside program writing a Script's inputs: the script's handler for the field runs at once, once, in
 * either engine, and the field is announced once. A node stored in an SFNode field is only stored. Answers the
 * failures it saw, one "FAIL: ..." line each, or nothing. */
public class HandlerDriver {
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

    public static String handlersRun(String script) {
        report = new StringBuilder();
        X3DNode node = named(script);
        SFString said = (SFString) node.getField("said");
        X3DNode gift = named("GIFT");
        Object[][] cases = {
            {"heard", (Write) f -> ((SFFloat) f).setValue(0.25f), "heard 0.25 1", 1},
            {"count", (Write) f -> ((SFInt32) f).setValue(7), "count 7 7 2", 1},
            {"at", (Write) f -> ((SFTime) f).setValue(42), "at 42 3", 1},
            {"tint", (Write) f -> ((SFColor) f).setValue(new float[] {0.25f, 0.5f, 1}), "tint 0.5 4", 1},
            {"text", (Write) f -> ((SFString) f).setValue("hi"), "text hi 5", 1},
            // One element event each, then the list as a whole once, which its handler hears.
            {"list", (Write) f -> ((MFFloat) f).setValue(3, new float[] {1, 2, 3}), "list 3 6", 4},
            // A node is stored and announced; no handler hears it.
            {"node", (Write) f -> ((SFNode) f).setValue(gift), "list 3 6", 1},
        };
        for (Object[] row : cases) {
            String what = script + "." + row[0];
            X3DField field = node.getField((String) row[0]);
            field.addX3DEventListener(counter);
            heard = 0;
            ((Write) row[1]).to(field);
            int events = heard;
            field.removeX3DEventListener(counter);
            check(said.getValue().equals(row[2]), what + ": the script said \"" + said.getValue() + "\"");
            check(events == (Integer) row[3], what + " announced " + events + " times");
        }
        check(((SFInt32) node.getField("count")).getValue() == 7, script + ".count holds "
              + ((SFInt32) node.getField("count")).getValue());
        return report.toString();
    }

    /** The same writes from a thread of the program's own. */
    public static String handlersRunOnAThread(String script) throws InterruptedException {
        String[] answer = {"FAIL: no answer"};
        Thread thread = new Thread(() -> answer[0] = handlersRun(script));
        thread.start();
        thread.join();
        return answer[0];
    }
}
