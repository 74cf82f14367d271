// The page's half of the browser host: the game's arguments, one tab at a
// time, and the progress store kept in IndexedDB as two generations of the
// whole SQLite file (a copy that does not read back whole falls back to the
// one before). The saved games of the cloud panel live in an IDBFS folder.
var ulvaroPage = (function () {
  'use strict';
  var DB = 'ulvaro', SLOTS = 'progress', DATA = '/data', FILE = '/data/progress.db', CLOUD = '/data/cloud';
  var LOAD_CAP = 64 * 1024 * 1024;  // a progress file is far smaller; anything larger is not one
  var page = {
    restored: null,   // {seq, calls, fellBack} of the copy the game started from
    durable: null,    // {seq, calls} of the last copy IndexedDB acknowledged
    firstFrameMs: null,
    refused: false,
    frames: 0,
  };
  var db = null, seq = 0, last = null, inCall = false, wake = null, texts = {}, cloudDirty = false;

  function fnv(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
    return h;
  }
  // "SQLite format 3\0" and the game's application id ("Ulva") at byte 68.
  function isProgressFile(bytes) {
    var magic = 'SQLite format 3';
    if (bytes.length < 512) return false;
    for (var i = 0; i < magic.length; i++) if (bytes[i] !== magic.charCodeAt(i)) return false;
    return bytes[15] === 0 && bytes[68] === 0x55 && bytes[69] === 0x6c && bytes[70] === 0x76 && bytes[71] === 0x61;
  }
  function whole(v) {
    return v && v.bytes instanceof ArrayBuffer && fnv(new Uint8Array(v.bytes)) === v.sum &&
           isProgressFile(new Uint8Array(v.bytes));
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var req = indexedDB.open(DB, 1);
      req.onupgradeneeded = function () { req.result.createObjectStore(SLOTS); };
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
    });
  }
  function readSlots() {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(SLOTS, 'readonly'), out = [];
      [0, 1].forEach(function (k) {
        var r = tx.objectStore(SLOTS).get(k);
        r.onsuccess = function () { out[k] = r.result; };
      });
      tx.oncomplete = function () { resolve(out); };
      tx.onerror = function () { reject(tx.error); };
    });
  }
  function put(bytes, calls, then) {
    var s = ++seq;
    var tx = db.transaction(SLOTS, 'readwrite');
    tx.objectStore(SLOTS).put({seq: s, calls: calls, sum: fnv(bytes), bytes: bytes.buffer}, s % 2);
    tx.oncomplete = function () {
      if (!page.durable || page.durable.seq < s) page.durable = {seq: s, calls: calls};
      if (then) then();
    };
    tx.onerror = function () { console.error('ulvaro: the progress could not be kept in the browser: ' + tx.error); };
  }

  // One tab plays; another one says so and plays nothing.
  function takeTabLock() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request('ulvaro-game', {ifAvailable: true}, function (lock) {
        resolve(!!lock);
        if (lock) return new Promise(function () {});  // held while the page lives
      });
    });
  }

  // The texts live in the content; before the game runs they are read from its packed files.
  function contentText(key) {
    var lang = /^ru/i.test(navigator.language || '') ? 'ru' : 'en';
    try {
      var lines = FS.readFile('/content/' + lang + '.txt', {encoding: 'utf8'}).split('\n');
      for (var i = 0; i < lines.length; i++) {
        var m = /^([^=#]+?)\s*=\s*(.*)$/.exec(lines[i]);
        if (m && m[1] === key) return m[2];
      }
    } catch (e) {}
    return key;
  }
  function showRefusal() {
    var tell = function () {
      if (!FS.analyzePath('/content/en.txt').exists) return setTimeout(tell, 50);
      var note = document.getElementById('note');
      note.textContent = contentText('web.OtherTab');
      note.hidden = false;
      document.getElementById('canvas').hidden = true;
    };
    tell();
  }

  // The game's command line from the page's address: ?args=--seed%205 and
  // ?script=TEXT (a script of timed controls, as --script reads from a file).
  var params = new URLSearchParams(location.search);
  var args = ['--data-dir', DATA];
  if (params.get('args')) args = args.concat(params.get('args').split(' ').filter(Boolean));
  if (params.get('script') !== null) args.push('--script', '/tmp/ulvaro-script.txt');
  Module['arguments'] = args;

  function start() {
    addRunDependency('ulvaro-store');
    if (params.get('script') !== null) {
      FS.mkdirTree('/tmp');
      FS.writeFile('/tmp/ulvaro-script.txt', params.get('script'));
    }
    // The game's own defaults: the browser's language, no desktop user name.
    ENV['LANG'] = (navigator.language || 'en').replace('-', '_');
    ENV['USER'] = '';
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    FS.mkdirTree(DATA);
    takeTabLock().then(function (ok) {
      if (!ok) {
        page.refused = true;
        console.info('ulvaro: the game is open in another tab');
        showRefusal();
        return;  // the game never starts here
      }
      FS.mkdirTree(CLOUD);
      FS.mount(IDBFS, {}, CLOUD);
      return openDb().then(function (d) { db = d; return readSlots(); }).then(function (slots) {
        var good = slots.filter(whole).sort(function (a, b) { return b.seq - a.seq; });
        var newest = slots.filter(Boolean).reduce(function (m, v) { return Math.max(m, v.seq || 0); }, 0);
        seq = newest;
        if (good.length) {
          last = new Uint8Array(good[0].bytes);
          FS.writeFile(FILE, last);
          page.restored = {seq: good[0].seq, calls: good[0].calls, fellBack: good[0].seq !== newest};
          if (page.restored.fellBack)
            console.warn('ulvaro: the newest copy of the progress was not whole; the one before it was used');
        } else {
          page.restored = {seq: 0, calls: 0, fellBack: newest > 0};
        }
        return new Promise(function (resolve) { FS.syncfs(true, function () { resolve(); }); });
      }).then(function () {
        removeRunDependency('ulvaro-store');
      }, function (e) {
        // Without its storage the game must not play a shift it cannot keep.
        console.error('ulvaro: the browser\'s storage cannot be used: ' + e);
      });
    });
    // The cloud folder follows the files the panel writes.
    setInterval(function () { if (cloudDirty) { cloudDirty = false; FS.syncfs(false, function () {}); } }, 2000);
    var hide = function () {
      if (page.refused || !Module['_ulvaro_web_keep_now']) return;
      Module['_ulvaro_web_keep_now']();
      FS.syncfs(false, function () {});
    };
    window.addEventListener('pagehide', hide);
    document.addEventListener('visibilitychange', function () { if (document.hidden) hide(); });
    window.addEventListener('pointerdown', function (e) {
      // A phone plays a call on the whole screen; the request needs the player's touch.
      if (inCall && e.pointerType === 'touch' && !document.fullscreenElement && document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function () {});
    });
  }

  page.keep = function (bytes, calls) {
    last = bytes;
    cloudDirty = true;
    put(bytes, calls);
  };

  page.frame = function (call, title) {
    if (++page.frames === 1) {
      page.firstFrameMs = performance.now();
      // The canvas takes the window's size from here on.
      window.dispatchEvent(new Event('resize'));
    }
    if (call !== inCall) {
      inCall = call;
      if (call && navigator.wakeLock) {
        navigator.wakeLock.request('screen').then(function (w) { wake = w; }, function () {});
      } else if (!call && wake) {
        wake.release().catch(function () {});
        wake = null;
      }
    }
    document.getElementById('progress').hidden = !title;
  };

  page.texts = function (download, load, loadBad, loaded) {
    texts = {loadBad: loadBad, loaded: loaded};
    document.getElementById('download').textContent = download;
    document.getElementById('load').textContent = load;
  };

  // "download my progress": the same SQLite file the desktop keeps.
  page.download = function () {
    if (Module['_ulvaro_web_keep_now']) Module['_ulvaro_web_keep_now']();
    if (!last) return;
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([last], {type: 'application/vnd.sqlite3'}));
    a.download = 'progress.db';
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  };

  // "load progress from a file": a progress file of the game becomes the newest copy; the page starts again on it.
  page.load = function (file) {
    if (!file) return;
    var note = document.getElementById('note');
    if (file.size > LOAD_CAP) { alert(texts.loadBad); return; }
    file.arrayBuffer().then(function (buf) {
      var bytes = new Uint8Array(buf);
      if (!isProgressFile(bytes)) { alert(texts.loadBad); return; }
      put(bytes, -1, function () { note.textContent = texts.loaded; location.reload(); });
    });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(start);
  return page;
})();
window.ulvaro = ulvaroPage;
