'use strict';
// How map pages answer a user, in the system's Chromium from file:// with the network shut
// off, 1600x1000: for each file, in fresh pages, the time to first paint and until the map
// is drawn, the wheel step (one notch of a mouse wheel at the centre, from the event until
// two frames later or, on a page that says when its map is drawn, until then), continuous
// zoom (a trackpad's small wheel steps every 16 ms for three seconds, in and out, each frame's
// time from the page's frame callbacks), and the renderer's peak resident memory through a
// zoom-and-pan session (VmRSS from /proc, the largest of this browser's renderer processes:
// the page's own).
//
//   node map_frames.js MODULES_DIR RUNS FILE...
// Prints one line per file: name, bytes, first paint ms, map drawn ms, wheel step (to the first
// frame at the new zoom) median and slowest ms, wheel step until drawn afresh median ms,
// continuous zoom p50 and p95 frame ms, peak renderer MB (medians of the runs).

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

const [modulesDir, runsText, ...files] = process.argv.slice(2);
const { chromium } = require(path.join(path.resolve(modulesDir), 'node_modules', 'playwright-core'));
const runs = Number(runsText);

// Every process below this one whose command line says it renders pages.
function rendererPids() {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (error) {
      // gone meanwhile
    }
  }
  const mine = (pid) => {
    for (let p = pid, depth = 0; p > 1 && depth < 20; p = parents.get(p) || 0, depth++) if (p === process.pid) return true;
    return false;
  };
  const pids = [];
  for (const pid of parents.keys()) {
    if (!mine(pid)) continue;
    try {
      if (fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8').includes('--type=renderer')) pids.push(pid);
    } catch (error) {
      // gone meanwhile
    }
  }
  return pids;
}

function residentMegabytes(pid) {
  try {
    const status = fs.readFileSync('/proc/' + pid + '/status', 'utf8');
    const match = /VmRSS:\s+(\d+) kB/.exec(status);
    return match ? Number(match[1]) / 1024 : 0;
  } catch (error) {
    return 0;
  }
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}
const median = (values) => percentile(values, 50);

