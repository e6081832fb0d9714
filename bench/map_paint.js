'use strict';
// Time to first paint of map files in the system's Chromium, opened from file:// with the
// network shut off: for each file, `runs` fresh pages, each timed from the start of its
// navigation to its first contentful paint (the paint timing that Chromium itself records),
// and to the end of its load event, when the whole map is parsed and the page's script has
// run (a page's controls may paint before its map is parsed; the map is on the screen with
// the next frame).
//
//   node map_paint.js MODULES_DIR RUNS FILE...
// Prints one line per file: name, bytes, then the median and slowest of both times in
// milliseconds.

const path = require('path');
const fs = require('fs');
const { pathToFileURL } = require('url');

const [modulesDir, runsText, ...files] = process.argv.slice(2);
const { chromium } = require(path.join(path.resolve(modulesDir), 'node_modules', 'playwright-core'));
const runs = Number(runsText);

async function firstPaint(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1600, height: 1000 }, offline: true });
  const page = await context.newPage();
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 120000 });
  const times = await page.evaluate(
    () =>
      new Promise((done) => {
        const found = () => performance.getEntriesByName('first-contentful-paint')[0];
        const loaded = () => performance.getEntriesByType('navigation')[0].loadEventEnd;
        const report = () => done({ first: found().startTime, map: loaded() });
        if (found()) return report();
        new PerformanceObserver(() => found() && report()).observe({ type: 'paint', buffered: true });
      })
  );
  await context.close();
  return times;
}

async function main() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--host-resolver-rules=MAP * ~NOTFOUND', '--no-proxy-server'],
  });
  try {
    for (const file of files) {
      const first = [];
      const map = [];
      for (let i = 0; i < runs; i++) {
        const times = await firstPaint(browser, path.resolve(file));
        first.push(times.first);
        map.push(times.map);
      }
      const summary = (values) => {
        values.sort((a, b) => a - b);
        return [values[Math.floor(values.length / 2)].toFixed(0), values[values.length - 1].toFixed(0)];
      };
      console.log([path.basename(file), fs.statSync(file).size, ...summary(first), ...summary(map)].join('\t'));
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
