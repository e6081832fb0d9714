// The map page: OpenLayers draws the network from the data blocks that the converter wrote,
// on canvases, only what the view shows and at the detail its zoom can show (a spatial index
// over short pieces of line, each simplified to the view's pixel). The names come where the
// converter placed them for each zoom level; the heading, legend, search, card and problems
// layer are the page's own. Bundled by esbuild into one script at build time.
import Feature from 'ol/Feature.js';
import OlMap from 'ol/Map.js';
import View from 'ol/View.js';
import LineString from 'ol/geom/LineString.js';
import { douglasPeucker } from 'ol/geom/flat/simplify.js';
import Point from 'ol/geom/Point.js';
import RenderFeature from 'ol/render/Feature.js';
import { defaults as defaultInteractions } from 'ol/interaction/defaults.js';
import MouseWheelZoom from 'ol/interaction/MouseWheelZoom.js';
import VectorLayer from 'ol/layer/Vector.js';
import VectorImageLayer from 'ol/layer/VectorImage.js';
import ImageLayer from 'ol/layer/Image.js';
import ImageCanvasSource from 'ol/source/ImageCanvas.js';
import Projection from 'ol/proj/Projection.js';
import VectorSource from 'ol/source/Vector.js';
import CircleStyle from 'ol/style/Circle.js';
import Fill from 'ol/style/Fill.js';
import Stroke from 'ol/style/Stroke.js';
import Style from 'ol/style/Style.js';

// Two data blocks, each base64 of a zlib stream of parts (all but the last with its size in
// front). The first, before this script: the data as JSON, the counts, the outline's x and y
// steps (the outline: every route's far-out points and the stations' dots), read at once. The
// second, after it: the gaps and the detail's x and y steps, inflated once the map is first drawn,
// and a route's full detail read from them only when the view first needs it.
async function blockParts(id, count) {
  const block = document.getElementById(id);
  const text = block.textContent;
  block.remove(); // the text is read: the document need not keep it
  const packed = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : bytesOfBase64(text);
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  const reader = { bytes, at: 0 };
  const sizes = [];
  for (let k = 1; k < count; k++) sizes.push(unsignedOf(reader));
  let at = reader.at;
  const parts = sizes.map(function (size) {
    const part = { bytes, at, end: at + size };
    at += size;
    return part;
  });
  parts.push({ bytes, at, end: bytes.length });
  return parts;
}

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function loadData() {
  const [json, counts, outlineXs, outlineYs] = await blockParts('mapData', 4);
  const data = JSON.parse(new TextDecoder().decode(json.bytes.subarray(json.at, json.end)));
  return { data, geometry: readGeometry(data, counts, outlineXs, outlineYs) };
}

// The detail's block, once the document holds it.
function loadDetail() {
  const parsed = document.readyState === 'loading' ? new Promise((done) => document.addEventListener('DOMContentLoaded', done, { once: true })) : Promise.resolve();
  return parsed.then(() => blockParts('mapDetail', 3)).then(([gaps, xs, ys]) => ({ gaps, xs, ys }));
}

function unsignedOf(reader) {
  const bytes = reader.bytes;
  let value = 0;
  let scale = 1;
  for (;;) {
    const byte = bytes[reader.at++];
    value += (byte & 0x7f) * scale;
    if (byte < 0x80) return value;
    scale *= 128;
  }
}
function signedOf(reader) {
  const value = unsignedOf(reader);
  return value % 2 === 1 ? -(value + 1) / 2 : value / 2;
}

// The points of an outline that draw it farther out: each run's first, then each a number of
// the outline's points on from the one before (0 ends the run).
function farOf(flat, ends, steps) {
  const far = [];
  const farEnds = [];
  let start = 0;
  let s = 0;
  for (const end of ends) {
    let p = start;
    far.push(flat[p], flat[p + 1]);
    for (let step = steps[s++]; step > 0; step = steps[s++]) {
      p += 2 * step;
      far.push(flat[p], flat[p + 1]);
    }
    farEnds.push(far.length);
    start = end;
  }
  return { flat: far, ends: farEnds };
}

