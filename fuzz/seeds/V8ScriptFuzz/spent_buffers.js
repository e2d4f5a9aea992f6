var kept = []; for (var i = 0; i < 8; ++i) kept.push(new Uint8Array(4 << 20));
print(new Uint8Array(8).buffer.byteLength, new Float64Array(4).subarray(1).length);
