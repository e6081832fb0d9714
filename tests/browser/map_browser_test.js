'use strict';
// Opens map pictures and pages in the system's Chromium from file:// with the network shut
// off, and checks them as a person would use them.
//
//   node map_browser_test.js --modules DIR --shots DIR CHECK FILE [CHECK FILE ...]
//
// CHECK is one of
//   picture  an SVG map: parses, no console error, no request leaves the machine, the
//            screenshot is not blank and shows each route's colour where the route runs;
//   page     an HTML map page: the same, and then search, card, click and zoom;
//   hostile  a picture or page whose names are markup: none of it runs or becomes elements;
//   names    a page: names show on the screen, more of them closer in, a station named only
//            closer in appears when zoomed to, and no two names ever overlap;
//   problems a page with the data check's findings: the layer is off at first, switching it on
//            marks them, a mark's card shows its rows, switching it off hides them;
//   outlier  a page with positions outside Japan: the map keeps the network's extent and marks
//            each outlier, which the title line counts and whose card tells where it is.
// DIR holds the node_modules installed by `npm ci`. Exit status 0 when every check passed.

const path = require('path');
const fs = require('fs');
const { pathToFileURL } = require('url');

const options = { checks: [] };
for (let i = 2; i < process.argv.length; i++) {
  const argument = process.argv[i];
  if (argument === '--modules') options.modules = process.argv[++i];
  else if (argument === '--shots') options.shots = process.argv[++i];
  else options.checks.push({ kind: argument, file: path.resolve(process.argv[++i]) });
}
const modules = path.join(path.resolve(options.modules), 'node_modules');
const { chromium } = require(path.join(modules, 'playwright-core'));
const { PNG } = require(path.join(modules, 'pngjs'));

const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const viewport = { width: 1600, height: 1000 };
let failures = 0;

function check(condition, what) {
  if (condition) {
    console.log('  ok   ' + what);
  } else {
    console.log('  FAIL ' + what);
    failures++;
  }
}

// --- loading with the network shut off ----------------------------------------------------

async function openOffline(browser, file) {
  const context = await browser.newContext({ viewport, offline: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('failed request: ' + request.url()));
  // Every request is answered here: the page's own file goes through, anything else is a
  // failure of the page, which must fetch nothing.
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url === pathToFileURL(file).href) return route.continue();
    problems.push('request for ' + url);
    return route.abort('blockedbyclient');
  });
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return { context, page, problems };
}

function reportProblems(problems, what) {
  check(problems.length === 0, what + ': no console error, page error or request' + (problems.length ? ' (' + problems.join('; ') + ')' : ''));
}

// --- pixels ---------------------------------------------------------------------------------

async function screenshot(page, name) {
  const bytes = await page.screenshot();
  if (options.shots) fs.writeFileSync(path.join(options.shots, name + '.png'), bytes);
  return PNG.sync.read(bytes);
}

