package org.web3d.x3d.sai;

/** The Script node that runs a script, with the fields it declares. */
public interface X3DScriptNode extends X3DNode {
    String[] getFieldNames();
}
