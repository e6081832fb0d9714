'use strict';
// Pan and zoom, search and the click card of the map page. The map itself is the inline SVG
// that the converter wrote; this script only moves the view group and redraws what depends
// on the view: the graticule with its labels, and the scale bar.
(function () {
  const svg = document.querySelector('#frame svg');
  const view = document.getElementById('view');
  const width = svg.viewBox.baseVal.width;
  const height = svg.viewBox.baseVal.height;
  const projection = {
    originLon: Number(svg.dataset.originLon),
    originLat: Number(svg.dataset.originLat),
    pixelsPerDegree: Number(svg.dataset.ppd),
    eastScale: Number(svg.dataset.east),
  };
  const kilometresPerDegree = (6371.0088 * Math.PI) / 180;
  const minZoom = 0.5;
  const maxZoom = 4000;
  const state = { x: 0, y: 0, k: 1 };
  let redrawPending = false;

  // --- the view -------------------------------------------------------------------------

  function svgPointOf(clientX, clientY) {
    const matrix = svg.getScreenCTM();
    if (!matrix) return { x: width / 2, y: height / 2 };
    return new DOMPoint(clientX, clientY).matrixTransform(matrix.inverse());
  }

  function setView(x, y, k) {
    state.x = x;
    state.y = y;
    state.k = k;
    view.setAttribute('transform', 'translate(' + x + ' ' + y + ') scale(' + k + ')');
    if (!redrawPending) {
      redrawPending = true;
      requestAnimationFrame(function () {
        redrawPending = false;
        drawGraticule();
        drawScaleBar();
        sizeStationDots();
        drawNames();
      });
    }
  }

  function zoomAround(point, factor) {
    const k = Math.min(maxZoom, Math.max(minZoom, state.k * factor));
    const f = k / state.k;
    setView(point.x - (point.x - state.x) * f, point.y - (point.y - state.y) * f, k);
  }

  // Centres the map on a box of map coordinates, zoomed so that it fills most of the view.
  function showBox(box, closest) {
    const k = Math.min(
      closest,
      Math.max(1, Math.min((width * 0.7) / Math.max(box.width, 1e-6), (height * 0.7) / Math.max(box.height, 1e-6)))
    );
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height / 2;
    setView(width / 2 - cx * k, height / 2 - cy * k, k);
  }

  // --- graticule and scale bar ----------------------------------------------------------

  const svgNs = 'http://www.w3.org/2000/svg';

  function roundUp125(value) {
    const power = Math.pow(10, Math.floor(Math.log10(value)));
    for (const factor of [1, 2, 5, 10]) if (factor * power >= value * (1 - 1e-9)) return factor * power;
    return 10 * power;
  }

  function roundDown125(value) {
    const power = Math.pow(10, Math.floor(Math.log10(value)));
    for (const factor of [5, 2, 1]) if (factor * power <= value * (1 + 1e-9)) return factor * power;
    return power;
  }

  function decimalsFor(step) {
    let decimals = 0;
    while (decimals < 6 && Math.abs(step * 10 ** decimals - Math.round(step * 10 ** decimals)) > 1e-6) decimals++;
    return decimals;
  }

  function degreeLabel(degrees, step, isLatitude) {
    const text = Math.abs(degrees).toFixed(decimalsFor(step));
    if (Number(text) === 0) return text + '\u00B0';
    const hemisphere = isLatitude ? (degrees < 0 ? 'S' : 'N') : degrees < 0 ? 'W' : 'E';
    return text + '\u00B0' + hemisphere;
  }

  function lonAt(mapX) {
    return projection.originLon + mapX / (projection.eastScale * projection.pixelsPerDegree);
  }
  function latAt(mapY) {
    return projection.originLat - mapY / projection.pixelsPerDegree;
  }
  function mapXOf(lon) {
    return (lon - projection.originLon) * projection.eastScale * projection.pixelsPerDegree;
  }
  function mapYOf(lat) {
    return (projection.originLat - lat) * projection.pixelsPerDegree;
  }

  function addLabel(group, x, y, anchor, text) {
    const label = document.createElementNS(svgNs, 'text');
    label.setAttribute('x', x.toFixed(1));
    label.setAttribute('y', y.toFixed(1));
    if (anchor !== 'start') label.setAttribute('text-anchor', anchor);
    label.textContent = text;
    group.appendChild(label);
  }

  function drawGraticule() {
    const left = -state.x / state.k;
    const right = (width - state.x) / state.k;
    const top = -state.y / state.k;
    const bottom = (height - state.y) / state.k;
    const west = lonAt(left);
    const east = lonAt(right);
    const north = latAt(top);
    const south = latAt(bottom);
    const step = roundUp125(Math.max(east - west, north - south) / 8);
    const grid = document.getElementById('grid');
    const labels = document.getElementById('gridLabels');
    labels.replaceChildren();
    let path = '';
    for (let i = Math.ceil(west / step); i * step <= east; i++) {
      const lon = i * step;
      const x = mapXOf(lon);
      path += 'M' + x.toFixed(3) + ' ' + top.toFixed(3) + 'V' + bottom.toFixed(3);
      addLabel(labels, state.x + x * state.k, height - 8, 'middle', degreeLabel(lon, step, false));
    }
    for (let i = Math.ceil(south / step); i * step <= north; i++) {
      const lat = i * step;
      const y = mapYOf(lat);
      path += 'M' + left.toFixed(3) + ' ' + y.toFixed(3) + 'H' + right.toFixed(3);
      const screenY = state.y + y * state.k;
      // The north arrow and the scale bar hold the right edge's corners.
      if (screenY > 80 && screenY < height - 50) addLabel(labels, width - 6, screenY - 3, 'end', degreeLabel(lat, step, true));
    }
    grid.setAttribute('d', path);
  }

  function distanceLabel(kilometres) {
    if (kilometres < 1) return (kilometres * 1000).toFixed(0) + ' m';
    return kilometres.toFixed(decimalsFor(kilometres)) + ' km';
  }

  function drawScaleBar() {
    const kilometresPerPixel = kilometresPerDegree / (projection.pixelsPerDegree * state.k);
    const kilometres = roundDown125(kilometresPerPixel * 160);
    const length = kilometres / kilometresPerPixel;
    const right = width - 16;
    const y = height - 30;
    document
      .getElementById('scaleBar')
      .setAttribute('d', 'M' + (right - length).toFixed(1) + ' ' + (y - 5) + 'v5H' + right + 'v-5');
    const text = document.getElementById('scaleText');
    text.setAttribute('x', (right - length / 2).toFixed(1));
    text.textContent = distanceLabel(kilometres);
  }

  // The same rule as the picture's: dots 600 m wide, between 1.5 and 5 pixels on the screen.
  // Station names keep their size on the screen: the view group scales them with the map.
  const dotStyle = document.getElementById('dotStyle');
  function sizeStationDots() {
    const kilometresPerPixel = kilometresPerDegree / (projection.pixelsPerDegree * state.k);
    const diameter = Math.min(5, Math.max(1.5, 0.6 / kilometresPerPixel));
    const css =
      '#stations path{stroke-width:' + diameter.toFixed(1) + 'px}#stations .u{stroke-width:' + Math.max(4, diameter * 1.6).toFixed(1) + 'px}' +
      '.sl{font-size:' + (11 / state.k).toFixed(4) + 'px}.sl text{stroke-width:' + (3 / state.k).toFixed(4) + 'px}';
    if (dotStyle.textContent !== css) dotStyle.textContent = css;
  }

  // --- names ---------------------------------------------------------------------------
  // The converter placed every name at the first zoom level from which it overlaps no other
  // (levels in half steps of 2, from zoom 0.5); the page shows the names of the current level
  // within a screen of the view, in map coordinates at a size that the view's scale undoes.

  const namesGroup = document.getElementById('names');
  let namesData = null;
  const routeElements = document.getElementById('routes').children;
  const firstLevel = -2;
  const lastLevel = 23;
  const sides = [
    { dx: '0.6em', dy: '0.35em' },
    { anchor: 'end', dx: '-0.6em', dy: '0.35em' },
    { anchor: 'middle', dy: '-0.85em' },
    { anchor: 'middle', dy: '1.55em' },
    { anchor: 'middle', dy: '-0.5em', className: 'rl' },
  ];
  let stationPoints = null;
  let namesShown = null;

  function levelOf(k) {
    return Math.max(firstLevel, Math.min(lastLevel, Math.floor(2 * Math.log2(k) + 1e-9)));
  }

  // Each station's dot, read once from its path ("M x yh0").
  function stationPointsOf() {
    if (!stationPoints) {
      stationPoints = Array.prototype.map.call(stationGroup.children, function (element) {
        const match = /^M(-?[\d.]+) (-?[\d.]+)/.exec(element.getAttribute('d') || '');
        return match ? [Number(match[1]), Number(match[2])] : null;
      });
    }
    return stationPoints;
  }

  function addName(fragment, x, y, code, name) {
    const side = sides[code & 7];
    const text = document.createElementNS(svgNs, 'text');
    text.setAttribute('x', x.toFixed(1));
    text.setAttribute('y', y.toFixed(1));
    if (side.anchor) text.setAttribute('text-anchor', side.anchor);
    if (side.dx) text.setAttribute('dx', side.dx);
    text.setAttribute('dy', side.dy);
    if (side.className) text.setAttribute('class', side.className);
    text.textContent = name;
    fragment.appendChild(text);
  }

  function drawNames() {
    const level = levelOf(state.k);
    const left = -state.x / state.k;
    const top = -state.y / state.k;
    const w = width / state.k;
    const h = height / state.k;
    const shown = namesShown;
    if (shown && shown.level === level && left >= shown.left && top >= shown.top && left + w <= shown.right && top + h <= shown.bottom) return;
    const area = { level: level, left: left - w, top: top - h, right: left + 2 * w, bottom: top + 2 * h };
    if (!namesData) namesData = JSON.parse(document.getElementById('namesData').textContent);
    namesShown = area;
    const highest = (level - firstLevel) * 8 + 7;
    const inside = function (x, y) {
      return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
    };
    const fragment = document.createDocumentFragment();
    const routes = namesData.r;
    for (let i = 0; i * 3 < routes.length; i++) {
      const code = routes[i * 3];
      const x = routes[i * 3 + 1] / 10;
      const y = routes[i * 3 + 2] / 10;
      if (code >= 0 && code <= highest && inside(x, y)) addName(fragment, x, y, code, nameOf(routeElements[i]));
    }
    const points = stationPointsOf();
    const stations = namesData.s;
    for (let i = 0; i < stations.length; i++) {
      const code = stations[i];
      if (code < 0 || code > highest) continue;
      const point = points[i];
      if (point && inside(point[0], point[1])) addName(fragment, point[0], point[1], code, nameOf(stationGroup.children[i]));
    }
    namesGroup.replaceChildren(fragment);
  }

  // --- the problems layer --------------------------------------------------------------
  // What the data check found, drawn the first time the user switches the layer on: a square
  // mark where each finding is, its rows and text in the card.

  const problemsToggle = document.getElementById('showProblems');
  let problemsGroup = null;
  let problems = null;

  function problemsData() {
    if (!problems) problems = JSON.parse(document.getElementById('problemsData').textContent);
    return problems;
  }

  function drawProblems() {
    const fragment = document.createDocumentFragment();
    problemsData().items.forEach(function (item, i) {
      if (item[1] === null) return;
      const mark = document.createElementNS(svgNs, 'g');
      mark.dataset.i = String(i);
      const d = 'M' + item[1] / 10 + ' ' + item[2] / 10 + 'h0';
      for (const className of ['', 'pi']) {
        const path = document.createElementNS(svgNs, 'path');
        path.setAttribute('d', d);
        if (className) path.setAttribute('class', className);
        mark.appendChild(path);
      }
      fragment.appendChild(mark);
    });
    problemsGroup = document.createElementNS(svgNs, 'g');
    problemsGroup.id = 'problems';
    problemsGroup.appendChild(fragment);
    view.appendChild(problemsGroup);
  }

  if (problemsToggle) {
    problemsToggle.checked = false;
    problemsToggle.addEventListener('change', function () {
      if (problemsToggle.checked && !problemsGroup) drawProblems();
      if (problemsGroup) problemsGroup.style.display = problemsToggle.checked ? '' : 'none';
    });
  }

  // --- wheel, drag and buttons ----------------------------------------------------------

  svg.addEventListener(
    'wheel',
    function (event) {
      event.preventDefault();
      const unit = event.deltaMode === 1 ? 33 : event.deltaMode === 2 ? height : 1;
      zoomAround(svgPointOf(event.clientX, event.clientY), Math.exp(-event.deltaY * unit * 0.002));
    },
    { passive: false }
  );

  let drag = null;
  let dragged = false;
  svg.addEventListener('pointerdown', function (event) {
    if (event.button !== 0) return;
    drag = { start: svgPointOf(event.clientX, event.clientY), x: state.x, y: state.y, clientX: event.clientX, clientY: event.clientY };
    dragged = false;
  });
  window.addEventListener('pointermove', function (event) {
    if (!drag) return;
    if (!dragged && Math.hypot(event.clientX - drag.clientX, event.clientY - drag.clientY) < 4) return;
    dragged = true;
    svg.classList.add('dragging');
    const point = svgPointOf(event.clientX, event.clientY);
    setView(drag.x + point.x - drag.start.x, drag.y + point.y - drag.start.y, state.k);
  });
  window.addEventListener('pointerup', function () {
    drag = null;
    svg.classList.remove('dragging');
  });

  function viewCentre() {
    return { x: width / 2, y: height / 2 };
  }
  document.getElementById('zoomIn').addEventListener('click', function () {
    zoomAround(viewCentre(), 2);
  });
  document.getElementById('zoomOut').addEventListener('click', function () {
    zoomAround(viewCentre(), 0.5);
  });
  document.getElementById('reset').addEventListener('click', function () {
    setView(0, 0, 1);
  });

  // --- the card -------------------------------------------------------------------------

  const card = document.getElementById('card');
  const cardFields = document.getElementById('cardFields');
  let selected = null;

  function nameOf(element) {
    const title = element.querySelector('title');
    return title ? title.textContent : '';
  }

  // Stations are bare paths in file order; their codes come beside them as one data block.
  // Read the first time a card or a match needs one, not while the page loads.
  const stationGroup = document.getElementById('stations');
  let stationCode = null;
  function stationCodeOf(element) {
    if (!stationCode) {
      const codes = JSON.parse(document.getElementById('stationCodes').textContent);
      stationCode = new Map();
      Array.prototype.forEach.call(stationGroup.children, function (station, i) {
        stationCode.set(station, codes[i]);
      });
    }
    return stationCode.get(element) || '';
  }

  function isStation(element) {
    return element.parentNode === stationGroup;
  }

  function codeOf(element) {
    return isStation(element) ? stationCodeOf(element) : element.dataset.code;
  }

  function kindText(kind) {
    return kind === '1' || kind === '2' ? kind + ' (JR)' : kind;
  }

  function isOutlier(element) {
    return element.parentNode && element.parentNode.id === 'outliers';
  }

  function rowsOf(element) {
    if (element.parentNode && element.parentNode.id === 'problems') {
      const item = problemsData().items[Number(element.dataset.i)];
      const check = problemsData().checks[item[0]];
      const rows = [
        ['Problem', check[0]],
        ['Where', item[3]],
        ['Found', item[4]],
      ];
      const shown = problemsData().items.filter(function (other) {
        return other[0] === item[0];
      }).length;
      if (shown < check[1]) rows.push(['Note', 'the page marks the first ' + shown + ' of ' + check[1] + '; railconv-export --check --json lists them all']);
      return rows;
    }
    if (isOutlier(element)) {
      return [
        ['Outlier', nameOf(element)],
        ['Of', element.dataset.what + ' ' + element.dataset.code],
        ['Position', element.dataset.lon + '\u00B0, ' + element.dataset.lat + '\u00B0 (longitude, latitude)'],
        ['Map', 'left out of the extent: outside Japan or at 0/0'],
      ];
    }
    return isStation(element)
      ? [
          ['Station', nameOf(element)],
          ['Code', codeOf(element)],
          ['Ledger', element.classList.contains('u') ? 'unnamed station (not in the ledger)' : 'in the ledger'],
        ]
      : [
          ['Route', nameOf(element)],
          ['Code', codeOf(element)],
          ['Kind', kindText(element.dataset.kind) + (element.classList.contains('un') ? ', unnamed route' : '')],
          ['Track file', element.dataset.file],
        ];
  }

  // Built from text nodes only: names are data, never markup.
  function showCard(element) {
    const rows = rowsOf(element);
    cardFields.replaceChildren();
    for (const [term, value] of rows) {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.textContent = value;
      cardFields.append(dt, dd);
    }
    card.hidden = false;
    if (selected) selected.classList.remove('sel');
    selected = element;
    element.classList.add('sel');
  }

  document.getElementById('cardClose').addEventListener('click', function () {
    card.hidden = true;
    if (selected) selected.classList.remove('sel');
    selected = null;
  });

  svg.addEventListener('click', function (event) {
    if (dragged) return;
    const element = event.target.closest('#routes .r, #stations > path, #outliers > g, #problems > g');
    if (element) showCard(element);
  });

  // --- search ---------------------------------------------------------------------------

  const search = document.getElementById('search');
  const matchList = document.getElementById('matches');
  const maxMatches = 30;
  let index = null;
  let matches = [];

  // Full-width letters and digits fold to their plain forms, so "jr" finds "ＪＲ".
  function folded(text) {
    return text.normalize('NFKC').toLowerCase();
  }

  function searchIndex() {
    if (!index) {
      index = Array.from(document.querySelectorAll('#stations > path, #routes .r'), function (element) {
        return { element: element, name: nameOf(element), key: folded(nameOf(element)) };
      });
    }
    return index;
  }

  function findMatches(query) {
    const key = folded(query.trim());
    if (!key) return [];
    const rank = function (entry) {
      return entry.key === key ? 0 : entry.key.startsWith(key) ? 1 : 2;
    };
    const found = searchIndex().filter(function (entry) {
      return entry.key.includes(key);
    });
    found.sort(function (a, b) {
      return rank(a) - rank(b) || a.key.length - b.key.length;
    });
    return found.slice(0, maxMatches);
  }

  function showMatches() {
    matches = findMatches(search.value);
    matchList.replaceChildren();
    for (const entry of matches) {
      const item = document.createElement('li');
      item.textContent = entry.name;
      const detail = document.createElement('small');
      detail.textContent = (isStation(entry.element) ? 'station ' : 'route ') + codeOf(entry.element);
      item.append(detail);
      item.addEventListener('click', function () {
        choose(entry);
      });
      matchList.append(item);
    }
    matchList.hidden = matches.length === 0;
  }

  function choose(entry) {
    matchList.hidden = true;
    search.value = entry.name;
    // A route whose references matched no link has no line to go to; its card still shows.
    if (entry.element.getAttribute('d')) {
      showBox(entry.element.getBBox(), isStation(entry.element) ? Math.max(state.k, 16) : 64);
    }
    showCard(entry.element);
  }

  search.addEventListener('input', showMatches);
  search.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') {
      if (matches.length === 0) showMatches();
      if (matches.length > 0) choose(matches[0]);
    } else if (event.key === 'Escape') {
      matchList.hidden = true;
    }
  });

  drawGraticule();
  drawScaleBar();
})();