// Map pixels with y up, as OpenLayers has them: [x, -y] of the converter's.
function readGeometry(data, counts, xs, ys) {
  const units = data.map.units;
  const unit = 1 / units;
  let ux = 0;
  let uy = 0;
  const outlines = new Array(data.routes.length);
  // Where each route's detail starts in its parts, which come later.
  const at = { gaps: 0, xs: 0, ys: 0 };
  let detail = null;
  for (let r = 0; r < data.routes.length; r++) {
    const runs = [];
    const count = unsignedOf(counts);
    let total = 0;
    const farSteps = [];
    for (let k = 0; k < count; k++) {
      const points = unsignedOf(counts);
      const kept = unsignedOf(counts);
      const far = unsignedOf(counts);
      for (let f = 1; f < far; f++) farSteps.push(unsignedOf(counts));
      farSteps.push(0); // a run's end
      runs.push([points, kept]);
      total += kept;
    }
    const flat = new Float64Array(total * 2);
    const ends = [];
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    let p = 0;
    for (const [, kept] of runs) {
      for (let k = 0; k < kept; k++, p += 2) {
        ux += signedOf(xs);
        uy += signedOf(ys);
        flat[p] = ux * unit;
        flat[p + 1] = -uy * unit;
        box[0] = Math.min(box[0], flat[p]);
        box[1] = Math.min(box[1], flat[p + 1]);
        box[2] = Math.max(box[2], flat[p]);
        box[3] = Math.max(box[3], flat[p + 1]);
      }
      ends.push(p);
    }
    const from = { gaps: at.gaps, xs: at.xs, ys: at.ys };
    at.gaps += unsignedOf(counts);
    at.xs += unsignedOf(counts);
    at.ys += unsignedOf(counts);
    outlines[r] = { flat, ends, box, runs, from, far: farOf(flat, ends, farSteps) };
  }
  const stations = new Array(data.stations.length);
  for (let s = 0; s < stations.length; s++) {
    ux += signedOf(xs);
    uy += signedOf(ys);
    stations[s] = [ux * unit, -uy * unit];
  }

  // Readers of the detail's three parts from a route's offsets in them.
  function readersAt(from) {
    return [
      { bytes: detail.gaps.bytes, at: detail.gaps.at + from.gaps },
      { bytes: detail.xs.bytes, at: detail.xs.at + from.xs },
      { bytes: detail.ys.bytes, at: detail.ys.at + from.ys },
    ];
  }

  // A route's runs with every point: its outline's, and between each two of them the
  // detail's, each a step from the point before.
  const details = new Array(data.routes.length);
  function detailOf(r) {
    if (details[r]) return details[r];
    const outline = outlines[r];
    // Before the detail is read, the outline: within a sixteenth of a pixel of it.
    if (!detail) return outline.ends.map((end, k) => outline.flat.subarray(k ? outline.ends[k - 1] : 0, end));
    const [gaps, dxs, dys] = readersAt(outline.from);
    const runs = [];
    let o = 0;
    for (const [points, kept] of outline.runs) {
      const flat = new Float64Array(points * 2);
      let p = 0;
      for (let k = 0; k < kept; k++) {
        flat[p++] = outline.flat[o];
        flat[p++] = outline.flat[o + 1];
        let x = outline.flat[o] * units;
        let y = -outline.flat[o + 1] * units;
        o += 2;
        if (k + 1 === kept) break;
        for (let g = unsignedOf(gaps); g > 0; g--) {
          x += signedOf(dxs);
          y += signedOf(dys);
          flat[p++] = x * unit;
          flat[p++] = -y * unit;
        }
      }
      runs.push(flat);
    }
    details[r] = runs;
    return runs;
  }

  // A route's detail in pieces that can be read alone: every run's outline steps in groups
  // of `steps`, each piece where its bytes start and the box of its outline, which its
  // points lie within a sixteenth of a pixel of.
  function skipVarint(reader) {
    while (reader.bytes[reader.at++] >= 0x80);
  }
  function piecesOf(r, steps) {
    const outline = outlines[r];
    const [gaps, dxs, dys] = readersAt(outline.from);
    const pieces = [];
    let o = 0;
    for (const [, kept] of outline.runs) {
      for (let k = 0; k + 1 < kept; k += steps) {
        const count = Math.min(steps, kept - 1 - k);
        const piece = { o: o + 2 * k, count, gaps: gaps.at, xs: dxs.at, ys: dys.at, points: count + 1, box: [Infinity, Infinity, -Infinity, -Infinity] };
        for (let q = piece.o; q <= piece.o + 2 * count; q += 2) {
          piece.box[0] = Math.min(piece.box[0], outline.flat[q]);
          piece.box[1] = Math.min(piece.box[1], outline.flat[q + 1]);
          piece.box[2] = Math.max(piece.box[2], outline.flat[q]);
          piece.box[3] = Math.max(piece.box[3], outline.flat[q + 1]);
        }
        for (let step = 0; step < count; step++) {
          const g = unsignedOf(gaps);
          piece.points += g;
          for (let i = 0; i < g; i++) {
            skipVarint(dxs);
            skipVarint(dys);
          }
        }
        pieces.push(piece);
      }
      o += 2 * kept;
    }
    return pieces;
  }
  // A piece's points: its outline's, and between each two of them the detail's.
  // Into `into` when it is given and large enough: a piece read only to be simplified leaves
  // nothing to collect.
  function pointsOf(r, piece, into) {
    const outline = outlines[r];
    const [gaps, dxs, dys] = [piece.gaps, piece.xs, piece.ys].map((at) => ({ bytes: detail.gaps.bytes, at }));
    const flat = into && into.length >= piece.points * 2 ? into : new Float64Array(piece.points * 2);
    let p = 0;
    for (let k = 0, o = piece.o; k <= piece.count; k++, o += 2) {
      flat[p++] = outline.flat[o];
      flat[p++] = outline.flat[o + 1];
      if (k === piece.count) break;
      let x = outline.flat[o] * units;
      let y = -outline.flat[o + 1] * units;
      for (let g = unsignedOf(gaps); g > 0; g--) {
        x += signedOf(dxs);
        y += signedOf(dys);
        flat[p++] = x * unit;
        flat[p++] = -y * unit;
      }
    }
    return flat;
  }
  return {
    outlines,
    stations,
    detailOf,
    piecesOf,
    pointsOf,
    hasDetail: () => detail !== null,
    setDetail(parts) {
      detail = parts;
      details.fill(undefined);
    },
  };
}

// Where each value of a station and a route stands: first the layer fields the data names
// (data.fields, the export's own field names in its order), then the page's own values.
function columnsOf(data) {
  const own = { stations: ['placement', 'outlier'], routes: ['class', 'placement', 'run', 'x', 'y', 'angle'] };
  const columns = {};
  for (const layer of Object.keys(own)) {
    columns[layer] = {};
    data.fields[layer].concat(own[layer]).forEach((name, i) => (columns[layer][name] = i));
  }
  return columns;
}

