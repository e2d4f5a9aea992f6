var i = 0, s = '';
for (i = 0; i < 10; i++) { switch (i % 3) { case 0: s += 'a'; break; case 1: continue; default: s += i; } }
do { i--; } while (i > 5);
while (i) { i--; if (i == 2) break; }
o = new Object(); o.a = 1; with (o) { a = 2; }
for (k in o) print(k);
try { throw new RangeError('r'); } catch (e) { print(e.name + e.message); } finally { print(typeof e); }
