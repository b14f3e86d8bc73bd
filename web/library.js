// The page side of the browser backend (src/engine/web), linked into index.js. Each function
// here is declared extern "C" in the C++ file that calls it.
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls two of the toolchain's helpers by name; the toolchain's own SDL
  // would pull them in, the SDL built from source needs them named here.
  ft_web_mount_js__deps: ['$autoResumeAudioContext', '$dynCall'],
  // Mounts IndexedDB at `folder` and loads what it kept, then calls back
  // ft_web_storage_mounted with an empty reason, or with why the browser refused.
  ft_web_mount_js: function (folder) {
    const path = UTF8ToString(folder);
    const done = (why) => Module.ccall('ft_web_storage_mounted', null, ['string'], [why]);
    try {
      if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB');
      FS.mkdir(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      done(String(e.message || e));
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) {
        try { FS.unmount(path); } catch (ignored) { /* it was never usable */ }
      }
      done(err ? String(err.message || err) : '');
    });
  },

  // Writes the mounted folders back to IndexedDB, then calls back ft_web_storage_saved.
  ft_web_save_js: function () {
    FS.syncfs(false, (err) => Module.ccall('ft_web_storage_saved', null, ['string'],
                                           [err ? String(err.message || err) : '']));
  },

  // Tells the page the first frame is on screen.
  ft_web_first_frame_js: function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  // Tells the page whether the truck steers by tilt now (src/engine/web/DeviceTilt.hpp).
  ft_web_tilt_wanted_js: function (wanted) {
    if (Module.onTiltWanted) Module.onTiltWanted(wanted !== 0);
  },

  // A finger of the autopilot on the canvas (web/PageAutopilot.hpp): its touch's start (0),
  // move (1) or end (2) at (x, y) in drawable pixels, dispatched as the browser dispatches a
  // player's, with every finger still down in the event's list of touches.
  ft_web_touch_js: function (phase, finger, x, y) {
    const canvas = Module.canvas;
    const box = canvas.getBoundingClientRect();
    const down = Module.autopilotFingers || (Module.autopilotFingers = new Map());
    const touch = new Touch({
      identifier: finger, target: canvas,
      clientX: box.left + x * box.width / canvas.width,
      clientY: box.top + y * box.height / canvas.height,
    });
    const send = (type, changed) => {
      const touches = [...down.values()];
      canvas.dispatchEvent(new TouchEvent(type, {
        bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [changed],
      }));
    };
    // A finger put down again without being lifted (a level started over) is lifted first.
    if (phase === 0 && down.has(finger)) {
      const old = down.get(finger);
      down.delete(finger);
      send('touchend', old);
    }
    if (phase === 2) {
      down.delete(finger);
    } else {
      down.set(finger, touch);
    }
    send(['touchstart', 'touchmove', 'touchend'][phase], touch);
  },

  // Tells the page the game has ended: it quit (ok), or it could not start.
  ft_web_ended_js: function (ok) {
    if (Module.onGameEnded) Module.onGameEnded(ok !== 0);
  },
});
