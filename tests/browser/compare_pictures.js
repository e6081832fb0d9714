'use strict';
// Whether two PNG pictures show the same thing: same size, and at most a small share of
// pixels apart by more than a little (font smoothing may differ between runs).
//
//   node compare_pictures.js MODULES_DIR EXPECTED.png ACTUAL.png
const path = require('path');
const fs = require('fs');

const [modulesDir, expectedFile, actualFile] = process.argv.slice(2);
const { PNG } = require(path.join(path.resolve(modulesDir), 'node_modules', 'pngjs'));
const expected = PNG.sync.read(fs.readFileSync(expectedFile));
const actual = PNG.sync.read(fs.readFileSync(actualFile));
if (expected.width !== actual.width || expected.height !== actual.height) {
  console.log(`FAIL sizes differ: ${expected.width}x${expected.height} and ${actual.width}x${actual.height}`);
  process.exit(1);
}
let differing = 0;
for (let i = 0; i < expected.data.length; i += 4) {
  let distance = 0;
  for (let c = 0; c < 3; c++) distance += Math.abs(expected.data[i + c] - actual.data[i + c]);
  if (distance > 48) differing++;
}
const share = differing / (expected.width * expected.height);
const allowed = 0.002;
console.log(`${(share * 100).toFixed(3)}% of the pixels differ (at most ${allowed * 100}%)`);
process.exit(share <= allowed ? 0 : 1);
