package org.web3d.x3d.sai;
public interface SFTime extends X3DField { double getValue(); void setValue(double value); }
