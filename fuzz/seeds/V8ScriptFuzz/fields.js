function initialize() { v.x = 5; out = [1, 2, v.length()]; print(v, out); }
function go(f, t) { v = v.add(new SFVec3f(f, f, f)).normalize(); out[7] = f; }