// In the page: collects frame times from requestAnimationFrame until stopped.
const frameRecorder = () => {
  window.__frames = [];
  let last = null;
  let running = true;
  const tick = (time) => {
    if (last !== null) window.__frames.push(time - last);
    last = time;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__stopFrames = () => {
    running = false;
    return window.__frames;
  };
};

async function settle(page) {
  await page.evaluate(
    () =>
      new Promise((done) => {
        const map = window.railconvMap && window.railconvMap.map;
        let idle = 0;
        const check = () => (++idle > 2 ? done() : requestAnimationFrame(check));
        if (map) {
          map.once('rendercomplete', () => requestAnimationFrame(check));
          map.render();
        } else requestAnimationFrame(check);
      })
  );
}

async function measure(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1600, height: 1000 }, offline: true });
  const page = await context.newPage();
  let peak = 0;
  const sampler = setInterval(() => {
    for (const pid of rendererPids()) peak = Math.max(peak, residentMegabytes(pid));
  }, 50);
  try {
    await page.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 120000 });
    const times = await page.evaluate(
      async () => {
        await window.railconvMapReady;
        return new Promise((done) => {
          const paint = () => performance.getEntriesByName('first-contentful-paint')[0];
          const finish = (drawn) => {
            const wait = () => (paint() ? done({ paint: paint().startTime, drawn }) : setTimeout(wait, 10));
            wait();
          };
          const map = window.railconvMap && window.railconvMap.map;
          if (map) {
            if (map.__drawn) finish(map.__drawn);
            else map.once('rendercomplete', () => finish(performance.now()));
          } else requestAnimationFrame(() => requestAnimationFrame(() => finish(performance.now())));
        });
      }
    );
    await settle(page);
    const centre = { x: 800, y: 500 };
    await page.mouse.move(centre.x, centre.y);

    // Wheel steps: one notch in or out, timed from the event until the map is drawn at its new
    // zoom (on a page that does not say when: two frames later); six in, six out.
    const steps = [];
    for (let i = 0; i < 12; i++) {
      const deltaY = i < 6 ? -100 : 100;
      await page.evaluate(() => {
        window.__wheelAt = null;
        window.__before = window.railconvMap ? window.railconvMap.view.getResolution() : null;
        window.addEventListener('wheel', () => (window.__wheelAt = performance.now()), { once: true, capture: true });
      });
      await page.mouse.wheel(0, deltaY);
      const step = await page.evaluate(
        () =>
          new Promise((done) => {
            const hooks = window.railconvMap;
            // The first frame drawn at another zoom, then the map drawn afresh at the last.
            let shown = null;
            const redrawn = () => done([shown, performance.now() - window.__wheelAt]);
            const zoomed = () => {
              if (hooks.view.getResolution() === window.__before) return requestAnimationFrame(zoomed);
              requestAnimationFrame(() => {
                shown = performance.now() - window.__wheelAt;
                const wait = () => (hooks.view.getAnimating() ? requestAnimationFrame(wait) : hooks.map.once('rendercomplete', redrawn));
                wait();
              });
            };
            const bothFrames = () => requestAnimationFrame(() => requestAnimationFrame(() => { const t = performance.now() - window.__wheelAt; done([t, t]); }));
            const begin = () => (window.__wheelAt === null ? setTimeout(begin, 1) : hooks ? zoomed() : bothFrames());
            begin();
          })
      );
      steps.push(step);
      await settle(page);
    }

    // Continuous zoom: small steps every 16 ms, in for 1.5 s and out for 1.5 s.
    await page.evaluate(frameRecorder);
    for (let i = 0; i < 188; i++) {
      await page.mouse.wheel(0, i < 94 ? -7.3 : 7.3);
      await page.waitForTimeout(16);
    }
    const frames = await page.evaluate(() => window.__stopFrames());
    await settle(page);

    // Pan and zoom about the country, for the memory.
    for (const [dx, dy, wheel] of [
      [300, 0, -300],
      [0, 200, -300],
      [-400, -100, -300],
      [200, 300, 600],
      [-300, 0, -600],
      [0, -300, 900],
    ]) {
      await page.mouse.move(centre.x, centre.y);
      await page.mouse.down();
      await page.mouse.move(centre.x + dx, centre.y + dy, { steps: 10 });
      await page.mouse.up();
      await page.mouse.wheel(0, wheel);
      await settle(page);
    }
    // Close in: to x256 at the busiest spot of the whole view (the most station dots within
    // 20 pixels), drags there, and back out.
    await page.evaluate(() => window.railconvMap && window.railconvMap.view.setResolution(1));
    await settle(page);
    const busiest = await page.evaluate(() => {
      const hooks = window.railconvMap;
      if (!hooks || !hooks.stationPixel) return null;
      const cells = new Map();
      let best = null;
      let most = 0;
      for (let s = 0; s < hooks.data.stations.length; s++) {
        const [x, y] = hooks.stationPixel(s);
        if (!(x > 100 && x < 1500 && y > 100 && y < 900)) continue;
        const key = Math.floor(x / 20) + ',' + Math.floor(y / 20);
        const count = (cells.get(key) || 0) + 1;
        cells.set(key, count);
        if (count > most) [best, most] = [[Math.floor(x / 20) * 20 + 10, Math.floor(y / 20) * 20 + 10], count];
      }
      return best;
    });
    const closest = { x: busiest ? busiest[0] : centre.x, y: busiest ? busiest[1] : centre.y };
    const zoomTo = async (target) => {
      let last = 0;
      for (let i = 0; i < 40; i++) {
        const zoom = await page.evaluate(() => (window.railconvMap ? 1 / window.railconvMap.view.getResolution() : 0));
        if (!zoom || zoom === last || (target > zoom ? zoom >= target / 1.1 : zoom <= target * 1.1)) break;
        last = zoom;
        await page.mouse.wheel(0, target > zoom ? -100 : 100);
        await settle(page);
      }
    };
    await page.mouse.move(closest.x, closest.y);
    for (const target of [16, 64, 256]) {
      await zoomTo(target);
      for (const [dx, dy] of [[400, 0], [0, 300], [-400, 0], [0, -300]]) {
        await page.mouse.move(centre.x, centre.y);
        await page.mouse.down();
        await page.mouse.move(centre.x + dx, centre.y + dy, { steps: 10 });
        await page.mouse.up();
        await settle(page);
      }
      await page.mouse.move(closest.x, closest.y);
    }
    await page.mouse.move(centre.x, centre.y);
    await zoomTo(1);
    return {
      paint: times.paint,
      drawn: times.drawn,
      wheel: steps,
      frames,
      peak,
    };
  } finally {
    clearInterval(sampler);
    await context.close();
  }
}

async function main() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--host-resolver-rules=MAP * ~NOTFOUND', '--no-proxy-server'],
  });
  try {
    for (const file of files) {
      const results = [];
      for (let i = 0; i < runs; i++) results.push(await measure(browser, path.resolve(file)));
      const pick = (f) => median(results.map(f));
      console.log(
        [
          path.basename(file),
          fs.statSync(file).size,
          pick((r) => r.paint).toFixed(0),
          pick((r) => r.drawn).toFixed(0),
          pick((r) => median(r.wheel.map((w) => w[0]))).toFixed(0),
          pick((r) => Math.max(...r.wheel.map((w) => w[0]))).toFixed(0),
          pick((r) => median(r.wheel.map((w) => w[1]))).toFixed(0),
          pick((r) => median(r.frames)).toFixed(1),
          pick((r) => percentile(r.frames, 95)).toFixed(1),
          pick((r) => r.peak).toFixed(0),
        ].join('\t')
      );
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
