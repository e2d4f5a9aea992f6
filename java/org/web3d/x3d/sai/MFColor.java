package org.web3d.x3d.sai;
public interface MFColor extends MFFloatElements {}
