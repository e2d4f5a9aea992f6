package org.web3d.x3d.sai;

/** What every field of several values offers, whatever the values. */
public interface MField extends X3DField {
    int size();
    void clear();
    void remove(int index);
}
