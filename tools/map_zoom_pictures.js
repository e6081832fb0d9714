'use strict';
// Photographs a map page at several zooms around its busiest junction (the station with the
// most line points near it), for docs/: each screenshot 1600x1000, halved to 800x500 to keep
// the files small, written as PREFIX-xZOOM.png.
//
//   node tools/map_zoom_pictures.js MODULES_DIR PAGE PREFIX ZOOM...
const path = require('path');
const { pathToFileURL } = require('url');

const [modulesDir, file, prefix, ...zooms] = process.argv.slice(2);
const { chromium } = require(path.join(path.resolve(modulesDir), 'node_modules', 'playwright-core'));
const { PNG } = require(path.join(path.resolve(modulesDir), 'node_modules', 'pngjs'));
const fs = require('fs');

// Each pixel the mean of a 2x2 block.
function halved(bytes) {
  const source = PNG.sync.read(bytes);
  const target = new PNG({ width: source.width >> 1, height: source.height >> 1 });
  for (let y = 0; y < target.height; y++) {
    for (let x = 0; x < target.width; x++) {
      for (let c = 0; c < 4; c++) {
        let sum = 0;
        for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) sum += source.data[((2 * y + dy) * source.width + 2 * x + dx) * 4 + c];
        target.data[(y * target.width + x) * 4 + c] = Math.round(sum / 4);
      }
    }
  }
  return PNG.sync.write(target, { colorType: 2 });
}

async function main() {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    await page.goto(pathToFileURL(path.resolve(file)).href);
    await page.evaluate(() => window.railconvMapReady);
    const centre = await page.evaluate(() => {
      const { data, map, view } = window.railconvMap;
      view.setResolution(1 / 64);
      const near = new Map();
      for (let r = 0; r < data.routes.length; r++) {
        for (const coordinate of window.railconvMap.routeCoordinates(r)) {
          const key = Math.round(coordinate[0] * 4) + ',' + Math.round(coordinate[1] * 4);
          near.set(key, (near.get(key) || 0) + 1);
        }
      }
      let best = null;
      let most = -1;
      for (const [key, count] of near) if (count > most) [best, most] = [key, count];
      return best.split(',').map((v) => Number(v) / 4);
    });
    for (const zoom of zooms) {
      await page.evaluate(
        ([centre, zoom]) =>
          new Promise((done) => {
            const { map, view } = window.railconvMap;
            view.setCenter(centre);
            view.setResolution(1 / zoom);
            map.once('rendercomplete', () => requestAnimationFrame(() => requestAnimationFrame(done)));
          }),
        [centre, Number(zoom)]
      );
      fs.writeFileSync(prefix + '-x' + zoom + '.png', halved(await page.screenshot()));
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
