'use strict';
// Opens map pictures and pages in the system's Chromium from file:// with the network shut
// off, and checks them as a person would use them.
//
//   node map_browser_test.js --modules DIR --shots DIR CHECK FILE [CHECK FILE ...]
//
// CHECK is one of
//   picture  an SVG map: parses, no console error, no request leaves the machine, the
//            screenshot is not blank and shows each route's colour where the route runs;
//   page     an HTML map page: the same (read through the page's hooks, window.railconvMap,
//            since it draws on canvases), its heading on a background, and then search by
//            name and code with the number of matches, a branch found by its name, stations
//            of one name told apart, card, click and zoom;
//   hostile  a picture or page whose names are markup: none of it runs or becomes elements;
//   names    a page: names show on the screen, more of them closer in, a station named only
//            closer in appears when zoomed to, and no two names ever overlap, route names
//            along their lines included;
//   problems a page with the data check's findings: the layer is off at first, switching it on
//            marks them, a mark's card shows its rows, switching it off hides them;
//   outlier  a page with positions outside Japan: the map keeps the network's extent and marks
//            each outlier, which the title line counts and whose card tells where it is;
//   fields   a page beside the CSV and GeoJSON exports of the same file (the .html's name with
//            .csv and .geojson): the page's layer fields are the export's own, in its order, and
//            every station's and route's card shows the export's values for it;
//   japanese a page made with --lang ja: its controls, legend, heading, a station's card and a
//            problem's card in Japanese, and no English on the screen but the data's own.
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
  await page.evaluate(() => window.railconvMapReady);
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

// --- the page ------------------------------------------------------------------------------------
// The page draws on canvases: what is where comes from its own hooks (window.railconvMap),
// what shows from the screenshot.

async function drawn(page) {
  await page.evaluate(
    () =>
      new Promise((done) => {
        const { map } = window.railconvMap;
        map.once('rendercomplete', () => requestAnimationFrame(() => requestAnimationFrame(done)));
        map.render();
      })
  );
}

async function pageView(page) {
  return page.evaluate(() => {
    const { view } = window.railconvMap;
    return view.getCenter().map((v) => v.toFixed(3)).join(',') + ' x' + (1 / view.getResolution()).toFixed(3);
  });
}

async function cardText(page) {
  return page.evaluate(() => {
    const card = document.getElementById('card');
    return card.hidden ? '' : card.innerText;
  });
}

// Points along every drawn route, on the screen, with the colour of its class.
async function pageRouteSamples(page) {
  return page.evaluate(() => {
    const hooks = window.railconvMap;
    return hooks.data.routes
      .map((route, r) => {
        // Points at fractions of the route's length on the screen, as the picture's check takes them.
        const pixels = hooks.routePixels(r);
        const lengths = [0];
        for (let i = 1; i < pixels.length; i++) lengths.push(lengths[i - 1] + Math.hypot(pixels[i][0] - pixels[i - 1][0], pixels[i][1] - pixels[i - 1][1]));
        const total = lengths[lengths.length - 1];
        const points = total > 0 ? [0.2, 0.35, 0.5, 0.65, 0.8].map((f) => {
          const i = lengths.findIndex((l) => l >= f * total);
          const t = (f * total - lengths[i - 1]) / (lengths[i] - lengths[i - 1]);
          return [pixels[i - 1][0] + t * (pixels[i][0] - pixels[i - 1][0]), pixels[i - 1][1] + t * (pixels[i][1] - pixels[i - 1][1])];
        }) : [];
        return { code: route[hooks.columns.routes.code], colour: hooks.data.classes[route[hooks.columns.routes.class]][0], points: points.map(([x, y]) => ({ x, y })) };
      })
      .filter((sample) => sample.points.length > 0);
  });
}

