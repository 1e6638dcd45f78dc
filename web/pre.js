// pre.js: runs inside the page's program before main. The writable folder
// /data/ is mounted on the browser's persistent storage (IndexedDB) and read
// back before the program starts, so progress files of earlier visits are
// there at once. Whatever the program writes, renames or removes under it is
// synced back once the program has handed the page back to the browser (a
// reload or a closed tab keeps it): a save is a scratch file written and then
// renamed over the real one within one call of the program, and a sync that
// started between the two would look for the scratch file after it had gone.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/data';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  const inFolder = (path) => typeof path === 'string' && path.startsWith(folder + '/');

  // One sync at a time; a change during a sync asks for one more after it.
  let syncing = false;
  let again = false;
  Module.dataSyncs = 0;
  function sync() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('zorvane: progress not stored: ' + err);
      else Module.dataSyncs++;
      if (again) {
        again = false;
        sync();
      }
    });
  }

  // Changes of one call of the program are synced together, after it.
  let queued = false;
  function syncSoon() {
    if (queued) return;
    queued = true;
    setTimeout(function () {
      queued = false;
      sync();
    }, 0);
  }

  function watchWrites() {
    const close = FS.close;
    FS.close = function (stream) {
      const written = (stream.flags & 3) !== 0 && inFolder(stream.path);
      const result = close.apply(FS, arguments);
      if (written) syncSoon();
      return result;
    };
    for (const name of ['rename', 'unlink']) {
      const change = FS[name];
      FS[name] = function (path, to) {
        const result = change.apply(FS, arguments);
        if (inFolder(path) || inFolder(to)) syncSoon();
        return result;
      };
    }
  }

  addRunDependency('zorvane-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zorvane: stored progress not read: ' + err);
    watchWrites();
    removeRunDependency('zorvane-data');
  });
});