function pixelAt(png, x, y) {
  const i = (png.width * y + x) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

function distinctColours(png) {
  const seen = new Set();
  for (let y = 0; y < png.height; y += 3) {
    for (let x = 0; x < png.width; x += 3) seen.add(pixelAt(png, x, y).join(','));
  }
  return seen.size;
}

function parseColour(css) {
  const match = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(css);
  return match ? [Number(match[1]), Number(match[2]), Number(match[3])] : null;
}

// True when a pixel within `radius` of (x, y) has nearly the colour `rgb`: anti-aliasing
// blends a thin line's edge with the background, its middle stays close to the colour.
function colourNear(png, x, y, rgb, radius) {
  for (let dy = -radius; dy <= radius; dy++) {
    for (let dx = -radius; dx <= radius; dx++) {
      const px = Math.round(x) + dx;
      const py = Math.round(y) + dy;
      if (px < 0 || py < 0 || px >= png.width || py >= png.height) continue;
      const p = pixelAt(png, px, py);
      if (Math.abs(p[0] - rgb[0]) + Math.abs(p[1] - rgb[1]) + Math.abs(p[2] - rgb[2]) <= 60) return true;
    }
  }
  return false;
}

// Points along every route drawn on the map, in viewport pixels, with the route's colour.
async function routeSamples(page) {
  return page.evaluate(() => {
    const samples = [];
    for (const route of document.querySelectorAll('#routes .r[d^="M"]')) {
      const matrix = route.getScreenCTM();
      const length = route.getTotalLength();
      const points = [];
      for (const fraction of [0.2, 0.35, 0.5, 0.65, 0.8]) {
        const p = route.getPointAtLength(length * fraction).matrixTransform(matrix);
        points.push({ x: p.x, y: p.y });
      }
      samples.push({ code: route.dataset.code, colour: getComputedStyle(route).stroke, points });
    }
    return samples;
  });
}

async function checkPicture(page, name) {
  const png = await screenshot(page, name);
  check(distinctColours(png) > 20, name + ': the screenshot is not blank');
  const samples = await routeSamples(page);
  check(samples.length > 0, name + ': the map draws routes (' + samples.length + ')');
  const missing = [];
  for (const sample of samples) {
    const rgb = parseColour(sample.colour);
    const onScreen = sample.points.filter((p) => p.x >= 0 && p.y >= 0 && p.x < png.width && p.y < png.height);
    const seen = onScreen.filter((p) => colourNear(png, p.x, p.y, rgb, 2)).length;
    // Stations, crossings and the overlays may cover a point; most of a route must show.
    if (!rgb || onScreen.length === 0 || seen * 2 < onScreen.length) missing.push(sample.code + ' ' + sample.colour);
  }
  check(missing.length === 0, name + ': every route shows its colour where it runs' + (missing.length ? ' (not ' + missing.length + ': ' + missing.slice(0, 10).join(', ') + ')' : ''));
}

// --- the page's controls -----------------------------------------------------------------------

async function viewTransform(page) {
  return page.evaluate(() => document.getElementById('view').getAttribute('transform') || '');
}

async function cardText(page) {
  return page.evaluate(() => {
    const card = document.getElementById('card');
    return card.hidden ? '' : card.innerText;
  });
}

async function checkZoom(page, name) {
  const before = await viewTransform(page);
  await page.click('#zoomIn');
  const afterButton = await viewTransform(page);
  check(afterButton !== before, name + ': the + button zooms (' + afterButton + ')');
  await page.mouse.move(800, 500);
  await page.mouse.wheel(0, 400);
  const afterWheel = await viewTransform(page);
  check(afterWheel !== afterButton, name + ': the wheel zooms (' + afterWheel + ')');
  await page.mouse.move(700, 600);
  await page.mouse.down();
  await page.mouse.move(760, 640, { steps: 5 });
  await page.mouse.up();
  const afterDrag = await viewTransform(page);
  check(afterDrag !== afterWheel, name + ': dragging pans (' + afterDrag + ')');
  const scaleBefore = await page.evaluate(() => document.getElementById('scaleText').textContent);
  await page.click('#zoomIn');
  await page.click('#zoomIn');
  await page.click('#zoomIn');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const scaleAfter = await page.evaluate(() => document.getElementById('scaleText').textContent);
  check(scaleAfter !== scaleBefore, name + ': the scale bar follows the zoom (' + scaleBefore + ' -> ' + scaleAfter + ')');
  await page.click('#reset');
  check((await viewTransform(page)) === 'translate(0 0) scale(1)', name + ': the reset button shows the whole network');
}

// A named station: the first one in the ledger whose name no other station or route shares.
async function searchableStation(page) {
  return page.evaluate(() => {
    const names = Array.from(document.querySelectorAll('#stations > path, #routes .r'), (e) => e.querySelector('title').textContent);
    const stations = Array.from(document.querySelectorAll('#stations > path'));
    const codes = JSON.parse(document.getElementById('stationCodes').textContent);
    const index = stations.findIndex((e) => {
      const name = e.querySelector('title').textContent;
      return !e.classList.contains('u') && name.trim() !== '' && names.filter((n) => n === name).length === 1;
    });
    return index < 0 ? null : { index, name: stations[index].querySelector('title').textContent, code: codes[index] };
  });
}

async function checkSearch(page, name) {
  const station = await searchableStation(page);
  check(station !== null, name + ': has a station to search for');
  if (!station) return;
  await page.fill('#search', station.name);
  await page.press('#search', 'Enter');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
  const card = await cardText(page);
  check(card.includes(station.name) && card.includes(station.code), name + ': searching "' + station.name + '" shows its card (' + card.replace(/\s+/g, ' ') + ')');
  const placed = await page.evaluate((index) => {
    const element = document.querySelectorAll('#stations > path')[index];
    const box = element.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, k: Number(/scale\(([^)]+)\)/.exec(document.getElementById('view').getAttribute('transform'))[1]) };
  }, station.index);
  check(placed.k > 1 && Math.abs(placed.x - viewport.width / 2) < 40 && Math.abs(placed.y - viewport.height / 2) < 40,
    name + ': the search zooms to the station (zoom ' + placed.k.toFixed(1) + ', at ' + placed.x.toFixed(0) + ',' + placed.y.toFixed(0) + ')');
  await page.click('#cardClose');
  await page.click('#reset');
}

