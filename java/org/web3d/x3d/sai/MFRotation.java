package org.web3d.x3d.sai;
public interface MFRotation extends MFFloatElements {}
