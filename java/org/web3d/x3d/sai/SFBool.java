package org.web3d.x3d.sai;
public interface SFBool extends X3DField { boolean getValue(); void setValue(boolean value); }
