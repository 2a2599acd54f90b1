// Page glue of Monster Rush's web build, run before the program (emcc --pre-js).
//
// - Arguments come from the page's address: ?stage=3&seed=1&autoplay gives --stage=3 --seed=1 --autoplay.
// - The data folder (save file, event log) is /persistent/monster-rush, kept in IndexedDB (IDBFS). It is
//   read in before the program starts, so the first scene sees the saved progress; the program asks for a
//   copy back after every frame that changed it (Module.mrPersist), and the page copies once more when it
//   is hidden or closed.
// - window.MonsterRush lets the page (and the browser test) see the game: its event log, its save file,
//   its console lines, when the title first showed, when storage is written.
// - Every run is recorded (the program writes MR_RECORD_FILE after each finished play); the page then
//   offers the record for download (#replay-download). ?replay=FILE plays a record from the same site
//   back instead of playing (as monster-rush --replay FILE does on the desktop).

var MR_STORAGE_ROOT = '/persistent';
var MR_DATA_DIR = MR_STORAGE_ROOT + '/monster-rush';
var MR_RECORD_FILE = '/tmp/monster-rush-replay.json';
var MR_REPLAY_FILE = '/tmp/replay-to-play.json';
var MR_REPLAY_URL = null;  // the record to play back (?replay=), fetched before the program starts

Module['arguments'] = (function () {
  var args = [];
  var params = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var replay = params.get('replay');
  if (replay) {
    // A record from this site only; the program reads it from a file of its own.
    var address = new URL(replay, location.href);
    if (address.origin === location.origin) MR_REPLAY_URL = address.href;
    else console.warn('Monster Rush: a record is replayed only from this site, not ' + address.origin);
    return MR_REPLAY_URL ? ['--replay=' + MR_REPLAY_FILE] : [];
  }
  params.forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key) || key === 'data-dir' || key === 'record') return;  // the files are ours
    args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  });
  return ['--data-dir=' + MR_DATA_DIR].concat(args);
})();

(function () {
  var started = typeof performance !== 'undefined' ? performance.now() : 0;
  var lines = [];
  var persisting = false, again = false, waiters = [], persisted = 0;
  var api = {
    status: 'loading',   // 'loading', 'running', then 'ended' (exitCode set) or 'failed'
    exitCode: null,
    titleMs: null,       // milliseconds from the page's script start to the first frame of the title
    titleFrame: null,
    storage: 'reading',  // 'reading', 'ready', or 'memory' when the browser gives no IndexedDB
    lines: lines,        // the program's console lines
    // The event log: one object per line of events.jsonl.
    eventLog: function () {
      var text = api.readData('events.jsonl');
      if (!text) return [];
      return text.split('\n').filter(function (l) { return l.trim() !== ''; }).map(function (l) {
        try { return JSON.parse(l); } catch (e) { return {unreadable: l}; }
      });
    },
    // A file of the data folder as text; null when there is none.
    readData: function (name) {
      try { return FS.readFile(MR_DATA_DIR + '/' + name, {encoding: 'utf8'}); } catch (e) { return null; }
    },
    // The save record as the game wrote it; null before the first save.
    saveData: function () {
      var text = api.readData('savedata.json');
      return text === null ? null : JSON.parse(text);
    },
    // Resolves once every change to the data folder is in IndexedDB.
    storageIdle: function () {
      return persisting ? new Promise(function (resolve) { waiters.push(resolve); }) : Promise.resolve();
    },
    persistCount: function () { return persisted; },
    // The last finished play's record (text), as the download offers it; null before the first.
    record: function () {
      try { return FS.readFile(MR_RECORD_FILE, {encoding: 'utf8'}); } catch (e) { return null; }
    },
    records: 0,          // records written so far
  };
  if (typeof window !== 'undefined') window.MonsterRush = api;

  function line(text) {
    lines.push(text);
    if (lines.length > 5000) lines.splice(0, 1000);
  }
  Module['print'] = function (text) { line(text); console.log(text); };
  Module['printErr'] = function (text) { line(text); console.warn(text); };

  Module['mrPersist'] = function () {
    if (api.storage !== 'ready') return;
    if (persisting) { again = true; return; }
    persisting = true;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) console.warn('Monster Rush: cannot write the browser storage: ' + err);
      else persisted++;
      if (again) { again = false; Module['mrPersist'](); return; }
      waiters.splice(0).forEach(function (resolve) { resolve(); });
    });
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    if (MR_REPLAY_URL) {
      // A replay plays on a copy of its own save; the browser storage is left alone.
      addRunDependency('mr-replay');
      fetch(MR_REPLAY_URL).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile(MR_REPLAY_FILE, text);
        removeRunDependency('mr-replay');
      }, function (e) {
        line('monster-rush: cannot fetch the record ' + MR_REPLAY_URL + ': ' + e);
        api.status = 'failed';
      });
      api.storage = 'memory';
      return;
    }
    FS.mkdir(MR_STORAGE_ROOT);
    try {
      FS.mount(IDBFS, {}, MR_STORAGE_ROOT);
    } catch (e) {
      api.storage = 'memory';
      console.warn('Monster Rush: no browser storage (' + e + '); progress lasts until the page closes');
      return;
    }
    // The program starts once the stored files are read in.
    addRunDependency('mr-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        api.storage = 'memory';
        console.warn('Monster Rush: cannot read the browser storage (' + err + '); starting afresh');
      } else {
        api.storage = 'ready';
      }
      removeRunDependency('mr-storage');
    });
  });
  Module['onRuntimeInitialized'] = function () { api.status = 'running'; };
  var downloadUrl = null;
  function offerRecord() {
    var text = api.record();
    var link = typeof document !== 'undefined' && document.getElementById('replay-download');
    api.records++;
    if (!text || !link) return;
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = URL.createObjectURL(new Blob([text], {type: 'application/json'}));
    link.href = downloadUrl;
    link.hidden = false;
  }
  Module['onGameEvent'] = function (what, frame) {
    if (what === 'record') offerRecord();
    if (what === 'title' && api.titleMs === null) {
      api.titleMs = performance.now() - started;
      api.titleFrame = frame;
      console.log('Monster Rush: title screen after ' + Math.round(api.titleMs) + ' ms (frame ' + frame + ')');
    }
  };
  Module['onGameExit'] = function (code) {
    api.status = 'ended';
    api.exitCode = code;
    Module['mrPersist']();
  };
  Module['onAbort'] = function (what) {
    api.status = 'failed';
    line('abort: ' + what);
  };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['mrPersist']();
    });
    window.addEventListener('pagehide', function () { Module['mrPersist'](); });
  }
})();
