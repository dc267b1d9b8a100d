'use strict';
// The game's page as the test and the benchmarks see it: its test hooks on `Module`,
// input through the DevTools protocol (Input.dispatchTouchEvent / dispatchMouseEvent),
// and the saved record read straight from IndexedDB, where IDBFS keeps the data folder.
//
// What the page offers (web/index.html; the ones marked optional are used when present):
//   ?args=A%20B                the game's command line (--seed S, --level N, --autoplay ...)
//   Module.tfStarted           true once the game runs (the saved data read back)
//   Module.tfStep(n)           runs n frames of the game now (animation frames are
//                              throttled in headless Chromium, so the test steps them)
//   Module.tfReadData(name)    the text of a file of the data folder (save.json), or null
//   #overlay.error             the page's message when the game could not start or stopped
//   Module.tfRunner()          optional: the runner's position {x, y, z}
const pixels = require('./pixels');

const START_TIMEOUT_MS = 180000; // download, compile and start under SwiftShader
const WAIT_TIMEOUT_MS = 60000;
const POLL_MS = 100;

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

function attach(page, errors) {
  let cdp = null;
  const navigations = [];
  page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigations.push(f.url()); });
  const session = async () => {
    if (!cdp) cdp = await page.context().newCDPSession(page);
    return cdp;
  };

  /// Polls `fn` in the page until it returns something truthy; a page error ends the
  /// wait at once with that error.
  async function waitFor(fn, arg, what, timeoutMs = WAIT_TIMEOUT_MS) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const pageError = errors.find((e) => e.startsWith('page error'));
      if (pageError) throw new Error(`${pageError} (while waiting for ${what})`);
      let v = null;
      try {
        v = await page.evaluate(fn, arg);
      } catch (e) {
        // A document that is being replaced (the navigation that the wait is for) has
        // no context to evaluate in: ask the next one.
        if (!/Execution context was destroyed|Cannot find context|navigat/i.test(e.message)) throw e;
      }
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
      await sleep(POLL_MS);
    }
  }

  /// `base` with the game's command line `args` (an array) in the query.
  const withArgs = (base, args) => {
    const u = new URL(base);
    u.search = args && args.length ? '?args=' + encodeURIComponent(args.join(' ')) : '';
    return u.toString();
  };

  /// Loads the page and waits for the game to run; a page that shows its error
  /// message (no WebGL 2, a failed start) ends the wait with that message.
  async function open(base, args, timeoutMs = START_TIMEOUT_MS) {
    await page.goto(withArgs(base, args), { waitUntil: 'load', timeout: timeoutMs });
    const r = await waitFor(() => {
      if (typeof Module !== 'object') return null;
      const o = document.getElementById('overlay');
      if (o && o.classList.contains('error')) return { failed: o.textContent.trim() };
      return Module.tfStarted === true && typeof Module.tfStep === 'function' ? { started: true } : null;
    }, null, 'the game to start (Module.tfStarted)', timeoutMs);
    if (r.failed) throw new Error(`the page says: ${r.failed}`);
  }

  const hasHook = (name) => page.evaluate((n) => typeof Module[n] === 'function', name);
  const step = (n) => page.evaluate((k) => { Module.tfStep(k); }, n);
  const runner = () => page.evaluate(() => (typeof Module.tfRunner === 'function' ? Module.tfRunner() : null));

  async function describe() {
    return page.evaluate(() => {
      const c = document.querySelector('canvas');
      const gl = c && c.getContext('webgl2');
      const hooks = Object.keys(Module).filter((k) => /^tf/.test(k)).join(', ');
      return `canvas ${c ? c.width + 'x' + c.height : 'none'}, WebGL 2 ${gl ? 'yes' : 'no'}; hooks ${hooks}`;
    });
  }

  async function touch(type, x, y) {
    const s = await session();
    await s.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }

  async function mouse(type, x, y) {
    const s = await session();
    await s.send('Input.dispatchMouseEvent', {
      type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1,
    });
  }

  /// A drag from (x0, y) to (x1, y) in `moves` moves, with `framesPerMove` frames run
  /// after each event so that the game reads them as a player's drag.
  async function drag(kind, x0, x1, y, moves = 12, framesPerMove = 2) {
    const [down, move, up] = kind === 'touch'
      ? ['touchStart', 'touchMove', 'touchEnd'] : ['mousePressed', 'mouseMoved', 'mouseReleased'];
    const send = kind === 'touch' ? touch : mouse;
    await send(down, x0, y);
    await step(framesPerMove);
    for (let i = 1; i <= moves; ++i) {
      await send(move, x0 + ((x1 - x0) * i) / moves, y);
      await step(framesPerMove);
    }
    await send(up, x1, y);
    await step(framesPerMove);
  }

  /// Taps "TAP TO PLAY", lets the run start, then drags right with a touch and left
  /// with the mouse. { ok, why }.
  async function playAndSteer(shot, minMove = 0.25, minShift = 10) {
    const vw = page.viewportSize().width;
    const vh = page.viewportSize().height;
    await touch('touchStart', vw / 2, vh * 0.87);
    await step(2);
    await touch('touchEnd', vw / 2, vh * 0.87);
    await step(30);
    const withHook = await hasHook('tfRunner');
    const before = await shot(page, 'web-play.png');
    const p0 = await runner();
    const navs = navigations.length;
    const guarded = async (what, f) => {
      try {
        return await f();
      } catch (e) {
        // A drag the page does not keep for itself becomes the browser's gesture
        // (history navigation, pull to refresh): the page is gone. Its navigation event
        // may come after the failed call.
        if (/Execution context was destroyed/.test(e.message) && navigations.length === navs)
          await page.waitForEvent('framenavigated', { timeout: 5000 }).catch(() => {});
        if (navigations.length > navs) throw new Error(`the ${what} navigated the page away (to ${navigations[navigations.length - 1]}): the browser took the gesture`);
        throw e;
      }
    };
    await guarded('touch drag', () => drag('touch', vw * 0.35, vw * 0.7, vh * 0.7));
    const p1 = await guarded('touch drag', runner);
    const afterTouch = await shot(page, 'web-touch-drag.png');
    await guarded('mouse drag', () => drag('mouse', vw * 0.7, vw * 0.35, vh * 0.7));
    const p2 = await guarded('mouse drag', runner);
    if (navigations.length > navs) return { ok: false, why: `the drags navigated the page away (to ${navigations[navigations.length - 1]})` };
    if (withHook && p0 && p1 && p2) {
      const dTouch = p1.x - p0.x;
      const dMouse = p2.x - p1.x;
      const f = (p) => `(${p.x.toFixed(2)}, ${(p.z ?? 0).toFixed(2)})`;
      const moved = `runner ${f(p0)} -> touch drag ${f(p1)} -> mouse drag ${f(p2)}`;
      if (Math.abs(dTouch) < minMove) return { ok: false, why: `the touch drag moved the runner ${dTouch.toFixed(2)} sideways (at least ${minMove}): ${moved}` };
      if (Math.abs(dMouse) < minMove) return { ok: false, why: `the mouse drag moved the runner ${dMouse.toFixed(2)} sideways (at least ${minMove}): ${moved}` };
      if (Math.sign(dTouch) === Math.sign(dMouse)) return { ok: false, why: `drags the opposite way moved the runner the same way: ${moved}` };
      await shot(page, 'web-mouse-drag.png');
      return { ok: true, why: moved };
    }
    // No position hook: the camera follows the runner sideways, so the world in the
    // upper part of the frame shifts the other way; each drag must shift it, and the
    // two drags in opposite directions.
    const afterMouse = await shot(page, 'web-mouse-drag.png');
    const s1 = pixels.horizontalShift(before, afterTouch);
    const s2 = pixels.horizontalShift(afterTouch, afterMouse);
    const moved = `no Module.tfRunner: the world shifted ${s1.dx} px with the touch drag (error ${s1.error.toFixed(1)}, ${s1.still.toFixed(1)} unshifted), ` +
      `${s2.dx} px with the mouse drag (error ${s2.error.toFixed(1)}, ${s2.still.toFixed(1)} unshifted)`;
    if (Math.abs(s1.dx) < minShift) return { ok: false, why: `the touch drag did not move the runner (at least ${minShift} px expected): ${moved}` };
    if (Math.abs(s2.dx) < minShift) return { ok: false, why: `the mouse drag did not move the runner (at least ${minShift} px expected): ${moved}` };
    if (Math.sign(s1.dx) === Math.sign(s2.dx)) return { ok: false, why: `drags the opposite way moved the runner the same way: ${moved}` };
    return { ok: true, why: moved };
  }

  /// The saved level index in the IDBFS store: the first "save.json" of any database's
  /// FILE_DATA store, parsed; { level, key } or null when there is none yet.
  const savedLevelInIdb = () => page.evaluate(async () => {
    const dbs = indexedDB.databases ? await indexedDB.databases() : [];
    for (const { name } of dbs) {
      const db = await new Promise((ok, fail) => {
        const r = indexedDB.open(name);
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fail(r.error);
      });
      try {
        if (!db.objectStoreNames.contains('FILE_DATA')) continue;
        const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
        const keys = await new Promise((ok) => { const r = store.getAllKeys(); r.onsuccess = () => ok(r.result); });
        const key = keys.find((k) => /(^|\/)save\.json$/.test(String(k)));
        if (!key) continue;
        const rec = await new Promise((ok) => {
          const r = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
          r.onsuccess = () => ok(r.result);
        });
        if (!rec || !rec.contents) continue;
        const saved = JSON.parse(new TextDecoder().decode(rec.contents));
        const keysOf = (saved.inventory && saved.inventory.keys) || [];
        const i = keysOf.findIndex((k) => k.type === 11 && !k.id);
        return { level: i >= 0 ? saved.inventory.values[i] : 0, key: `${name}:${key}` };
      } finally {
        db.close();
      }
    }
    return null;
  });

  /// The saved level index as the game's data folder holds it (null: no save.json).
  const savedLevelInGame = () => page.evaluate(() => {
    const text = typeof Module.tfReadData === 'function' ? Module.tfReadData('save.json') : null;
    if (!text) return null;
    const saved = JSON.parse(text);
    const keys = (saved.inventory && saved.inventory.keys) || [];
    const i = keys.findIndex((k) => k.type === 11 && !k.id);
    return i >= 0 ? saved.inventory.values[i] : 0;
  });

  /// Starts the game on `level` (--level N, which saves it), waits for the save to
  /// reach IndexedDB, loads the page again without it, and checks the game holds that
  /// level. { ok, why }.
  async function savedLevelSurvivesReload(base, args, shot) {
    const before = (await savedLevelInIdb()) || { level: 0 };
    const target = Number(before.level) + 4;
    await open(base, [...args, '--level', String(target)]);
    // The save reaches IndexedDB asynchronously (the page syncs after each save).
    let stored = null;
    const end = Date.now() + WAIT_TIMEOUT_MS;
    for (;;) {
      await step(1);
      stored = await savedLevelInIdb();
      if (stored && stored.level === target) break;
      if (Date.now() > end) {
        return { ok: false, why: `saved level ${target} did not reach IndexedDB in ${WAIT_TIMEOUT_MS / 1000} s (it holds ${stored ? stored.level : 'no save.json'})` };
      }
      await sleep(POLL_MS);
    }
    await open(base, args);
    await step(30);
    if (shot) await shot(page, 'web-menu-after-reload.png');
    const after = await savedLevelInGame();
    const afterIdb = await savedLevelInIdb();
    return {
      ok: after === target,
      why: `saved level ${before.level} -> ${target} (in IndexedDB ${stored.key}); after the reload the game holds ${after}, IndexedDB ${afterIdb ? afterIdb.level : 'nothing'}`,
    };
  }

  return { open, withArgs, describe, step, runner, drag, touch, mouse, waitFor, hasHook, playAndSteer, savedLevelInIdb, savedLevelInGame, savedLevelSurvivesReload };
}

/// The command line `--some-name VALUE ...` read into a copy of `defaults` (whose keys,
/// camelCased, name the options accepted; a number default makes the option a number).
function parseOptions(argv, defaults) {
  const out = { ...defaults };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const key = a.startsWith('--') ? a.slice(2).replace(/-([a-z])/g, (_, c) => c.toUpperCase()) : '';
    if (!key || !Object.prototype.hasOwnProperty.call(defaults, key)) throw new Error(`unknown argument ${a}`);
    if (i + 1 >= argv.length) throw new Error(`${a} expects a value`);
    const value = argv[++i];
    if (typeof defaults[key] === 'number') {
      out[key] = Number(value);
      if (!Number.isFinite(out[key])) throw new Error(`${a} expects a number, not "${value}"`);
    } else {
      out[key] = value;
    }
  }
  return out;
}

module.exports = { attach, sleep, parseOptions };
