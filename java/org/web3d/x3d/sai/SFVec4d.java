package org.web3d.x3d.sai;
public interface SFVec4d extends X3DField { void getValue(double[] value); void setValue(double[] value); }
