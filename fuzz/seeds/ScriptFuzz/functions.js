function f(a, b) { var r = a + b; if (r > 1) return f(a - 1, b); return r; }
function initialize() { x = [1, 2, 3]; x.push(x.length); y = x.slice(1).join('-'); print(y); }