function hexColour(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

async function checkPagePicture(page, name) {
  await drawn(page);
  const png = await screenshot(page, name);
  check(distinctColours(png) > 20, name + ': the screenshot is not blank');
  const samples = await pageRouteSamples(page);
  check(samples.length > 0, name + ': the map draws routes (' + samples.length + ')');
  const missing = [];
  for (const sample of samples) {
    const rgb = hexColour(sample.colour);
    const onScreen = sample.points.filter((p) => p.x >= 0 && p.y >= 0 && p.x < png.width && p.y < png.height);
    const seen = onScreen.filter((p) => colourNear(png, p.x, p.y, rgb, 2)).length;
    if (onScreen.length === 0 || seen * 2 < onScreen.length) missing.push(sample.code + ' ' + sample.colour);
  }
  check(missing.length === 0, name + ': every route shows its colour where it runs' + (missing.length ? ' (not ' + missing.length + ': ' + missing.slice(0, 10).join(', ') + ')' : ''));
  const heading = await page.evaluate(() => {
    const box = document.getElementById('heading').getBoundingClientRect();
    return { background: getComputedStyle(document.getElementById('heading')).backgroundColor, bottom: box.bottom };
  });
  check(/rgba?\(255, 255, 255/.test(heading.background), name + ': the heading stands on a background of its own (' + heading.background + ')');
}

async function checkZoom(page, name) {
  const before = await pageView(page);
  await page.click('#zoomIn');
  const afterButton = await pageView(page);
  check(afterButton !== before, name + ': the + button zooms (' + afterButton + ')');
  await page.mouse.move(800, 500);
  await page.mouse.wheel(0, 400);
  await page.waitForTimeout(400);
  const afterWheel = await pageView(page);
  check(afterWheel !== afterButton, name + ': the wheel zooms (' + afterWheel + ')');
  await page.mouse.move(700, 600);
  await page.mouse.down();
  await page.mouse.move(760, 640, { steps: 5 });
  await page.mouse.up();
  await page.waitForTimeout(100);
  const afterDrag = await pageView(page);
  check(afterDrag !== afterWheel, name + ': dragging pans (' + afterDrag + ')');
  await drawn(page);
  const scaleBefore = await page.evaluate(() => document.getElementById('scaleText').textContent);
  await page.click('#zoomIn');
  await page.click('#zoomIn');
  await page.click('#zoomIn');
  await drawn(page);
  const scaleAfter = await page.evaluate(() => document.getElementById('scaleText').textContent);
  check(scaleAfter !== scaleBefore, name + ': the scale bar follows the zoom (' + scaleBefore + ' -> ' + scaleAfter + ')');
  await page.click('#reset');
  check((await pageView(page)) === before, name + ': the reset button shows the whole network (' + before + ')');
}

// A named station: the first in the ledger whose name no other station or route shares.
async function searchableStation(page) {
  return page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    const names = data.stations.map((s) => s[S.name]).concat(data.routes.map((r) => r[R.name]), data.branches.map((b) => b[2]));
    const index = data.stations.findIndex((s) => s[S.in_ledger] === 1 && !s[S.outlier] && s[S.name].trim() !== '' && names.filter((n) => n === s[S.name]).length === 1);
    return index < 0 ? null : { index, name: data.stations[index][S.name], code: data.stations[index][S.code] };
  });
}

async function searchFor(page, text) {
  await page.fill('#search', text);
  await page.press('#search', 'Enter');
  await drawn(page);
}

async function checkSearch(page, name) {
  const station = await searchableStation(page);
  check(station !== null, name + ': has a station to search for');
  if (!station) return;
  await page.fill('#search', station.name);
  const found = await page.evaluate(() => ({ text: document.getElementById('found').textContent, rows: document.querySelectorAll('#matches li').length }));
  check(found.text === (found.rows === 1 ? '1 match' : found.rows + ' matches'), name + ': the search tells how many match (' + found.text + ', ' + found.rows + ' rows)');
  await searchFor(page, station.name);
  const card = await cardText(page);
  check(card.includes(station.name) && card.includes(station.code), name + ': searching "' + station.name + '" shows its card (' + card.replace(/\s+/g, ' ') + ')');
  const placed = await page.evaluate((index) => ({ at: window.railconvMap.stationPixel(index), k: window.railconvMap.zoom() }), station.index);
  check(placed.k > 1 && Math.abs(placed.at[0] - viewport.width / 2) < 40 && Math.abs(placed.at[1] - viewport.height / 2) < 40,
    name + ': the search zooms to the station (zoom ' + placed.k.toFixed(1) + ', at ' + placed.at.map((v) => v.toFixed(0)).join(',') + ')');
  await page.click('#cardClose');
  // By code: a station's code finds it.
  await searchFor(page, station.code);
  check((await cardText(page)).includes(station.name), name + ': searching code ' + station.code + ' finds "' + station.name + '"');
  await page.click('#cardClose');
  await page.click('#reset');
}

