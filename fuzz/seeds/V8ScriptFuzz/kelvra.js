function initialize() {
  var n = new SFNode('Group { }');
  var bad = { toString: function() { throw 1; }, valueOf: function() { throw 2; } };
  Kelvra.avatarTransition(1, {}, 'x', null, n);
  Kelvra.avatarTransition(new SFVec3f(1, 2, 3), new SFRotation(0, 0, 0, 1), -1, 'LINEAR', n);
  Kelvra.avatarNavigation(n, new SFVec3f(1, 2, 3), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  print(Kelvra.getProperty(bad), Kelvra.getProperty(Symbol()), Kelvra.getConfigValue('config/script'));
  Kelvra.setProperty(bad, bad);
  Kelvra.setProperty('SmallObjectPixelThreshold', bad);
  print(Kelvra.loadCursor('../x.cur'), Kelvra.saveWorld('a.wrl', n));
  Kelvra.setCursor(-5); Kelvra.setFramerate(-1); Kelvra.collision(true, 5); Kelvra.gravity(bad, n);
  print(Kelvra.desktopWidth(1), Kelvra.avatarPosition(n), Kelvra.avatarOrientation(), Kelvra.collisionPoint(bad));
  Kelvra.setRenderingMode('wireframe', n); Kelvra.setNavigationMode(bad); Kelvra.freeCache(n); Kelvra.preprocess(7);
  Kelvra.debug(bad); Kelvra.warning(); Kelvra.setActiveScene(n); Kelvra.fullScreen(true); Kelvra.shutdown();
}
