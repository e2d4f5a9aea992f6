package vrml.node;

import vrml.BaseNode;
import vrml.Browser;
import vrml.ConstField;
import vrml.Field;
import vrml.InvalidEventInException;
import vrml.InvalidEventOutException;
import vrml.InvalidExposedFieldException;

/** A node of the scene that a script reaches: its events and exposed fields by name. */
public class Node extends BaseNode {
    public Node(Browser browser, int nodeId) { super(browser, nodeId); }

    public final Field getEventIn(String eventInName) {
        Field field = fieldOf(eventInName, 0, false);
        if (field == null)
            throw new InvalidEventInException(eventInName);
        return field;
    }

    public final ConstField getEventOut(String eventOutName) {
        Field field = fieldOf(eventOutName, 1, true);
        if (field == null)
            throw new InvalidEventOutException(eventOutName);
        return (ConstField) field;
    }

    public final Field getExposedField(String exposedFieldName) {
        Field field = fieldOf(exposedFieldName, 2, false);
        if (field == null)
            throw new InvalidExposedFieldException(exposedFieldName);
        return field;
    }
}
