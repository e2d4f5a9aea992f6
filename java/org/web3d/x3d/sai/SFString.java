package org.web3d.x3d.sai;
public interface SFString extends X3DField { String getValue(); void setValue(String value); }