async function checkRouteSearch(page, name) {
  const route = await page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    const names = data.stations.map((s) => s[S.name]).concat(data.routes.map((r) => r[R.name]), data.branches.map((b) => b[2]));
    const r = data.routes.findIndex((route, i) => window.railconvMap.routePixels(i).length > 0 && names.filter((n) => n === route[R.name]).length === 1);
    return r < 0 ? null : { r, name: data.routes[r][R.name], code: data.routes[r][R.code] };
  });
  check(route !== null, name + ': has a route to search for');
  if (!route) return;
  await searchFor(page, route.name);
  const card = await cardText(page);
  const pixels = await page.evaluate((r) => window.railconvMap.routePixels(r), route.r);
  const xs = pixels.map((p) => p[0]);
  const ys = pixels.map((p) => p[1]);
  const x = (Math.min(...xs) + Math.max(...xs)) / 2;
  const y = (Math.min(...ys) + Math.max(...ys)) / 2;
  check(card.includes(route.name) && card.includes(route.code) && Math.abs(x - viewport.width / 2) < 60 && Math.abs(y - viewport.height / 2) < 60,
    name + ': searching route "' + route.name + '" centres it and shows its card (at ' + x.toFixed(0) + ',' + y.toFixed(0) + ')');
  await page.click('#cardClose');
  await page.click('#reset');
}

// A branch merged into its base's track file: its name finds it, the card names its holder.
async function checkBranchSearch(page, name) {
  const branch = await page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    const b = data.branches[0];
    return b ? { name: b[2], code: b[0], holder: data.routes[b[3]][R.name], holderCode: data.routes[b[3]][R.code], file: data.routes[b[3]][R.track_file] } : null;
  });
  if (!branch) return;
  await searchFor(page, branch.name);
  const card = await cardText(page);
  check(card.includes('Branch') && card.includes(branch.code) && card.includes(branch.holder) && card.includes(branch.holderCode) && card.includes(branch.file),
    name + ': searching branch "' + branch.name + '" shows the route that holds it (' + card.replace(/\s+/g, ' ') + ')');
  check((await page.evaluate(() => window.railconvMap.zoom())) > 1, name + ': and zooms to its lines');
  await page.click('#cardClose');
  await page.click('#reset');
}

// Two stations of one name: their rows in the list tell them apart.
async function checkTwinStations(page, name) {
  const twin = await page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    const seen = new Map();
    for (const s of data.stations) {
      if (seen.has(s[S.name])) return s[S.name];
      seen.set(s[S.name], true);
    }
    return null;
  });
  if (!twin) return;
  await page.fill('#search', twin);
  const rows = await page.evaluate(() => Array.from(document.querySelectorAll('#matches li'), (li) => li.textContent));
  const same = rows.filter((row) => row.startsWith(twin));
  check(same.length >= 2 && new Set(same).size === same.length, name + ': stations named "' + twin + '" show as distinct rows (' + same.join(' | ') + ')');
  await page.press('#search', 'Escape');
}

async function clickAndRead(page, x, y) {
  await page.mouse.click(x, y);
  await page.waitForTimeout(350); // a single click waits to be sure it is not a double one
  return cardText(page);
}

