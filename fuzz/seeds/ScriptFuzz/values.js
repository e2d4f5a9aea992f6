a = [1, , 'x', [2, 3]]; b = a; b[3][0] = 9;
n = 0x1F + 010 + 1.5e2 - .5 + (7 % 2) * (1 << 3) >>> 1;
t = 'a,b,,c'.split(',').concat(String.fromCharCode(72)).sort();
m = Math.max(1, n) + Math.floor(Math.random() * 10) + parseInt('42px') + parseFloat('1e3');
u = encodeURIComponent('a b') + decodeURI('%41') + (1/3).toFixed(2) + (255).toString(16);
c = n > 3 ? (n || 1) && 'yes' : void 0;
