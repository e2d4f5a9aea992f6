package org.web3d.x3d.sai;
public interface SFInt32 extends X3DField { int getValue(); void setValue(int value); }