async function checkRouteClick(page, name) {
  await drawn(page);
  const target = await page.evaluate(() => {
    const { data, routePixels, columns: { routes: R } } = window.railconvMap;
    // A route's point away from every station and from the other routes' points.
    const stations = data.stations.map((s, i) => window.railconvMap.stationPixel(i));
    const all = data.routes.map((r, i) => routePixels(i));
    for (let r = 0; r < all.length; r++) {
      for (const [x, y] of all[r]) {
        if (x < 20 || y < 80 || x > 1580 || y > 980) continue;
        const clear = stations.every(([sx, sy]) => Math.hypot(sx - x, sy - y) > 12) && all.every((other, o) => o === r || other.every(([ox, oy]) => Math.hypot(ox - x, oy - y) > 12));
        if (clear) return { x, y, code: data.routes[r][R.code], name: data.routes[r][R.name], file: data.routes[r][R.track_file] };
      }
    }
    return null;
  });
  check(target !== null, name + ': a route can be pointed at');
  if (!target) return;
  const card = await clickAndRead(page, target.x, target.y);
  check(card.includes(target.code) && card.includes(target.name) && card.includes(target.file),
    name + ': clicking route ' + target.code + ' shows its code, name and track file (' + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
}

async function checkStationClick(page, name) {
  await drawn(page);
  const target = await page.evaluate(() => {
    const { data, stationPixel, columns: { stations: S } } = window.railconvMap;
    for (let i = 0; i < data.stations.length; i++) {
      if (data.stations[i][S.outlier]) continue;
      const [x, y] = stationPixel(i);
      const alone = data.stations.every((other, j) => j === i || Math.hypot(...stationPixel(j).map((v, k) => v - [x, y][k])) > 10);
      if (alone && x > 20 && y > 80 && x < 1580 && y < 980) return { x, y, code: data.stations[i][S.code], name: data.stations[i][S.name] };
    }
    return null;
  });
  check(target !== null, name + ': a station can be pointed at');
  if (!target) return;
  const card = await clickAndRead(page, target.x, target.y);
  check(card.includes(target.code) && card.includes(target.name),
    name + ': clicking station ' + target.code + ' shows its code and name (' + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
  return card;
}

// --- names and outliers ------------------------------------------------------------------------

// Whether two names' boxes overlap by more than a pixel: on no direction of their sides do
// their shadows stand apart (station names level, route names turned along their lines).
function namesOverlap(a, b) {
  for (const corners of [a.corners, b.corners]) {
    for (let k = 0; k < 2; k++) {
      const [x0, y0] = corners[k];
      const [x1, y1] = corners[k + 1];
      const length = Math.hypot(x1 - x0, y1 - y0);
      if (length === 0) continue;
      const [nx, ny] = [(y0 - y1) / length, (x1 - x0) / length];
      const shadow = (box) => box.corners.map(([x, y]) => x * nx + y * ny);
      const [sa, sb] = [shadow(a), shadow(b)];
      if (Math.min(Math.max(...sa), Math.max(...sb)) - Math.max(Math.min(...sa), Math.min(...sb)) <= 1) return false;
    }
  }
  return true;
}

async function namesOnScreen(page) {
  await drawn(page);
  const boxes = await page.evaluate(() =>
    window.railconvMap.shownNames().filter((b) => b.right > 0 && b.bottom > 0 && b.left < 1600 && b.top < 1000)
  );
  const overlaps = [];
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) if (namesOverlap(boxes[i], boxes[j])) overlaps.push(boxes[i].name + ' / ' + boxes[j].name);
  }
  const stations = boxes.filter((b) => !b.route);
  return { count: stations.length, routes: boxes.length - stations.length, names: stations.map((b) => b.name), overlaps };
}

async function checkNoOverlap(page, name, where) {
  const shown = await namesOnScreen(page);
  check(shown.overlaps.length === 0, name + ': ' + shown.count + ' station names and ' + shown.routes + ' route names ' + where + ', none overlapping' + (shown.overlaps.length ? ' (' + shown.overlaps.slice(0, 5).join('; ') + ')' : ''));
  return shown;
}

