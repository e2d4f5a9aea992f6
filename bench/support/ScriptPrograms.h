/*
 * Holds a compile-time table that pairs a short name with the full text of a small script. Each
 * text first defines its functions and then calls `print(run())`, so running it once gives an
 * answer to compare between engines and leaves `run` global for further timed calls. `run` keeps
 * its state in local variables, so a repeated call starts afresh and returns the same value.
 * `print` is no part of the standard language: the host has to define it before a script runs.
 */
#pragma once

// The eight script programs the engines are timed on. Each does its work inside `run`, prints its result
// at the top level, and gives integer results only, so every engine prints the same text.
namespace benchscripts {

// Both members point at string literals, which live as long as the program, so an entry can be
// copied freely and nothing is freed. NodePeer::Milliseconds puts a space between name and round
// in its request line, so a name sent that way must hold no space or newline.
struct ScriptBenchProgram {
    const char* name;
    const char* source;
};

// Adjacent literals join into one script, which has a line break only where \n is written.
// Integers stay below 2^53 and so exact in a double: pushSort's x * 16807 is under 3.7e13,
// constructorMethod sums to 666666666700000. In splitJoin the 27 characters double 16 times to
// 1769472; each round adds 327681 parts plus that length, so four give 8388612. nbody takes each
// pair of its five bodies once per step and rounds the scaled kinetic energy, which keeps fraction
// digits out of the output.
inline constexpr ScriptBenchProgram kScriptBenchPrograms[] = {
    {"fib27",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function run() { return fib(27); }\n"
     "print(run());\n"},
    {"numericLoop",
     "function run() { var s = 0; for (var i = 0; i < 1000000; i++) { s = (s + i * 7) % 1000003; } return s; }\n"
     "print(run());\n"},
    {"stringAppend",
     "function run() { var s = ''; for (var i = 0; i < 100000; i++) { s += 'ab'; } return s.length; }\n"
     "print(run());\n"},
    {"pushSort",
     "function less(p, q) { return p - q; }\n"
     "function run() {\n"
     "  var a = new Array(); var x = 12345;\n"
     "  for (var i = 0; i < 100000; i++) { x = (x * 16807) % 2147483647; a.push(x); }\n"
     "  a.sort(less); return a[0] + a[99999];\n"
     "}\n"
     "print(run());\n"},
    {"objectProperties",
     "function run() {\n"
     "  var o = new Object(); o.a = 1; o.b = 2; o.c = 3; var s = 0;\n"
     "  for (var i = 0; i < 1000000; i++) { o.a = o.b + i; o.b = o.c - i; s += o.a; }\n"
     "  return s;\n"
     "}\n"
     "print(run());\n"},
    {"splitJoin",
     "function run() {\n"
     "  var t = 'lorem,ipsum,dolor,sit,amet,'; while (t.length < 1048576) t = t + t;\n"
     "  var n = 0;\n"
     "  for (var k = 0; k < 4; k++) { var u = t.split(',').join(';'); n += u.split(';').length + u.length; }\n"
     "  return n;\n"
     "}\n"
     "print(run());\n"},
    {"constructorMethod",
     "function Point(x, y) { this.x = x; this.y = y; this.norm2 = pointNorm2; }\n"
     "function pointNorm2() { return this.x * this.x + this.y * this.y; }\n"
     "function run() { var s = 0; for (var i = 0; i < 100000; i++) { var p = new Point(i, i + 1); s += p.norm2(); }"
     " return s; }\n"
     "print(run());\n"},
    {"nbody",
     "function body(x, y, z, vx, vy, vz, mass) {\n"
     "  var b = new Object(); b.x = x; b.y = y; b.z = z; b.vx = vx; b.vy = vy; b.vz = vz; b.mass = mass;\n"
     "  return b;\n"
     "}\n"
     "function run() {\n"
     "  var PI = 3.141592653589793; var SOLAR_MASS = 4 * PI * PI; var DAYS = 365.24;\n"
     "  var bodies = new Array();\n"
     "  bodies.push(body(0, 0, 0, 0, 0, 0, SOLAR_MASS));\n"
     "  bodies.push(body(4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,\n"
     "    1.66007664274403694e-03 * DAYS, 7.69901118419740425e-03 * DAYS, -6.90460016972063023e-05 * DAYS,\n"
     "    9.54791938424326609e-04 * SOLAR_MASS));\n"
     "  bodies.push(body(8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,\n"
     "    -2.76742510726862411e-03 * DAYS, 4.99852801234917238e-03 * DAYS, 2.30417297573763929e-05 * DAYS,\n"
     "    2.85885980666130812e-04 * SOLAR_MASS));\n"
     "  bodies.push(body(1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,\n"
     "    2.96460137564761618e-03 * DAYS, 2.37847173959480950e-03 * DAYS, -2.96589568540237556e-05 * DAYS,\n"
     "    4.36624404335156298e-05 * SOLAR_MASS));\n"
     "  bodies.push(body(1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,\n"
     "    2.68067772490389322e-03 * DAYS, 1.62824170038242295e-03 * DAYS, -9.51592254519715870e-05 * DAYS,\n"
     "    5.15138902046611451e-05 * SOLAR_MASS));\n"
     "  var n = bodies.length; var dt = 0.01;\n"
     "  for (var step = 0; step < 5000; step++) {\n"
     "    for (var i = 0; i < n; i++) {\n"
     "      var bi = bodies[i];\n"
     "      for (var j = i + 1; j < n; j++) {\n"
     "        var bj = bodies[j];\n"
     "        var dx = bi.x - bj.x; var dy = bi.y - bj.y; var dz = bi.z - bj.z;\n"
     "        var d2 = dx * dx + dy * dy + dz * dz; var mag = dt / (d2 * Math.sqrt(d2));\n"
     "        bi.vx -= dx * bj.mass * mag; bi.vy -= dy * bj.mass * mag; bi.vz -= dz * bj.mass * mag;\n"
     "        bj.vx += dx * bi.mass * mag; bj.vy += dy * bi.mass * mag; bj.vz += dz * bi.mass * mag;\n"
     "        bodies[j] = bj;\n"
     "      }\n"
     "      bi.x += dt * bi.vx; bi.y += dt * bi.vy; bi.z += dt * bi.vz;\n"
     "      bodies[i] = bi;\n"
     "    }\n"
     "  }\n"
     "  var e = 0;\n"
     "  for (var k = 0; k < n; k++) { var b = bodies[k]; e += 0.5 * b.mass * (b.vx * b.vx + b.vy * b.vy + b.vz * b.vz); }\n"
     "  return Math.round(e * 1000000);\n"
     "}\n"
     "print(run());\n"},
};

} // namespace benchscripts
