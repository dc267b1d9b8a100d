'use strict';
// How far the browser's main menu may be from the desktop's and still count as the
// same picture (tools/web/README.md has the measurements): per channel, the mean and
// the standard deviation (0-255) over the 3D view, and the histogram distance (the
// fraction of pixels in other bins of a 4x4x4 colour histogram).
const TOLERANCE = { mean: 3, sd: 4, hist: 0.04 };
module.exports = { TOLERANCE };
