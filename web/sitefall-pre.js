// Start-up of the browser build, run before the game's main(): the page's query becomes the
// command line (?room=Web&name=Ann&frames=0 -> --room Web --name Ann --frames 0; a key without
// a value is a flag), the touch HUD is on unless ?touch=0, and the stored settings and save
// come back from IndexedDB before main() reads them. After each save the game calls
// Module.sitefallPersist(), which writes the files back (platform/engine/Paths.cpp).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var params = new URLSearchParams(location.search);
  var args = [];
  var touch = true;
  params.forEach(function (value, key) {
    if (key === 'touch') { touch = value !== '0'; return; }
    // Only option names of letters, digits and dashes reach the command line.
    if (!/^[a-z][a-z0-9-]{0,31}$/.test(key)) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  if (touch) args.push('--touch');
  // The window is the page; SDL follows it when it is resized or turned.
  if (!params.has('width')) args.push('--width', String(Math.max(1, window.innerWidth)));
  if (!params.has('height')) args.push('--height', String(Math.max(1, window.innerHeight)));
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  Module.setStatus = function (text) { if (status) status.textContent = text; };
  Module.monitorRunDependencies = function (left) {
    if (status) status.textContent = left ? 'Loading…' : '';
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  var home = '/home/web_user';
  var syncing = false, again = false;
  Module.sitefallPersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('sitefall: saving to IndexedDB failed: ' + err);
      else console.log('sitefall: saved to IndexedDB');
      if (again) { again = false; Module.sitefallPersist(); }
    });
  };
  // On a phone the first touch takes the whole screen (no address bar) and, where the browser
  // allows it, holds it in landscape.
  function fillPhoneScreen() {
    var root = document.documentElement;
    if (!window.matchMedia('(pointer: coarse)').matches || document.fullscreenElement ||
        !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('landscape').catch(function () {});
    }).catch(function () {});
  }
  document.addEventListener('touchend', fillPhoneScreen, true);
  // The game's window follows the browser's (a resize, a phone turned to landscape).
  window.addEventListener('resize', function () {
    if (Module._sitefall_resize)
      Module._sitefall_resize(Math.max(1, window.innerWidth), Math.max(1, window.innerHeight));
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    try { FS.mkdirTree(home); } catch (e) {}
    FS.mount(IDBFS, {}, home);
    addRunDependency('sitefall-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('sitefall: reading IndexedDB failed: ' + err);
      Module.sitefallStorageReady = true;
      removeRunDependency('sitefall-storage');
    });
  });
})();
