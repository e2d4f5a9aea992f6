package org.web3d.x3d.sai;

/** One field of a node type or PROTO interface: its name, access and field type (X3DFieldTypes numbers). */
public interface X3DFieldDefinition {
    String getName();
    int getAccessType();
    int getFieldType();
    String getFieldTypeString();
}
