'use strict';
// Headless Chromium for the browser build's test and benchmarks, driven through
// playwright-core (installed by the Makefile into build-web/node_modules from
// tools/web/package-lock.json; it downloads no browser: Debian's chromium is used).
//
// Each launch gets a profile folder of its own under the system temp folder, removed
// when the browser is closed, and every page error, console error and failed request
// of the page is collected for the caller to check.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createRequire } = require('module');

const REPO = path.resolve(__dirname, '..', '..');
const VIEWPORT = { width: 540, height: 960 };

function loadPlaywright() {
  const dir = process.env.TF_WEB_NODE_MODULES || path.join(REPO, 'build-web', 'node_modules');
  try {
    return createRequire(path.join(dir, 'x.js'))('playwright-core');
  } catch (e) {
    throw new Error(`playwright-core not found in ${dir} (make web-test installs it): ${e.message}`);
  }
}

/// The chromium to drive: $CHROMIUM, else chromium (or chromium-browser) on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* next */ }
    }
  }
  throw new Error('chromium not found on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

/// Flags of every launch: the new headless mode, WebGL 2 on SwiftShader, and nothing
/// that reaches out to the network (the machine's network is closed, and refused
/// connections only slow the start).
const FLAGS = [
  '--headless=new',
  '--use-gl=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--disable-features=Translate,MediaRouter,OptimizationHints',
  '--autoplay-policy=no-user-gesture-required',
];

/// { context, page, errors, close() }: a persistent context in a new temp profile, one
/// page of 540x960 CSS pixels at device scale 1 with touch. `errors` collects
/// 'page error: ...', 'console error: ...' and 'request failed: ...' lines.
async function launch({ timeoutMs = 60000, log = () => {} } = {}) {
  const { chromium } = loadPlaywright();
  const executablePath = findChromium();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tf-web-profile-'));
  const args = [...FLAGS];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      args,
      viewport: VIEWPORT,
      deviceScaleFactor: 1,
      hasTouch: true,
      timeout: timeoutMs,
    });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  const consoleLines = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    const line = `[${m.type()}] ${m.text()}`;
    consoleLines.push(line);
    log(line);
    // Chromium asks every site for /favicon.ico; a site without one is not at fault.
    const favicon = /\/favicon\.ico$/.test((m.location() || {}).url || '');
    // The game logs every line on stderr, which the page prints as console errors:
    // its "[info]" and "[warning]" lines are not errors.
    const gameNote = /^\[(info|warning|debug)\] /.test(m.text());
    if (m.type() === 'error' && !favicon && !gameNote) errors.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => {
    // A reload cancels the previous page's downloads: not a failure of the site.
    const why = r.failure() ? r.failure().errorText : '';
    if (!/ERR_ABORTED/.test(why)) errors.push(`request failed: ${r.url()} ${why}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400 && !/\/favicon\.ico$/.test(r.url())) errors.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  let closed = false;
  async function close() {
    if (closed) return;
    closed = true;
    try {
      await context.close();
    } catch (e) { /* the browser is gone already */ }
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return { context, page, errors, consoleLines, profile, executablePath, close };
}

module.exports = { launch, findChromium, loadPlaywright, VIEWPORT, REPO };