async function checkRouteSearch(page, name) {
  const route = await page.evaluate(() => {
    const names = Array.from(document.querySelectorAll('#stations > path, #routes .r'), (e) => e.querySelector('title').textContent);
    const found = Array.from(document.querySelectorAll('#routes .r[d^="M"]')).find((e) => names.filter((n) => n === e.querySelector('title').textContent).length === 1);
    return found ? { name: found.querySelector('title').textContent, code: found.dataset.code } : null;
  });
  check(route !== null, name + ': has a route to search for');
  if (!route) return;
  await page.fill('#search', route.name);
  await page.press('#search', 'Enter');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
  const card = await cardText(page);
  const placed = await page.evaluate((code) => {
    const box = document.querySelector('#routes .r[data-code="' + code + '"]').getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, route.code);
  check(card.includes(route.name) && card.includes(route.code) &&
      Math.abs(placed.x - viewport.width / 2) < 60 && Math.abs(placed.y - viewport.height / 2) < 60,
    name + ': searching route "' + route.name + '" centres it and shows its card (at ' + placed.x.toFixed(0) + ',' + placed.y.toFixed(0) + ')');
  await page.click('#cardClose');
  await page.click('#reset');
}

// A point on a route where the route itself is the topmost element, in viewport pixels.
async function clickableRoutePoint(page) {
  return page.evaluate(() => {
    for (const route of document.querySelectorAll('#routes .r[d^="M"]')) {
      const matrix = route.getScreenCTM();
      const length = route.getTotalLength();
      for (let fraction = 0.1; fraction < 0.95; fraction += 0.05) {
        const p = route.getPointAtLength(length * fraction).matrixTransform(matrix);
        if (document.elementFromPoint(p.x, p.y) === route) {
          return { x: p.x, y: p.y, code: route.dataset.code, name: route.querySelector('title').textContent, file: route.dataset.file };
        }
      }
    }
    return null;
  });
}

async function checkRouteClick(page, name) {
  const target = await clickableRoutePoint(page);
  check(target !== null, name + ': a route can be pointed at');
  if (!target) return;
  await page.mouse.click(target.x, target.y);
  const card = await cardText(page);
  check(card.includes(target.code) && card.includes(target.name) && card.includes(target.file),
    name + ': clicking route ' + target.code + ' shows its code, name and track file (' + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
}

async function checkStationClick(page, name) {
  const target = await page.evaluate(() => {
    const codes = JSON.parse(document.getElementById('stationCodes').textContent);
    const stations = document.querySelectorAll('#stations > path');
    for (let i = 0; i < stations.length; i++) {
      const station = stations[i];
      const box = station.getBoundingClientRect();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      if (document.elementFromPoint(x, y) === station) {
        return { x, y, code: codes[i], name: station.querySelector('title').textContent };
      }
    }
    return null;
  });
  check(target !== null, name + ': a station can be pointed at');
  if (!target) return;
  await page.mouse.click(target.x, target.y);
  const card = await cardText(page);
  check(card.includes(target.code) && card.includes(target.name),
    name + ': clicking station ' + target.code + ' shows its code and name (' + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
}

// --- names and outliers ------------------------------------------------------------------------

async function nextFrames(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The names on the screen and any two of them whose boxes overlap by more than a pixel.
async function namesOnScreen(page) {
  return page.evaluate(({ width, height }) => {
    const boxes = [];
    for (const text of document.querySelectorAll('#names text')) {
      const box = text.getBoundingClientRect();
      if (box.right < 0 || box.bottom < 0 || box.left > width || box.top > height) continue;
      boxes.push({ name: text.textContent, left: box.left, top: box.top, right: box.right, bottom: box.bottom });
    }
    const overlaps = [];
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        const a = boxes[i];
        const b = boxes[j];
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1) {
          overlaps.push(a.name + ' / ' + b.name);
        }
      }
    }
    return { count: boxes.length, names: boxes.map((b) => b.name), overlaps };
  }, viewport);
}

async function checkNoOverlap(page, name, where) {
  const shown = await namesOnScreen(page);
  check(shown.overlaps.length === 0, name + ': ' + shown.count + ' names ' + where + ', none overlapping' + (shown.overlaps.length ? ' (' + shown.overlaps.slice(0, 5).join('; ') + ')' : ''));
  return shown;
}

async function checkNames(page, name) {
  const whole = await checkNoOverlap(page, name, 'on the whole map');
  check(whole.count > 0, name + ': the whole map names some stations or routes');
  // A station whose name shows only closer in: searching it zooms there and names it.
  const hidden = await page.evaluate(() => {
    const data = JSON.parse(document.getElementById('namesData').textContent);
    const stations = document.querySelectorAll('#stations > path');
    const names = Array.from(document.querySelectorAll('#stations > path, #routes .r'), (e) => e.querySelector('title').textContent);
    // Codes above level 0 ((0 - -2) * 8 + 7) show only closer in than the whole map.
    for (let i = 0; i < data.s.length; i++) {
      const title = stations[i].querySelector('title').textContent;
      if (data.s[i] > 23 && title.trim() !== '' && names.filter((n) => n === title).length === 1) return title;
    }
    return null;
  });
  if (hidden !== null) {
    check(!whole.names.includes(hidden), name + ': "' + hidden + '" is not named on the whole map');
    await page.fill('#search', hidden);
    await page.press('#search', 'Enter');
    await nextFrames(page);
    const close = await checkNoOverlap(page, name, 'zoomed to "' + hidden + '"');
    check(close.names.includes(hidden), name + ': zoomed to it, "' + hidden + '" is named');
    check(close.count >= whole.count / 4, name + ': closer in, names still fill the view (' + close.count + ')');
    await page.click('#cardClose');
  }
  // Zooming in step by step from the whole map: at every step no two names overlap.
  await page.click('#reset');
  let previous = whole.count;
  let grew = false;
  for (let step = 0; step < 6; step++) {
    await page.click('#zoomIn');
    await nextFrames(page);
    const shown = await checkNoOverlap(page, name, 'at zoom 2^' + (step + 1));
    if (shown.count > 0 && shown.count !== previous) grew = true;
    previous = shown.count;
  }
  check(grew || hidden === null, name + ': zooming in changes which names show');
  await page.click('#reset');
  await nextFrames(page);
}

async function checkOutliers(page, name) {
  const found = await page.evaluate(() => {
    const markers = Array.from(document.querySelectorAll('#outliers > g'), (g) => {
      const box = g.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2, code: g.dataset.code, lon: g.dataset.lon };
    });
    const routes = Array.from(document.querySelectorAll('#routes .r[d^="M"]'), (r) => r.getBoundingClientRect());
    const heading = document.querySelector('#heading .cnt').textContent;
    return { markers, routes, heading, ppd: Number(document.querySelector('#frame svg').dataset.ppd) };
  });
  check(found.markers.length > 0 && found.markers.every((m) => m.x > 0 && m.y > 0 && m.x < viewport.width && m.y < viewport.height),
    name + ': every outlier is marked on the screen (' + found.markers.length + ')');
  check(found.heading.includes(found.markers.length + (found.markers.length === 1 ? ' outlier' : ' outliers')), name + ': the title line counts them (' + found.heading + ')');
  // The network's extent: a map that reached 0/0 would show Japan a few pixels wide.
  const spread = Math.max(...found.routes.map((r) => r.right)) - Math.min(...found.routes.map((r) => r.left));
  check(spread > viewport.width / 3, name + ': the map keeps the network\'s extent (routes ' + spread.toFixed(0) + ' px wide)');
  // The topmost of the markers at the first one's spot is the one a click reaches.
  const marker = await page.evaluate(({ x, y }) => {
    const g = document.elementFromPoint(x, y).closest('#outliers > g');
    return g ? { x, y, code: g.dataset.code, lon: g.dataset.lon } : { x, y, code: 'none', lon: 'none' };
  }, found.markers[0]);
  await page.mouse.click(marker.x, marker.y);
  const card = await cardText(page);
  check(card.includes('Outlier') && card.includes(marker.code) && card.includes(marker.lon), name + ': the outlier\'s card tells what and where (' + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
}

async function checkProblems(page, name) {
  // A mark is a dot of no length: where it is not drawn, its box sits at 0,0.
  const marksShown = () =>
    page.evaluate(() => Array.from(document.querySelectorAll('#problems > g')).filter((g) => { const box = g.getBoundingClientRect(); return box.x !== 0 || box.y !== 0; }).length);
  check((await marksShown()) === 0, name + ': the problems layer is off at first');
  const placed = await page.evaluate(() => JSON.parse(document.getElementById('problemsData').textContent).items.filter((i) => i[1] !== null).length);
  await page.click('#showProblems');
  await nextFrames(page);
  const shown = await marksShown();
  check(shown > 0 && shown === placed, name + ': switched on, every finding with a place is marked (' + shown + ' of ' + placed + ')');
  const target = await page.evaluate(() => {
    for (const g of document.querySelectorAll('#problems > g')) {
      const box = g.getBoundingClientRect();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      const hit = document.elementFromPoint(x, y);
      if (hit && hit.closest('#problems > g') === g) {
        const item = JSON.parse(document.getElementById('problemsData').textContent).items[Number(g.dataset.i)];
        return { x, y, rows: item[3], text: item[4] };
      }
    }
    return null;
  });
  check(target !== null, name + ': a problem mark can be pointed at');
  if (target) {
    await page.mouse.click(target.x, target.y);
    const card = await cardText(page);
    check(card.includes('Problem') && card.includes(target.rows) && card.includes(target.text), name + ': its card shows the rows and what was found (' + card.replace(/\s+/g, ' ') + ')');
    await page.click('#cardClose');
  }
  await page.click('#showProblems');
  await nextFrames(page);
  check((await marksShown()) === 0, name + ': switched off, the marks are gone');
}

// --- hostile names --------------------------------------------------------------------------------

async function checkHostile(page, name, isPage) {
  const found = await page.evaluate(() => ({
    pwned: typeof window.pwned,
    scripts: document.querySelectorAll('script:not([type="application/json"])').length,
    images: document.getElementsByTagName('img').length,
    parseError: document.getElementsByTagName('parsererror').length,
    titles: Array.from(document.querySelectorAll('#routes .r title, #stations > path > title'), (t) => t.textContent),
  }));
  check(found.pwned === 'undefined', name + ': no script from a name ran');
  check(found.parseError === 0, name + ': the document parses');
  check(found.scripts === (isPage ? 1 : 0) && found.images === 0, name + ': names made no elements (' + found.scripts + ' script, ' + found.images + ' img)');
  check(found.titles.includes('"><script>window.pwned=1</script>'), name + ': a markup name reads back as its text');
  if (!isPage) return;
  await page.fill('#search', '"><script>');
  await page.press('#search', 'Enter');
  const card = await cardText(page);
  check(card.includes('"><script>window.pwned=1</script>') && card.includes('x"></title><script>window.pwned=2</script>.trk'),
    name + ': the card shows the markup name and track file as text');
  await page.fill('#search', '<img');
  await page.press('#search', 'Enter');
  const afterSearch = await page.evaluate(() => ({ pwned: typeof window.pwned, images: document.getElementsByTagName('img').length }));
  check(afterSearch.pwned === 'undefined' && afterSearch.images === 0, name + ': searching and showing markup names runs nothing');
}

// --- main -------------------------------------------------------------------------------------------

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--host-resolver-rules=MAP * ~NOTFOUND', '--no-proxy-server', '--disable-background-networking', '--font-render-hinting=none'],
  });
  try {
    for (const { kind, file } of options.checks) {
      const name = path.basename(file);
      console.log(kind + ' ' + file);
      const { context, page, problems } = await openOffline(browser, file);
      const isPage = file.endsWith('.html');
      if (kind === 'hostile') {
        await checkHostile(page, name, isPage);
      } else if (kind === 'names') {
        await checkNames(page, name);
      } else if (kind === 'problems') {
        await checkProblems(page, name);
      } else if (kind === 'outlier') {
        await checkOutliers(page, name);
      } else {
        await checkPicture(page, name.replace(/\W/g, '_'));
        if (kind === 'page') {
          await checkSearch(page, name);
          await checkRouteSearch(page, name);
          await checkRouteClick(page, name);
          await checkStationClick(page, name);
          await checkZoom(page, name);
        }
      }
      reportProblems(problems, name);
      await context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(failures === 0 ? 'all checks passed' : failures + ' checks failed');
  process.exitCode = failures === 0 ? 0 : 1;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