async function checkNames(page, name) {
  const whole = await checkNoOverlap(page, name, 'on the whole map');
  check(whole.count > 0, name + ': the whole map names some stations');
  const hidden = await page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    const names = data.stations.map((s) => s[S.name]).concat(data.routes.map((r) => r[R.name]), data.branches.map((b) => b[2]));
    // Placements above level 0 ((0 - -2) * 8 + 7) show only closer in than the whole map.
    const s = data.stations.find((s) => s[S.placement] > 23 && s[S.name].trim() !== '' && names.filter((n) => n === s[S.name]).length === 1);
    return s ? s[S.name] : null;
  });
  if (hidden !== null) {
    check(!whole.names.includes(hidden), name + ': "' + hidden + '" is not named on the whole map');
    await searchFor(page, hidden);
    const close = await checkNoOverlap(page, name, 'zoomed to "' + hidden + '"');
    check(close.names.includes(hidden), name + ': zoomed to it, "' + hidden + '" is named');
    check(close.count >= whole.count / 4, name + ': closer in, names still fill the view (' + close.count + ')');
    await page.click('#cardClose');
  }
  await page.click('#reset');
  let previous = whole.count;
  let grew = false;
  for (let step = 0; step < 6; step++) {
    await page.click('#zoomIn');
    const shown = await checkNoOverlap(page, name, 'at zoom 2^' + (step + 1));
    if (shown.count > 0 && shown.count !== previous) grew = true;
    previous = shown.count;
  }
  check(grew || hidden === null, name + ': zooming in changes which names show');
  await page.click('#reset');
}

async function checkOutliers(page, name) {
  await drawn(page);
  const found = await page.evaluate(() => {
    const hooks = window.railconvMap;
    const markers = hooks.data.outliers.map((o, i) => ({ at: hooks.outlierPixel(i), code: o[1], lon: String(o[3]) }));
    const xs = hooks.data.routes.flatMap((r, i) => hooks.routePixels(i).map((p) => p[0]));
    return { markers, spread: Math.max(...xs) - Math.min(...xs), heading: document.getElementById('counts').textContent };
  });
  check(found.markers.length > 0 && found.markers.every((m) => m.at[0] > 0 && m.at[1] > 0 && m.at[0] < viewport.width && m.at[1] < viewport.height),
    name + ': every outlier is marked on the screen (' + found.markers.length + ')');
  check(found.heading.includes(found.markers.length + (found.markers.length === 1 ? ' outlier' : ' outliers')), name + ': the title line counts them (' + found.heading + ')');
  check(found.spread > viewport.width / 3, name + ": the map keeps the network's extent (routes " + found.spread.toFixed(0) + ' px wide)');
  const png = await screenshot(page, name.replace(/\W/g, '_'));
  const [x, y] = found.markers[0].at;
  check(colourNear(png, x, y, [0xd5, 0x5e, 0x00], 1) && colourNear(png, x, y, [0, 0, 0], 6), name + ': the first outlier is drawn as a ringed dot');
  const card = await clickAndRead(page, x, y);
  check(card.includes('Outlier') && found.markers.some((m) => card.includes(m.code) && card.includes(m.lon)), name + "': the outlier's card tells what and where (" + card.replace(/\s+/g, ' ') + ')');
  await page.click('#cardClose');
}

async function checkProblems(page, name) {
  check(!(await page.evaluate(() => window.railconvMap.problemsShown())), name + ': the problems layer is off at first');
  await page.click('#showProblems');
  await drawn(page);
  check(await page.evaluate(() => window.railconvMap.problemsShown()), name + ': switched on, the layer shows');
  const target = await page.evaluate(() => {
    const { data, problemPixel } = window.railconvMap;
    const i = data.problems.items.findIndex((item) => item[1] !== null);
    return i < 0 ? null : { at: problemPixel(i), rows: data.problems.items[i][3], text: data.problems.items[i][4] };
  });
  check(target !== null, name + ': a problem mark can be pointed at');
  if (target) {
    const png = await screenshot(page, name.replace(/\W/g, '_') + '_problems');
    check(colourNear(png, target.at[0], target.at[1], [0xf0, 0xe4, 0x42], 2), name + ': the mark shows where the finding is');
    await page.click('#reset');
    await drawn(page);
    const at = await page.evaluate(() => {
      const { data, problemPixel } = window.railconvMap;
      return problemPixel(data.problems.items.findIndex((item) => item[1] !== null));
    });
    const card = await clickAndRead(page, at[0], at[1]);
    check(card.includes('Problem'), name + ': its card shows what was found (' + card.replace(/\s+/g, ' ') + ')');
    await page.click('#cardClose');
  }
  await page.click('#showProblems');
  check(!(await page.evaluate(() => window.railconvMap.problemsShown())), name + ': switched off, the marks are gone');
}

