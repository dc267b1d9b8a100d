'use strict';
// Prints the colour figures of the web test for two PNG frames of the same size:
//   node tools/web/compare_frames.js A.png B.png
// (A minus B), over the 3D view of the main menu and over the whole frame.
const fs = require('fs');
const { decodePng } = require('./png');
const pixels = require('./pixels');
const { TOLERANCE } = require('./web_test_tolerance');

const [a, b] = process.argv.slice(2);
if (!a || !b) {
  console.error('usage: node tools/web/compare_frames.js A.png B.png');
  process.exit(2);
}
const ia = decodePng(fs.readFileSync(a), a);
const ib = decodePng(fs.readFileSync(b), b);
for (const [name, region] of [['3D view', pixels.VIEW_3D], ['whole frame', pixels.WHOLE]]) {
  const c = pixels.compare(pixels.stats(ia, region), pixels.stats(ib, region), TOLERANCE);
  console.log(`${name}: ${c.ok ? 'within' : 'OUTSIDE'} tolerance: ${c.line.replace(/web/g, 'A').replace(/desktop/g, 'B')}`);
}
