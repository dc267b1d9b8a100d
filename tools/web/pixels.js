'use strict';
// Pixel statistics of a frame, to compare the browser's frame with the desktop's:
// the mean and standard deviation of each channel and a coarse colour histogram
// (4 levels a channel: 64 bins) over a region given in fractions of the frame.

const LEVELS = 4;

/// The part of a portrait frame that shows the 3D scene with no menu control over it:
/// under the title, level and best score, above "TAP TO PLAY" (fractions of the frame).
const VIEW_3D = { x0: 0, y0: 0.33, x1: 1, y1: 0.8 };
const WHOLE = { x0: 0, y0: 0, x1: 1, y1: 1 };

function regionPixels(img, region) {
  const x0 = Math.round(region.x0 * img.width);
  const x1 = Math.round(region.x1 * img.width);
  const y0 = Math.round(region.y0 * img.height);
  const y1 = Math.round(region.y1 * img.height);
  return { x0, x1, y0, y1 };
}

/// { mean: [r,g,b], sd: [r,g,b], hist: Float64Array(64) (fractions), count }.
function stats(img, region = WHOLE) {
  const { x0, x1, y0, y1 } = regionPixels(img, region);
  const sum = [0, 0, 0];
  const sq = [0, 0, 0];
  const hist = new Float64Array(LEVELS * LEVELS * LEVELS);
  let count = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * img.width + x) * 4;
      const r = img.rgba[i];
      const g = img.rgba[i + 1];
      const b = img.rgba[i + 2];
      sum[0] += r; sum[1] += g; sum[2] += b;
      sq[0] += r * r; sq[1] += g * g; sq[2] += b * b;
      const q = (v) => Math.min(LEVELS - 1, (v * LEVELS) >> 8);
      hist[(q(r) * LEVELS + q(g)) * LEVELS + q(b)] += 1;
      ++count;
    }
  }
  const mean = sum.map((s) => s / count);
  const sd = sq.map((s, c) => Math.sqrt(Math.max(0, s / count - mean[c] * mean[c])));
  for (let k = 0; k < hist.length; ++k) hist[k] /= count;
  return { mean, sd, hist, count };
}

/// Half the L1 distance of two histograms: the fraction of pixels that would have to
/// change bins (0 the same, 1 nothing in common).
function histDistance(a, b) {
  let d = 0;
  for (let k = 0; k < a.length; ++k) d += Math.abs(a[k] - b[k]);
  return d / 2;
}

/// The differences `web` minus `desk` and whether they are within `tol`
/// ({ mean, sd, hist }); `line` says them in one line, channel by channel.
function compare(web, desk, tol) {
  const dMean = web.mean.map((m, c) => m - desk.mean[c]);
  const dSd = web.sd.map((s, c) => s - desk.sd[c]);
  const dHist = histDistance(web.hist, desk.hist);
  const bad = [];
  const names = ['R', 'G', 'B'];
  dMean.forEach((d, c) => { if (Math.abs(d) > tol.mean) bad.push(`mean ${names[c]} ${d.toFixed(1)}`); });
  dSd.forEach((d, c) => { if (Math.abs(d) > tol.sd) bad.push(`sd ${names[c]} ${d.toFixed(1)}`); });
  if (dHist > tol.hist) bad.push(`histogram ${dHist.toFixed(3)}`);
  const f = (v) => v.map((x) => x.toFixed(1)).join('/');
  const sign = (v) => v.map((x) => (x >= 0 ? '+' : '') + x.toFixed(1)).join('/');
  const line =
    `mean R/G/B web ${f(web.mean)} desktop ${f(desk.mean)} (web-desktop ${sign(dMean)}, tolerance ±${tol.mean}); ` +
    `sd web ${f(web.sd)} desktop ${f(desk.sd)} (${sign(dSd)}, ±${tol.sd}); ` +
    `histogram distance ${dHist.toFixed(3)} (at most ${tol.hist})`;
  return { ok: bad.length === 0, bad, dMean, dSd, dHist, line };
}

/// The fraction of pixels of `region` whose largest channel difference between two
/// frames of the same size is over `threshold`.
function changedFraction(a, b, region = WHOLE, threshold = 24) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  const { x0, x1, y0, y1 } = regionPixels(a, region);
  let changed = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * a.width + x) * 4;
      const d = Math.max(Math.abs(a.rgba[i] - b.rgba[i]), Math.abs(a.rgba[i + 1] - b.rgba[i + 1]),
        Math.abs(a.rgba[i + 2] - b.rgba[i + 2]));
      if (d > threshold) ++changed;
    }
  }
  return changed / Math.max(1, (x1 - x0) * (y1 - y0));
}

/// The horizontal shift in pixels (-maxShift..maxShift) that best lays frame `b` over
/// frame `a` in a band of rows (grey levels, mean absolute difference): the camera
/// follows the runner sideways, so the world in the band moves the other way when the
/// runner moves. { dx, error, still } where `still` is the error at dx 0.
function horizontalShift(a, b, band = { y0: 0.2, y1: 0.5 }, maxShift = 160) {
  const w = a.width;
  const y0 = Math.round(band.y0 * a.height);
  const y1 = Math.round(band.y1 * a.height);
  const grey = (img, y) => {
    const row = new Float32Array(w);
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 4;
      row[x] = 0.299 * img.rgba[i] + 0.587 * img.rgba[i + 1] + 0.114 * img.rgba[i + 2];
    }
    return row;
  };
  const rowsA = [];
  const rowsB = [];
  for (let y = y0; y < y1; y += 2) {
    rowsA.push(grey(a, y));
    rowsB.push(grey(b, y));
  }
  let best = { dx: 0, error: Infinity };
  let still = 0;
  for (let dx = -maxShift; dx <= maxShift; ++dx) {
    let sum = 0;
    let n = 0;
    const x0 = Math.max(0, dx);
    const x1 = Math.min(w, w + dx);
    for (let r = 0; r < rowsA.length; ++r) {
      const ra = rowsA[r];
      const rb = rowsB[r];
      for (let x = x0; x < x1; ++x) sum += Math.abs(rb[x] - ra[x - dx]);
      n += x1 - x0;
    }
    const e = sum / Math.max(1, n);
    if (dx === 0) still = e;
    if (e < best.error) best = { dx, error: e };
  }
  return { ...best, still };
}

module.exports = { horizontalShift, stats, compare, histDistance, changedFraction, VIEW_3D, WHOLE };