// --- the page in Japanese -------------------------------------------------------------------------

// Every text a person reads on the page: what the screen shows, the drawn furniture and the
// controls' placeholder and tooltips.
async function textsOnScreen(page) {
  return page.evaluate(() => {
    const attributes = Array.from(document.querySelectorAll('[title], [placeholder], [aria-label]'), (e) =>
      [e.getAttribute('title'), e.getAttribute('placeholder'), e.getAttribute('aria-label')].filter(Boolean).join('\n'));
    const drawn = Array.from(document.querySelectorAll('svg text'), (t) => t.textContent);
    return [document.body.innerText].concat(attributes, drawn).join('\n');
  });
}

// The words left in `text` once the data's own (names, track files, codes, the file's name)
// and the units and names that Japanese writes in Latin letters are taken out.
async function latinLeft(page, text) {
  const own = await page.evaluate(() => {
    const { data, columns: { stations: S, routes: R } } = window.railconvMap;
    return data.routes.flatMap((r) => [r[R.name], r[R.track_file]]).concat(data.stations.map((s) => s[S.name]), [document.querySelector('h1').textContent]);
  });
  let rest = text;
  for (const word of own.concat(['railconv-export --check --json'])) {
    if (word) rest = rest.split(word).join(' ');
  }
  return (rest.match(/[A-Za-z]+/g) || []).filter((word) => !['JR', 'WGS', 'EPSG', 'km', 'm'].includes(word));
}

async function checkJapanese(page, name) {
  await drawn(page);
  const shown = await page.evaluate(() => ({
    placeholder: document.getElementById('search').placeholder,
    zoomIn: document.getElementById('zoomIn').title,
    legend: document.getElementById('legend').innerText,
    counts: document.getElementById('counts').innerText,
    problems: document.getElementById('problemsToggle').innerText,
  }));
  check(shown.placeholder.includes('\u99C5') && shown.zoomIn === '\u62E1\u5927', name + ': the controls are Japanese (' + shown.placeholder + ', ' + shown.zoomIn + ')'); // 駅, 拡大
  check(shown.legend.includes('\u7A2E\u5225') && shown.legend.includes('\u7121\u540D\u99C5'), name + ': the legend is Japanese (' + shown.legend.replace(/\s+/g, ' ') + ')'); // 種別, 無名駅
  check(shown.counts.startsWith('\u99C5 ') && shown.problems.includes('\u554F\u984C'), name + ': the heading and the problems switch are Japanese (' + shown.counts + ', ' + shown.problems + ')'); // 駅, 問題
  const card = await checkStationClick(page, name);
  check(card.includes('\u30B3\u30FC\u30C9') && card.includes('\u4F4D\u7F6E'), name + ': the station card is Japanese (' + card.replace(/\s+/g, ' ') + ')'); // コード, 位置
  const english = await latinLeft(page, await textsOnScreen(page));
  await page.click('#showProblems');
  await page.click('#reset');
  await drawn(page);
  const at = await page.evaluate(() => {
    const { data, problemPixel } = window.railconvMap;
    return problemPixel(data.problems.items.findIndex((item) => item[1] !== null));
  });
  const problemCard = await clickAndRead(page, at[0], at[1]);
  check(problemCard.includes('\u554F\u984C') && problemCard.includes('\u884C'), name + ': a problem card is Japanese (' + problemCard.replace(/\s+/g, ' ') + ')'); // 問題, 行
  english.push(...(await latinLeft(page, await textsOnScreen(page))));
  check(english.length === 0, name + ': no English on the screen but the data\'s own (' + english.join(' ') + ')');
}

// --- hostile names --------------------------------------------------------------------------------