function main({ data, geometry }) {
  const texts = data.texts;
  const M = data.map;
  const columns = columnsOf(data);
  const stationColumn = columns.stations;
  const routeColumn = columns.routes;
  // A layer field of a station or a route, by the export's name for it.
  function field(layer, values, name) {
    if (!data.fields[layer].includes(name)) throw new Error('the page holds no field ' + name + ' of ' + layer);
    return values[columns[layer][name]];
  }
  const kilometresPerDegree = (6371.0088 * Math.PI) / 180;
  const kilometresPerMapPixel = kilometresPerDegree / M.ppd;

  function say(key, values) {
    let text = texts[key] || key;
    if (values) for (const name of Object.keys(values)) text = text.split('{' + name + '}').join(String(values[name]));
    return text;
  }


  // Map pixels (y down) and positions: the converter's projection.
  function lonLatOf(coordinate) {
    return [M.lon0 + coordinate[0] / (M.east * M.ppd), M.lat0 + coordinate[1] / M.ppd];
  }
  function coordinateOf(lon, lat) {
    return [(lon - M.lon0) * M.east * M.ppd, (lat - M.lat0) * M.ppd];
  }

  // --- styles --------------------------------------------------------------------------

  const lineWidth = 1.6;
  const routeStyles = data.classes.map(function ([colour, dash]) {
    const lineDash = dash ? dash.split(' ').map((v) => Number(v) * lineWidth) : undefined;
    return new Style({ stroke: new Stroke({ color: colour, width: lineWidth, lineCap: 'round', lineJoin: 'round', lineDash }) });
  });
  const selectedRouteStyle = new Style({ stroke: new Stroke({ color: '#1b1f23', width: 6, lineCap: 'round', lineJoin: 'round' }) });

  // --- features ------------------------------------------------------------------------

  // Levels of detail. Far out (zoom below overviewZoom) each route is one render feature of
  // its outline, which keeps the line within half a pixel there, and below zoom 2 of fewer of
  // its points, which the converter chose for that zoom: drawn as they are, with no
  // simplification of their own, a drawing makes little to collect. Closer in the lines come in
  // pieces (pieceSteps steps of the outline and the points between) under a spatial index, so
  // that the view costs only the pieces on the screen, each a render feature of its points
  // simplified (the library's Douglas-Peucker) to half a pixel at the closest zoom of its level
  // (x16, x32, and so on in steps of two to x1024), and every point beyond. A piece is read from
  // the data and built the first time the view comes near it at its level, and the rest of the
  // country stays bytes; the pieces of another level, and past a budget of points the pieces
  // out of the view, are let go, so that the memory follows the screen.
  const overviewZoom = 8;
  const farZoom = 2;
  const pieceSteps = 32;
  const pieceLevels = [16, 32, 64, 128, 256, 512, 1024, Infinity];
  const pieceBudget = 400000;

  // Which of the outline levels a feature belongs to.
  const [farLevel, outlineLevel] = [0, 1]; // the pieces have none
  function outlineFeature(r, flat, ends, level) {
    const feature = new RenderFeature('MultiLineString', flat, ends, 2, {}, undefined);
    feature.r = r;
    feature.level = level;
    return feature;
  }
  const outlineFeatures = [];
  data.routes.forEach(function (route, r) {
    const outline = geometry.outlines[r];
    if (outline.ends.length === 0) return;
    outlineFeatures.push(outlineFeature(r, outline.flat, outline.ends, outlineLevel));
    outlineFeatures.push(outlineFeature(r, outline.far.flat, outline.far.ends, farLevel));
  });

  // Stations, tens of thousands of dots, drawn on a canvas of their own as two paths (named and
  // unnamed) in place of a feature each: far cheaper to draw, and found for a click by distance.
  const shownStations = [];
  data.stations.forEach(function (station, s) {
    if (!station[stationColumn.outlier]) shownStations.push(s); // an outlier is marked, not drawn where it lies
  });

  function dotDiameter(unnamed, resolution) {
    const diameter = Math.min(5, Math.max(1.5, 0.6 / (kilometresPerMapPixel * resolution)));
    return unnamed ? Math.max(4, diameter * 1.6) : diameter;
  }

  // Two canvases in turn, the one shown and the one drawn: a fresh canvas for every drawing
  // would leave megabytes each for the collector. The dots go straight into the canvas's
  // pixels: tens of thousands of arcs cost the canvas far more to fill (some 70 ms a drawing
  // far out) than their few pixels each cost here. A pixel takes the share of it that the
  // disc covers (an edge a pixel wide, from its distance to the centre), laid over what is there.
  const stationCanvases = [document.createElement('canvas'), document.createElement('canvas')];
  let stationImage = null;
  const stationColours = data.station.map((hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)));
  let stationDrawings = 0;
  function drawStations(extent, resolution, pixelRatio, size) {
    const which = stationDrawings++ % 2;
    const canvas = stationCanvases[which];
    const [width, height] = [Math.round(size[0]), Math.round(size[1])];
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    // One buffer for both canvases: putImageData copies it.
    if (!stationImage || stationImage.width !== width || stationImage.height !== height) stationImage = context.createImageData(width, height);
    else stationImage.data.fill(0);
    const image = stationImage;
    const pixels = image.data;
    const scale = pixelRatio / resolution;
    for (const unnamed of [false, true]) {
      const radius = (dotDiameter(unnamed, resolution) * pixelRatio) / 2;
      const [red, green, blue] = stationColours[unnamed ? 1 : 0];
      for (const s of shownStations) {
        if (!data.stations[s][stationColumn.in_ledger] !== unnamed) continue;
        const [x, y] = geometry.stations[s];
        const px = (x - extent[0]) * scale;
        const py = (extent[3] - y) * scale;
        const left = Math.max(0, Math.floor(px - radius));
        const right = Math.min(width - 1, Math.floor(px + radius));
        const top = Math.max(0, Math.floor(py - radius));
        const bottom = Math.min(height - 1, Math.floor(py + radius));
        for (let j = top; j <= bottom; j++) {
          const dy = j + 0.5 - py;
          for (let i = left, k = 4 * (j * width + left); i <= right; i++, k += 4) {
            const dx = i + 0.5 - px;
            const cover = Math.min(1, radius + 0.5 - Math.sqrt(dx * dx + dy * dy));
            if (cover <= 0) continue;
            const under = (pixels[k + 3] / 255) * (1 - cover);
            const alpha = cover + under;
            pixels[k] = (red * cover + pixels[k] * under) / alpha;
            pixels[k + 1] = (green * cover + pixels[k + 1] * under) / alpha;
            pixels[k + 2] = (blue * cover + pixels[k + 2] * under) / alpha;
            pixels[k + 3] = alpha * 255;
          }
        }
      }
    }
    context.putImageData(image, 0, 0);
    drawNames(context, extent, resolution, pixelRatio);
    return canvas;
  }

  // The station whose dot is nearest `coordinate` within `pixels` of it, or -1.
  function stationAt(coordinate, pixels) {
    const resolution = view.getResolution();
    let best = -1;
    let bestDistance = Infinity;
    for (const s of shownStations) {
      const [x, y] = geometry.stations[s];
      const reach = (pixels + dotDiameter(!data.stations[s][stationColumn.in_ledger], resolution) / 2) * resolution;
      const dx = Math.abs(x - coordinate[0]);
      const dy = Math.abs(y - coordinate[1]);
      if (dx > reach || dy > reach) continue;
      const distance = Math.hypot(dx, dy);
      if (distance <= reach && distance < bestDistance) {
        best = s;
        bestDistance = distance;
      }
    }
    return best;
  }

  const outlierFeatures = data.outliers.map(function (outlier, o) {
    const feature = new Feature(new Point([outlier[5], -outlier[6]]));
    feature.o = o;
    return feature;
  });

  // --- names ---------------------------------------------------------------------------
  // The converter placed every name at the first zoom level from which it overlaps no other
  // (levels in half steps of 2); a name shows from its level on, on its side of the dot, a
  // route's name along its line at its middle where it fits. They are drawn on a canvas of
  // their own, as text straight onto it: a label drawn by the library is a canvas of its own,
  // made afresh at every zoom, and tens of thousands of them weigh more than the lines.

  const firstLevel = -2;
  const lastLevel = 23;
  function levelOf(zoom) {
    return Math.max(firstLevel, Math.min(lastLevel, Math.floor(2 * Math.log2(zoom) + 1e-9)));
  }
  function highestPlacement(resolution) {
    return (levelOf(1 / resolution) - firstLevel) * 8 + 7;
  }
  const nameFont = '11px sans-serif';
  const routeNameFont = 'italic ' + nameFont;
  const nameColour = '#1b1f23';
  const routeNameColour = '#3d4750';
  const sides = [
    { textAlign: 'left', textBaseline: 'middle', offsetX: 6.6, offsetY: 0 },
    { textAlign: 'right', textBaseline: 'middle', offsetX: -6.6, offsetY: 0 },
    { textAlign: 'center', textBaseline: 'bottom', offsetX: 0, offsetY: -4 },
    { textAlign: 'center', textBaseline: 'top', offsetX: 0, offsetY: 5 },
    { textAlign: 'center', textBaseline: 'bottom', offsetX: 0, offsetY: -5 },
  ];
  const onLine = 4;

  // Every name as [placement, index, is a route], in the order of their placements: the page
  // adds a level's names the first time the view comes that close.
  const pendingNames = [];
  data.routes.forEach(function (route, r) {
    const placement = route[routeColumn.placement];
    const run = route[routeColumn.run];
    if (placement < 0 || run < 0 || route.length <= routeColumn.angle) return;
    pendingNames.push([placement, r, true]);
  });
  data.stations.forEach(function (station, s) {
    if (station[stationColumn.placement] < 0 || station[stationColumn.outlier]) return;
    pendingNames.push([station[stationColumn.placement], s, false]);
  });
  pendingNames.sort((a, b) => a[0] - b[0]);
  let namesAdded = 0;
  const shownNameList = [];

  // A route's name stands where the converter placed it, at the middle of its line, along it.
  function nameOf([placement, i, isRoute]) {
    if (!isRoute) return { p: placement, t: data.stations[i][stationColumn.name], at: geometry.stations[i], angle: 0 };
    const route = data.routes[i];
    return { p: placement, t: route[routeColumn.name], at: [route[routeColumn.x], -route[routeColumn.y]], angle: route[routeColumn.angle] };
  }

  // The names over the dots, on the dots' canvas: a canvas of their own would hold as much again.
  function drawNames(context, extent, resolution, pixelRatio) {
    context.setTransform(pixelRatio, 0, 0, pixelRatio, 0, 0);
    context.lineJoin = 'round';
    context.lineWidth = 3;
    context.strokeStyle = '#ffffff';
    const highest = highestPlacement(resolution);
    const reach = 200 * resolution;
    for (const name of shownNameList) {
      if (name.p > highest) continue;
      const [x, y] = name.at;
      if (x < extent[0] - reach || x > extent[2] + reach || y < extent[1] - reach || y > extent[3] + reach) continue;
      const side = sides[name.p & 7];
      const route = (name.p & 7) === onLine;
      context.font = route ? routeNameFont : nameFont;
      context.fillStyle = route ? routeNameColour : nameColour;
      context.textAlign = side.textAlign;
      context.textBaseline = side.textBaseline;
      const px = (x - extent[0]) / resolution;
      const py = (extent[3] - y) / resolution;
      if (name.angle) {
        context.save();
        context.translate(px, py);
        context.rotate(name.angle);
        context.strokeText(name.t, side.offsetX, side.offsetY);
        context.fillText(name.t, side.offsetX, side.offsetY);
        context.restore();
      } else {
        context.strokeText(name.t, px + side.offsetX, py + side.offsetY);
        context.fillText(name.t, px + side.offsetX, py + side.offsetY);
      }
    }
  }

  // --- the map -------------------------------------------------------------------------

  const extent = [0, -M.h, M.w, 0];
  const projection = new Projection({ code: 'railconv-map', units: 'pixels', extent });

  // One layer draws the lines of every level: a layer keeps a canvas of the view's size (6 MB
  // at 1600x1000, and as much again shared with the compositor) and its last drawing's
  // instructions, a layer a level kept three. Each feature says its level, and the style
  // passes over those of another zoom. The outline draws every zoom from x2 in until the
  // detail is read, then up to x8.
  let outlineClosest = 0;
  function drawnAt(feature, resolution) {
    if (feature.level === farLevel) return resolution >= 1 / farZoom;
    if (feature.level === outlineLevel) return resolution < 1 / farZoom && resolution >= outlineClosest;
    return resolution < 1 / overviewZoom;
  }
  function routeStyle(feature, resolution) {
    return drawnAt(feature, resolution) ? routeStyles[data.routes[feature.r][routeColumn.class]] : undefined;
  }
  const lineSource = new VectorSource({ features: outlineFeatures, useSpatialIndex: true });
  const routeLayer = new VectorImageLayer({ source: lineSource, style: routeStyle, imageRatio: 1 });
  // Outlines reach within a sixteenth of a pixel of their detail: a route whose box, so
  // widened, misses the view has nothing in it.
  const outlineReach = 0.5 / overviewZoom;
  const routePieces = new Array(data.routes.length);
  const meets = (a, b) => !(a[0] - outlineReach > b[2] || a[2] + outlineReach < b[0] || a[1] - outlineReach > b[3] || a[3] + outlineReach < b[1]);
  let pieceLevel = -1;
  let builtPieces = [];
  let builtPoints = 0;
  const simplified = [];
  let pieceScratch = new Float64Array(0);
  // A piece's line at a level, in single precision: within half a pixel at the closest zoom of its
  // level (the library's own simplification of a line) and a few hundredths for the precision.
  function pieceFeature(r, piece, level) {
    if (pieceScratch.length < piece.points * 2) pieceScratch = new Float64Array(piece.points * 4);
    const points = geometry.pointsOf(r, piece, pieceScratch);
    let flat = points.subarray(0, piece.points * 2);
    if (pieceLevels[level] !== Infinity) {
      const tolerance = 0.5 / pieceLevels[level];
      simplified.length = 0;
      douglasPeucker(points, 0, piece.points * 2, 2, tolerance * tolerance, simplified, 0);
      flat = simplified;
    }
    const feature = new RenderFeature('LineString', Float32Array.from(flat), [flat.length], 2, {}, undefined);
    feature.r = r;
    return feature;
  }
  // The source holds the outlines and of the pieces only these.
  function keepOnly(pieces) {
    lineSource.clear(true);
    lineSource.addFeatures(outlineFeatures.concat(pieces.map((piece) => piece.feature)));
  }
  // Builds every piece near `box` (map pixels, y up) not built before at this level (none for
  // no box: the pieces are let go).
  function buildPiecesNear(box, level) {
    if (level !== pieceLevel) {
      for (const piece of builtPieces) piece.feature = null;
      builtPieces = [];
      builtPoints = 0;
      keepOnly([]);
      pieceLevel = level;
    }
    if (!box) return;
    const batch = [];
    for (let r = 0; r < data.routes.length; r++) {
      if (!meets(geometry.outlines[r].box, box)) continue;
      if (!routePieces[r]) routePieces[r] = geometry.piecesOf(r, pieceSteps);
      for (const piece of routePieces[r]) {
        if (piece.feature || !meets(piece.box, box)) continue;
        piece.feature = pieceFeature(r, piece, level);
        builtPieces.push(piece);
        builtPoints += piece.feature.getFlatCoordinates().length / 2;
        batch.push(piece.feature);
      }
    }
    if (builtPoints > pieceBudget) {
      const kept = builtPieces.filter((piece) => meets(piece.box, box));
      for (const piece of builtPieces) if (!meets(piece.box, box)) piece.feature = null;
      builtPieces = kept;
      builtPoints = kept.reduce((sum, piece) => sum + piece.feature.getFlatCoordinates().length / 2, 0);
      keepOnly(kept);
    } else if (batch.length) lineSource.addFeatures(batch);
  }
  // Station dots and names, on one canvas.
  const nameSource = new ImageCanvasSource({ canvasFunction: drawStations, projection, ratio: 1 });
  const nameLayer = new ImageLayer({ source: nameSource });
  const outlierStyle = [
    new Style({ image: new CircleStyle({ radius: 6.5, fill: new Fill({ color: '#000000' }) }) }),
    new Style({ image: new CircleStyle({ radius: 3.5, fill: new Fill({ color: '#ffffff' }) }) }),
    new Style({ image: new CircleStyle({ radius: 2, fill: new Fill({ color: '#d55e00' }) }) }),
  ];
  const outlierLayer = new VectorLayer({ source: new VectorSource({ features: outlierFeatures }), style: outlierStyle });
  const selectionSource = new VectorSource();
  const selectionLayer = new VectorLayer({ source: selectionSource, style: selectedStyle });

  const view = new View({
    projection,
    center: [M.w / 2, -M.h / 2],
    resolution: 1,
    minResolution: 1 / M.maxZoom,
    maxResolution: 2,
    constrainResolution: false,
    smoothResolutionConstraint: false,
    showFullExtent: true,
  });

  const map = new OlMap({
    target: 'map',
    layers: [routeLayer, outlierLayer, nameLayer, selectionLayer],
    view,
    controls: [],
    // A wheel's notch zooms in a tenth of a second, the drawn map scaled meanwhile and drawn
    // afresh at the new zoom when it ends.
    interactions: defaultInteractions({ altShiftDragRotate: false, pinchRotate: false, mouseWheelZoom: false }).extend([
      new MouseWheelZoom({ duration: 100, timeout: 20 }),
    ]),
    moveTolerance: 4,
  });

  function showWhole() {
    view.fit(extent, { size: map.getSize(), padding: [0, 0, 0, 0] });
  }

  // What the view needs before it draws: the pieces of line closer in, the names of its level.
  function prepareView() {
    const resolution = view.getResolution();
    const size = map.getSize();
    if (resolution >= 1 / overviewZoom && builtPieces.length) buildPiecesNear(null, -1); // farther out the pieces are not drawn
    else if (resolution < 1 / overviewZoom && size && geometry.hasDetail()) {
      const box = view.calculateExtent(size);
      const [width, height] = [box[2] - box[0], box[3] - box[1]];
      const zoom = 1 / resolution;
      buildPiecesNear([box[0] - width / 8, box[1] - height / 8, box[2] + width / 8, box[3] + height / 8], pieceLevels.findIndex((closest) => zoom < closest));
    }
    const highest = highestPlacement(resolution);
    if (namesAdded < pendingNames.length && pendingNames[namesAdded][0] <= highest) {
      while (namesAdded < pendingNames.length && pendingNames[namesAdded][0] <= highest) shownNameList.push(nameOf(pendingNames[namesAdded++]));
      nameSource.changed();
    }
  }
  view.on('change:resolution', prepareView);
  view.on('change:center', prepareView);
  showWhole();
  prepareView();
  window.railconvMap = { map, view };

  // --- graticule and scale bar ---------------------------------------------------------

  const svgNs = 'http://www.w3.org/2000/svg';
  const gridSvg = document.createElementNS(svgNs, 'svg');
  gridSvg.id = 'grid';
  const gridPath = document.createElementNS(svgNs, 'path');
  const gridLabels = document.createElementNS(svgNs, 'g');
  gridSvg.append(gridPath, gridLabels);
  document.getElementById('map').prepend(gridSvg);
  const scale = document.createElement('div');
  scale.id = 'scale';
  const scaleBar = document.createElement('div');
  scaleBar.id = 'scaleBar';
  const scaleText = document.createElement('span');
  scaleText.id = 'scaleText';
  scale.append(scaleText, scaleBar);
  document.body.append(scale);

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
    return say(isLatitude ? (degrees < 0 ? 'south' : 'north') : (degrees < 0 ? 'west' : 'east'), { d: text + '\u00B0' });
  }
  function addGridLabel(x, y, anchor, text) {
    const label = document.createElementNS(svgNs, 'text');
    label.setAttribute('x', x.toFixed(1));
    label.setAttribute('y', y.toFixed(1));
    label.setAttribute('text-anchor', anchor);
    label.textContent = text;
    gridLabels.appendChild(label);
  }

  let lastFrame = '';
  function drawFurniture() {
    const size = map.getSize();
    if (!size) return;
    const [width, height] = size;
    const box = view.calculateExtent(size);
    const resolution = view.getResolution();
    const key = box.join(',') + ',' + width + ',' + height;
    if (key === lastFrame) return;
    lastFrame = key;
    const [west, south] = lonLatOf([box[0], box[1]]);
    const [east, north] = lonLatOf([box[2], box[3]]);
    const step = roundUp125(Math.max(east - west, north - south) / 8);
    let d = '';
    gridLabels.replaceChildren();
    for (let i = Math.ceil(west / step); i * step <= east; i++) {
      const x = (coordinateOf(i * step, 0)[0] - box[0]) / resolution;
      d += 'M' + x.toFixed(1) + ' 0V' + height;
      addGridLabel(x, height - 8, 'middle', degreeLabel(i * step, step, false));
    }
    for (let i = Math.ceil(south / step); i * step <= north; i++) {
      const y = (box[3] - coordinateOf(0, i * step)[1]) / resolution;
      d += 'M0 ' + y.toFixed(1) + 'H' + width;
      if (y > 20 && y < height - 50) addGridLabel(width - 6, y - 3, 'end', degreeLabel(i * step, step, true));
    }
    gridPath.setAttribute('d', d);
    const kilometresPerPixel = kilometresPerMapPixel * resolution;
    const kilometres = roundDown125(kilometresPerPixel * 160);
    scaleBar.style.width = (kilometres / kilometresPerPixel).toFixed(1) + 'px';
    scaleText.textContent = kilometres < 1 ? (kilometres * 1000).toFixed(0) + ' m' : kilometres.toFixed(decimalsFor(kilometres)) + ' km';
  }
  map.on('postrender', drawFurniture);

  // --- selection and the card ----------------------------------------------------------

  let selected = null;
  function selectedStyle(feature) {
    return feature.getGeometry().getType() === 'Point'
      ? new Style({ image: new CircleStyle({ radius: 6, stroke: new Stroke({ color: '#1b1f23', width: 2.5 }) }) })
      : selectedRouteStyle;
  }

  function kindText(kind) {
    return kind === 1 || kind === 2 ? say('jr', { kind }) : String(kind);
  }

  function positionText(coordinate) {
    const [lon, lat] = lonLatOf(coordinate);
    return say('lonLat', { lon: lon.toFixed(5) + '\u00B0', lat: lat.toFixed(5) + '\u00B0' });
  }

  function rowsOf(item) {
    if (item.type === 'station') {
      const station = (name) => field('stations', data.stations[item.i], name);
      return [
        [say('station'), station('name')],
        [say('code'), station('code')],
        [say('ledger'), station('in_ledger') ? say('inLedger') : say('notInLedger')],
        [say('position'), positionText(geometry.stations[item.i])],
      ];
    }
    if (item.type === 'route') {
      const route = (name) => field('routes', data.routes[item.i], name);
      const unnamed = data.classes.length - 1 === data.routes[item.i][routeColumn.class];
      return [
        [say('route'), route('name')],
        [say('code'), route('code')],
        [say('kind'), unnamed ? say('unnamedKind', { kind: kindText(route('kind')) }) : kindText(route('kind'))],
        [say('trackFile'), route('track_file')],
      ];
    }
    if (item.type === 'branch') {
      // A branch is no feature of a layer: the page gathers it from the lines that went into
      // another route's track file, as [code, kind, name, that route, its box].
      const branch = data.branches[item.i];
      const holder = (name) => field('routes', data.routes[branch[3]], name);
      return [
        [say('branch'), branch[2]],
        [say('code'), branch[0]],
        [say('kind'), kindText(branch[1])],
        [say('heldBy'), holder('name') + ' (' + holder('code') + '): ' + say('heldByNote')],
        [say('trackFile'), holder('track_file')],
      ];
    }
    if (item.type === 'outlier') {
      const outlier = data.outliers[item.i];
      return [
        [say('outlier'), outlier[2]],
        [say('of'), say(outlier[0] ? 'stationRow' : 'routeRow', { code: outlier[1] })],
        [say('position'), say('lonLat', { lon: outlier[3] + '\u00B0', lat: outlier[4] + '\u00B0' })],
        [say('mapNote'), say('outlierNote')],
      ];
    }
    const problem = data.problems.items[item.i];
    const check = data.problems.checks[problem[0]];
    const rows = [
      [say('problem'), check[0]],
      [say('where'), problem[3]],
      [say('foundText'), problem[4]],
    ];
    const shown = data.problems.items.filter((other) => other[0] === problem[0]).length;
    if (shown < check[1]) rows.push([say('note'), say('problemsNote', { n: shown, m: check[1] })]);
    return rows;
  }

  const card = document.getElementById('card');
  const cardFields = document.getElementById('cardFields');

  function highlight(item) {
    selectionSource.clear();
    let features = [];
    if (item.type === 'route') features = geometry.detailOf(item.i).map((run) => new Feature(new LineString(run, 'XY')));
    else if (item.type === 'station') features = [new Feature(new Point(geometry.stations[item.i]))];
    selectionSource.addFeatures(features);
  }

  // Built from text nodes only: names are data, never markup.
  function showCard(item) {
    cardFields.replaceChildren();
    for (const [term, value] of rowsOf(item)) {
      const dt = document.createElement('dt');
      dt.textContent = term;
      const dd = document.createElement('dd');
      dd.textContent = value;
      cardFields.append(dt, dd);
    }
    card.hidden = false;
    card.dataset.type = item.type;
    selected = item;
    highlight(item);
  }

  document.getElementById('cardClose').addEventListener('click', function () {
    card.hidden = true;
    selected = null;
    selectionSource.clear();
  });

  function itemAt(pixel) {
    let found = null;
    const order = { problem: 0, outlier: 1, station: 2, route: 3 };
    map.forEachFeatureAtPixel(
      pixel,
      function (feature) {
        let item = null;
        if (feature.o !== undefined) item = { type: 'outlier', i: feature.o };
        else if (feature.q !== undefined) item = { type: 'problem', i: feature.q };
        else if (feature.r !== undefined) item = { type: 'route', i: feature.r };
        if (item && (!found || order[item.type] < order[found.type])) found = item;
      },
      { hitTolerance: 3, layerFilter: (layer) => layer !== nameLayer && layer !== selectionLayer }
    );
    if (!found || found.type === 'route') {
      const s = stationAt(map.getCoordinateFromPixel(pixel), 3);
      if (s >= 0) found = { type: 'station', i: s };
    }
    return found;
  }

  map.on('singleclick', function (event) {
    const item = itemAt(event.pixel);
    if (item) showCard(item);
  });
  map.on('pointermove', function (event) {
    if (event.dragging) return;
    map.getTargetElement().style.cursor = itemAt(event.pixel) ? 'pointer' : '';
  });

  // --- the view's buttons ----------------------------------------------------------------

  function zoomBy(factor) {
    view.setResolution(view.getConstrainedResolution(view.getResolution() / factor));
  }
  document.getElementById('zoomIn').addEventListener('click', () => zoomBy(2));
  document.getElementById('zoomOut').addEventListener('click', () => zoomBy(0.5));
  document.getElementById('reset').addEventListener('click', showWhole);

  // Centres the view on a box of map pixels (y down), zoomed so that it fills most of it.
  function showBox(left, top, right, bottom, closest) {
    const size = map.getSize();
    const resolution = Math.max(
      1 / closest,
      Math.min(view.getResolution(), 1, Math.max((right - left) / (size[0] * 0.7), (bottom - top) / (size[1] * 0.7)))
    );
    view.setCenter([(left + right) / 2, -(top + bottom) / 2]);
    view.setResolution(Math.max(resolution, 1 / M.maxZoom));
  }

  // --- the problems layer ----------------------------------------------------------------

  const problemsToggle = document.getElementById('showProblems');
  let problemsLayer = null;
  if (problemsToggle && data.problems) {
    problemsToggle.checked = false;
    problemsToggle.addEventListener('change', function () {
      if (problemsToggle.checked && !problemsLayer) {
        const features = [];
        data.problems.items.forEach(function (item, i) {
          if (item[1] === null) return;
          const feature = new Feature(new Point([item[1], -item[2]]));
          feature.q = i;
          features.push(feature);
        });
        const mark = [
          new Style({ image: new RegularShapeSquare(6, '#000000') }),
          new Style({ image: new RegularShapeSquare(3.5, '#f0e442') }),
        ];
        problemsLayer = new VectorLayer({ source: new VectorSource({ features }), style: mark });
        map.addLayer(problemsLayer);
      }
      if (problemsLayer) problemsLayer.setVisible(problemsToggle.checked);
    });
  }

  function RegularShapeSquare(half, colour) {
    return new CircleStyle({ radius: half, fill: new Fill({ color: colour }) });
  }

  // --- search --------------------------------------------------------------------------

  const search = document.getElementById('search');
  const matchList = document.getElementById('matches');
  const found = document.getElementById('found');
  const maxMatches = 30;
  let index = null;
  let matches = [];

  // Full-width letters and digits fold to their plain forms, so "jr" finds "ＪＲ".
  function folded(text) {
    return text.normalize('NFKC').toLowerCase();
  }

  function searchIndex() {
    if (!index) {
      index = [];
      data.stations.forEach((s, i) => index.push({ type: 'station', i, name: s[stationColumn.name], key: folded(s[stationColumn.name]), code: s[stationColumn.code] }));
      data.routes.forEach((r, i) => index.push({ type: 'route', i, name: r[routeColumn.name], key: folded(r[routeColumn.name]), code: r[routeColumn.code] }));
      data.branches.forEach((b, i) => index.push({ type: 'branch', i, name: b[2], key: folded(b[2]), code: b[0] }));
    }
    return index;
  }

  function findMatches(query) {
    const key = folded(query.trim());
    if (!key) return [];
    const rank = function (entry) {
      if (entry.key === key || entry.code === key) return 0;
      if (entry.key.startsWith(key) || entry.code.startsWith(key)) return 1;
      return 2;
    };
    const hits = searchIndex().filter((entry) => entry.key.includes(key) || entry.code.startsWith(key));
    hits.sort((a, b) => rank(a) - rank(b) || a.key.length - b.key.length);
    return hits;
  }

  function detailOf(entry) {
    if (entry.type === 'station') {
      const [lon, lat] = lonLatOf(geometry.stations[entry.i]);
      return say('stationRow', { code: entry.code }) + ' \u00B7 ' + lat.toFixed(4) + ', ' + lon.toFixed(4);
    }
    if (entry.type === 'route') return say('routeRow', { code: entry.code });
    return say('branchRow', { code: entry.code, route: data.routes[data.branches[entry.i][3]][routeColumn.name] });
  }

  function showMatches() {
    const all = findMatches(search.value);
    matches = all.slice(0, maxMatches);
    matchList.replaceChildren();
    for (const entry of matches) {
      const item = document.createElement('li');
      item.textContent = entry.name;
      const detail = document.createElement('small');
      detail.textContent = detailOf(entry);
      item.append(detail);
      item.addEventListener('click', () => choose(entry));
      matchList.append(item);
    }
    matchList.hidden = matches.length === 0;
    found.hidden = search.value.trim() === '';
    found.textContent =
      all.length === 0 ? say('noMatch') : all.length === 1 ? say('matchesOne') : all.length > maxMatches ? say('matchesShown', { n: all.length, m: maxMatches }) : say('matchesMany', { n: all.length });
  }

  function boxOfFlats(flats) {
    let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (const flat of flats) {
      for (let p = 0; p < flat.length; p += 2) {
        left = Math.min(left, flat[p]);
        right = Math.max(right, flat[p]);
        top = Math.min(top, -flat[p + 1]);
        bottom = Math.max(bottom, -flat[p + 1]);
      }
    }
    return left <= right ? [left, top, right, bottom] : null;
  }

  function choose(entry) {
    matchList.hidden = true;
    found.hidden = true;
    search.value = entry.name;
    const item = { type: entry.type, i: entry.i };
    if (entry.type === 'station') {
      const [x, y] = geometry.stations[entry.i];
      if (!data.stations[entry.i][stationColumn.outlier]) showBox(x, -y, x, -y, Math.max(1 / view.getResolution(), 16));
    } else {
      // A route whose references matched no link has no line to go to; its card still shows.
      const box = entry.type === 'route' ? boxOfFlats(geometry.detailOf(entry.i)) : data.branches[entry.i].length > 4 ? data.branches[entry.i].slice(4) : null;
      if (box) showBox(box[0], box[1], box[2], box[3], 64);
    }
    showCard(item);
  }

  search.addEventListener('input', showMatches);
  search.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') {
      if (matches.length === 0) showMatches();
      if (matches.length > 0) choose(matches[0]);
    } else if (event.key === 'Escape') {
      matchList.hidden = true;
      found.hidden = true;
    }
  });
  window.railconvMap.selected = () => selected;

  // For the browser tests and the benchmarks: where things are on the screen, and the station
  // names shown with their boxes as drawn.
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = nameFont;
  Object.assign(window.railconvMap, {
    data,
    columns,
    showCard: (type, i) => showCard({ type, i }),
    zoom: () => 1 / view.getResolution(),
    builtPoints: () => builtPoints,
    stationPixel: (s) => map.getPixelFromCoordinate(geometry.stations[s]),
    routePixels(r) {
      const pixels = [];
      for (const flat of geometry.detailOf(r)) for (let p = 0; p < flat.length; p += 2) pixels.push(map.getPixelFromCoordinate([flat[p], flat[p + 1]]));
      return pixels;
    },
    routeCoordinates(r) {
      const coordinates = [];
      for (const flat of geometry.detailOf(r)) for (let p = 0; p < flat.length; p += 2) coordinates.push([flat[p], flat[p + 1]]);
      return coordinates;
    },
    outlierPixel: (o) => map.getPixelFromCoordinate(outlierFeatures[o].getGeometry().getCoordinates()),
    problemPixel: (i) => map.getPixelFromCoordinate([data.problems.items[i][1], -data.problems.items[i][2]]),
    problemsShown: () => Boolean(problemsLayer && problemsLayer.getVisible()),
    // Each shown name with its box on the screen: left, top, right, bottom and its corners
    // (a route's name turned along its line at its middle, as the converter placed it).
    shownNames() {
      const resolution = view.getResolution();
      const size = map.getSize();
      const highest = highestPlacement(resolution);
      const shown = [];
      for (const name of shownNameList) {
        if (name.p > highest) continue;
        const route = (name.p & 7) === onLine;
        measure.font = route ? routeNameFont : nameFont;
        const corners = nameCorners(name, measure.measureText(name.t).width);
        const xs = corners.map((c) => c[0]);
        const ys = corners.map((c) => c[1]);
        const box = { name: name.t, route, corners, left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) };
        if (box.right < -100 || box.bottom < -20 || box.left > size[0] + 100 || box.top > size[1] + 20) continue;
        shown.push(box);
      }
      return shown;
    },
  });
  // A name's box on the screen as drawn, 12 pixels high, by its corners.
  function nameCorners(name, width) {
    const [x, y] = map.getPixelFromCoordinate(name.at);
    const side = sides[name.p & 7];
    const left = side.textAlign === 'left' ? side.offsetX : side.textAlign === 'right' ? side.offsetX - width : -width / 2;
    const top = side.textBaseline === 'middle' ? -6 : side.textBaseline === 'bottom' ? side.offsetY - 12 : side.offsetY;
    const [c, s] = [Math.cos(name.angle), Math.sin(name.angle)];
    return [[left, top], [left + width, top], [left + width, top + 12], [left, top + 12]].map(([u, v]) => [x + u * c - v * s, y + u * s + v * c]);
  }
  // When the map was first drawn whole, for a benchmark or a test to read; then the detail
  // is read, and the page is ready.
  return new Promise(function (drawn) {
    map.once('rendercomplete', function () {
      map.__drawn = performance.now();
      setTimeout(drawn, 0);
    });
  })
    .then(loadDetail)
    .then(function (parts) {
      geometry.setDetail(parts);
      outlineClosest = 1 / overviewZoom;
      routeLayer.changed();
      prepareView();
    });

}

// Ready when the map is set up: tests and benchmarks wait for it.
window.railconvMapReady = loadData().then(main);
