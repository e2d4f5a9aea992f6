package org.web3d.x3d.sai;
public interface SFFloat extends X3DField { float getValue(); void setValue(float value); }