async function checkHostile(page, name, isPage) {
  const found = await page.evaluate(() => ({
    pwned: typeof window.pwned,
    scripts: document.querySelectorAll('script:not([type="application/json"]):not([type="application/octet-stream"])').length,
    images: document.getElementsByTagName('img').length,
    parseError: document.getElementsByTagName('parsererror').length,
    titles: window.railconvMap
      ? window.railconvMap.data.routes
          .map((r) => r[window.railconvMap.columns.routes.name])
          .concat(window.railconvMap.data.stations.map((s) => s[window.railconvMap.columns.stations.name]))
      : Array.from(document.querySelectorAll('#routes .r title, #stations > path > title'), (t) => t.textContent),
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

// --- the card against the export ------------------------------------------------------------

// The card's rows as [term, value].
async function cardRows(page) {
  return page.evaluate(() => {
    const terms = Array.from(document.querySelectorAll('#cardFields dt'), (dt) => dt.textContent);
    return Array.from(document.querySelectorAll('#cardFields dd'), (dd, i) => [terms[i], dd.textContent]);
  });
}

// The page against the exports of the same file beside it (FILE with .csv and .geojson for
// .html): the layer fields the page holds are named as the CSV export's header names each
// layer's fields, in its order, so that every field a card shows is one of the layers' own; and
// each station's and route's card shows the values the GeoJSON export holds for that feature.
async function checkFields(page, name, file) {
  const exported = JSON.parse(fs.readFileSync(file.replace(/\.html$/, '.geojson'), 'utf8'));
  const header = (layer) => fs.readFileSync(path.join(file.replace(/\.html$/, '.csv'), layer + '.csv'), 'utf8').split('\n')[0].split(',');
  const layers = { stations: [], routes: [] };
  for (const feature of exported.features) if (layers[feature.properties.layer]) layers[feature.properties.layer].push(feature.properties);
  const held = await page.evaluate(() => {
    const { data } = window.railconvMap;
    return { fields: data.fields, texts: data.texts, counts: { stations: data.stations.length, routes: data.routes.length } };
  });
  for (const layer of Object.keys(layers)) {
    const names = header(layer);
    const order = held.fields[layer].map((field) => names.indexOf(field));
    check(order.length > 0 && order.every((i, k) => i > 0 && (k === 0 || i > order[k - 1])), // 0: WKT
      name + ': the page names the ' + layer + "' fields as the export does, in its order (" + held.fields[layer].join(', ') + ' of ' + names.join(', ') + ')');
    check(layers[layer].length === held.counts[layer], name + ': the page holds every ' + layer + ' feature of the export (' + held.counts[layer] + ')');
  }
  const say = (key) => held.texts[key];
  const wrong = [];
  const expect = (what, rows, term, shown) => {
    const row = rows.find(([t]) => t === say(term));
    if (!row || !shown(row[1])) wrong.push(what + ' ' + term + ': ' + (row ? row[1] : 'no row'));
  };
  for (const [type, layer] of [['station', 'stations'], ['route', 'routes']]) {
    for (let i = 0; i < layers[layer].length; i++) {
      const properties = layers[layer][i];
      await page.evaluate(([t, k]) => window.railconvMap.showCard(t, k), [type, i]);
      const rows = await cardRows(page);
      const what = type + ' ' + properties.code;
      expect(what, rows, type, (v) => v === properties.name);
      expect(what, rows, 'code', (v) => v === String(properties.code));
      if (type === 'station') expect(what, rows, 'ledger', (v) => v === say(properties.in_ledger ? 'inLedger' : 'notInLedger'));
      else {
        expect(what, rows, 'kind', (v) => v.includes(String(properties.kind)));
        expect(what, rows, 'trackFile', (v) => v === properties.track_file);
      }
    }
  }
  check(wrong.length === 0, name + ": each station's and route's card shows the export's values" + (wrong.length ? ' (not: ' + wrong.slice(0, 5).join('; ') + ')' : ''));
  await page.click('#cardClose');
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
      } else if (kind === 'fields') {
        await checkFields(page, name, file);
      } else if (kind === 'japanese') {
        await checkJapanese(page, name);
      } else {
        if (isPage) await checkPagePicture(page, name.replace(/\W/g, '_'));
        else await checkPicture(page, name.replace(/\W/g, '_'));
        if (kind === 'page') {
          await checkSearch(page, name);
          await checkRouteSearch(page, name);
          await checkBranchSearch(page, name);
          await checkTwinStations(page, name);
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
