package org.web3d.x3d.sai;
public interface SFMatrix3f extends X3DField { void getValue(float[] value); void setValue(float[] value); }
