package com.kelvra.sai.node;

import com.kelvra.sai.ONode;
import org.web3d.x3d.sai.X3DScriptNode;

/** The Script node that runs a Java script. */
public class ONodeScript extends ONode implements X3DScriptNode {
    public ONodeScript(int handle) { super(handle); }

    public String[] getFieldNames() { return _getFieldNames(getHandle()); }

    private static native String[] _getFieldNames(int handle);
}
