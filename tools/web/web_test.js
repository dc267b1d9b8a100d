'use strict';
// The browser build's end-to-end test in headless Chromium (run by tools/web/web_test.sh,
// which serves the site and makes the desktop reference frame):
//
//   node tools/web/web_test.js --url URL --desktop DESKTOP.png [--out DIR] [--frames N] [--seed S]
//
//   1. the page loads, the game starts with no page error and no console error, and
//      its main menu, stepped N frames by hand (headless Chromium throttles animation
//      frames), has the colours of the desktop frame of the same scene and seed:
//      per-channel mean and standard deviation and a coarse histogram over the 3D view;
//   2. a tap starts the run, and a touch drag, then a mouse drag the other way, move
//      the runner sideways (read through the page's hook when it has one, else seen
//      as pixels that change in the runner's part of the frame);
//   3. progress that changes the saved level reaches IndexedDB and survives a reload.
//
// Each check prints one line, "web-test: PASS ..." or "web-test: FAIL ...: why", and the
// run ends with "N passed, M failed". Screenshots go to --out (build-web/test).
const fs = require('fs');
const path = require('path');
const { launch } = require('./browser');
const { decodePng } = require('./png');
const pixels = require('./pixels');
const page_ = require('./page');

const { TOLERANCE } = require('./web_test_tolerance');
function parseArgs(argv) {
  const out = page_.parseOptions(argv, { url: '', desktop: '', out: 'build-web/test', frames: 60, seed: 7, timeout: 600 });
  if (!out.url) throw new Error('--url is required');
  if (!out.desktop) throw new Error('--desktop is required');
  if (!(out.frames > 0)) throw new Error('--frames expects a positive number');
  return out;
}

async function main() {
  const opt = parseArgs(process.argv.slice(2));
  fs.mkdirSync(opt.out, { recursive: true });
  const started = Date.now();
  const results = [];
  const report = (name, ok, why) => {
    results.push(ok);
    console.log(ok ? `web-test: PASS ${name}${why ? ': ' + why : ''}` : `web-test: FAIL ${name}: ${why}`);
  };
  const shot = async (page, name) => {
    const file = path.join(opt.out, name);
    await page.screenshot({ path: file, timeout: 30000 });
    return decodePng(fs.readFileSync(file), file);
  };

  const consoleLog = fs.createWriteStream(path.join(opt.out, 'console.log'));
  const b = await launch({ log: (line) => consoleLog.write(line + '\n') });
  // Whatever happens below, the browser goes (and its profile folder with it).
  const watchdog = setTimeout(async () => {
    console.log(`web-test: FAIL the whole test took over ${opt.timeout} s`);
    await b.close();
    process.exit(1);
  }, opt.timeout * 1000);
  let phase = 'the start';
  try {
    const game = page_.attach(b.page, b.errors);
    const args = ['--seed', String(opt.seed)];
    const ua = await b.page.evaluate(() => navigator.userAgent);
    console.log(`web-test: ${b.executablePath}: ${ua}`);

    // 1. Load, start, the main menu.
    const t0 = Date.now();
    try {
      await game.open(opt.url, args);
    } catch (e) {
      report('the game starts', false, e.message);
      e.reported = true;
      throw e;
    }
    const info = await game.describe();
    report('the game starts', b.errors.length === 0,
      b.errors.length ? b.errors.slice(0, 3).join(' | ') : `${((Date.now() - t0) / 1000).toFixed(1)} s to the hook; ${info}`);

    phase = 'the main menu';
    await game.step(opt.frames);
    const web = await shot(b.page, 'web-menu.png');
    const desk = decodePng(fs.readFileSync(opt.desktop), opt.desktop);
    if (web.width !== desk.width || web.height !== desk.height) {
      report('the main menu has the desktop\'s colours', false,
        `web frame ${web.width}x${web.height}, desktop frame ${desk.width}x${desk.height}`);
    } else {
      const view = pixels.compare(pixels.stats(web, pixels.VIEW_3D), pixels.stats(desk, pixels.VIEW_3D), TOLERANCE);
      const whole = pixels.compare(pixels.stats(web, pixels.WHOLE), pixels.stats(desk, pixels.WHOLE), TOLERANCE);
      console.log(`web-test: 3D view: ${view.line}`);
      console.log(`web-test: whole frame: ${whole.line}`);
      report('the main menu has the desktop\'s colours', view.ok,
        view.ok ? `3D view within tolerance` : `3D view off: ${view.bad.join(', ')} (web minus desktop)`);
    }
    const menuErrors = b.errors.length;

    // 2. Tap to play, then steer.
    phase = 'the drags';
    const steer = await game.playAndSteer(shot);
    report('a drag moves the runner', steer.ok, steer.why);

    // 3. Saved level across a reload.
    phase = 'the reload';
    const saved = await game.savedLevelSurvivesReload(opt.url, args, shot);
    report('a reload keeps the saved level', saved.ok, saved.why);

    report('no page or console error while playing', b.errors.length === 0,
      b.errors.length ? `${b.errors.length} (${b.errors.length - menuErrors} after the menu): ${b.errors.slice(0, 3).join(' | ')}`
        : 'none');
  } catch (e) {
    if (!e.reported) report('the test ran to its end', false, `during ${phase}: ${e.message.split('\n')[0]}`);
    if (process.env.WEB_TEST_DEBUG) console.log(e.stack);
  } finally {
    clearTimeout(watchdog);
    await b.close();
    consoleLog.end();
  }
  const passed = results.filter((r) => r).length;
  console.log(`web-test: ${((Date.now() - started) / 1000).toFixed(1)} s in the browser; screenshots in ${opt.out}`);
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
}

main().catch((e) => {
  console.log(`web-test: FAIL ${e.message.split('\n')[0]}`);
  process.exit(1);
});
