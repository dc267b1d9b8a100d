'use strict';
// The browser build's figures (run by tools/web/bench_web.sh, which serves the site):
//
//   node tools/web/bench_web.js --url URL --site DIR [--runs 3] [--level L] [--seed S] [--max-frames N]
//
//   - the download: index.html and each .js, .wasm and .data file of the site as the server
//     sends it (gzip) and raw, and their sum;
//   - the time to the first frame: from the navigation's start to the first frame the
//     game draws, in a new profile each run (nothing cached). An init script wraps
//     WebGL 2's draw calls on the page's canvas: the first draw call marks the first
//     frame, and the animation frame after it, when that frame goes to the screen, is
//     the figure (performance.now(), whose zero is the navigation's start);
//   - the frame time of a level the bot plays (--autoplay --level L --seed S): each
//     frame stepped by hand and followed by a one-pixel readPixels, which waits for
//     SwiftShader to have drawn it (gl.finish() does not wait in Chromium); the median
//     of the level's frames after the first 60, and of the step alone.
// One line a figure; "bench-web: frame_ms_median X" is read by bench_web.sh.
const fs = require('fs');
const http = require('http');
const { launch } = require('./browser');
const page_ = require('./page');

function parseArgs(argv) {
  const out = page_.parseOptions(argv, { url: '', site: '', runs: 3, level: 2, seed: 7, maxFrames: 4000 });
  if (!out.url || !out.site) throw new Error('--url and --site are required');
  return out;
}

/// The bytes of the body as the server sends it with or without gzip.
function bodySize(url, gzip) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, { headers: gzip ? { 'Accept-Encoding': 'gzip' } : {} }, (res) => {
      if (res.statusCode !== 200) {
        res.resume();
        reject(new Error(`${url}: HTTP ${res.statusCode}`));
        return;
      }
      let n = 0;
      res.on('data', (d) => { n += d.length; });
      res.on('end', () => resolve({ bytes: n, encoding: res.headers['content-encoding'] || 'identity' }));
    });
    req.setTimeout(60000, () => req.destroy(new Error(`${url}: no answer in 60 s`)));
    req.on('error', reject);
  });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mb = (n) => (n / 1048576).toFixed(2) + ' MiB';

async function sizes(base, site) {
  let raw = 0;
  let gz = 0;
  // What a player's browser fetches: the page and the .js, .wasm and .data files.
  const names = ['index.html', ...fs.readdirSync(site).filter((n) => /\.(js|wasm|data)$/.test(n)).sort()];
  for (const name of names) {
    const url = new URL(name, base).toString();
    const r = await bodySize(url, false);
    const g = await bodySize(url, true);
    raw += r.bytes;
    gz += g.bytes;
    console.log(`bench-web: download ${name}: ${g.bytes} bytes gzip (${mb(g.bytes)}), ${r.bytes} raw (${mb(r.bytes)})`);
  }
  console.log(`bench-web: download total: ${gz} bytes gzip (${mb(gz)}), ${raw} raw (${mb(raw)})`);
}

/// Marks the first draw call on a canvas of the document and the animation frame after it.
function firstFrameProbe() {
  const proto = WebGL2RenderingContext.prototype;
  window.tfFirstFrame = null;
  for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
    const real = proto[name];
    proto[name] = function (...a) {
      if (!window.tfFirstDraw && this.canvas && this.canvas.isConnected) {
        window.tfFirstDraw = performance.now();
        requestAnimationFrame(() => { window.tfFirstFrame = performance.now(); });
      }
      return real.apply(this, a);
    };
  }
}

async function firstFrame(base, runs) {
  const figures = [];
  for (let i = 0; i < runs; ++i) {
    const b = await launch();
    try {
      await b.page.addInitScript(firstFrameProbe);
      const game = page_.attach(b.page, b.errors);
      await game.open(base, []);
      const t = await game.waitFor(() => window.tfFirstFrame && {
        draw: window.tfFirstDraw, frame: window.tfFirstFrame, started: performance.getEntriesByType('navigation')[0].loadEventEnd,
      }, null, 'the first frame');
      figures.push(t);
      console.log(`bench-web: run ${i + 1}: load event ${t.started.toFixed(0)} ms, first draw call ${t.draw.toFixed(0)} ms, first frame shown ${t.frame.toFixed(0)} ms`);
    } finally {
      await b.close();
    }
  }
  console.log(`bench-web: first_frame_ms_median ${median(figures.map((f) => f.frame)).toFixed(0)} (navigation start to the first frame the game draws, ${runs} runs, new profile each)`);
}

async function frameTimes(base, opt) {
  const b = await launch();
  try {
    const game = page_.attach(b.page, b.errors);
    await game.open(base, ['--autoplay', '--seed', String(opt.seed), '--level', String(opt.level)]);
    const times = [];
    const steps = [];
    let quit = false;
    while (!quit && times.length < opt.maxFrames) {
      // 60 frames an evaluation; the page's own animation frames between them are not timed.
      const r = await b.page.evaluate((n) => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        const px = new Uint8Array(4);
        const t = [];
        const s = [];
        for (let i = 0; i < n; ++i) {
          const t0 = performance.now();
          if (Module.tfStep(1) === 0) return { t, s, quit: true };
          const t1 = performance.now();
          // gl.finish() returns at once in Chromium; a pixel read waits for the GPU
          // process (SwiftShader) to have drawn the frame.
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
          t.push(performance.now() - t0);
          s.push(t1 - t0);
        }
        return { t, s, quit: false };
      }, 60);
      times.push(...r.t);
      steps.push(...r.s);
      quit = r.quit;
    }
    const played = times.slice(60);
    const pageErrors = b.errors.filter((e) => e.startsWith('page error'));
    if (pageErrors.length) throw new Error(pageErrors[0]);
    console.log(`bench-web: browser frames: ${times.length} (${quit ? 'the level ended and the game quit' : `stopped at ${opt.maxFrames}`})`);
    console.log(`bench-web: step_ms_median ${median(steps.slice(60)).toFixed(3)} (browser, the frame's WebAssembly and JavaScript alone, before the GPU process draws it)`);
    console.log(`bench-web: frame_ms_median ${median(played).toFixed(3)} (browser, level ${opt.level} seed ${opt.seed} played by the bot, ${played.length} frames after the first 60, each until drawn)`);
  } finally {
    await b.close();
  }
}

async function main() {
  const opt = parseArgs(process.argv.slice(2));
  await sizes(opt.url, opt.site);
  await firstFrame(opt.url, opt.runs);
  await frameTimes(opt.url, opt);
}

main().catch((e) => {
  console.log(`bench-web: FAIL ${e.message.split('\n')[0]}`);
  process.exit(1);
});
