// The chart's markup, rendered from records that the real builder gives for whole passes.
// TALMERON_CHART_RECORD names the program that prints them (ctest sets it).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { execFileSync } = require('node:child_process');

// Loaded as the page loads it: a classic script run against a global object.
const context = {};
vm.runInNewContext(
  fs.readFileSync(path.join(__dirname, '../../src/platform/web/chart.js'), 'utf8'), context);
const { chartSvg, noChartSvg } = context.talmeronChart;

function record(lat, latName, dec, decName) {
  const tool = process.env.TALMERON_CHART_RECORD;
  assert.ok(tool, 'TALMERON_CHART_RECORD must name the chart record program');
  const args = [String(lat), latName, String(dec), decName];
  return JSON.parse(execFileSync(tool, args, { encoding: 'utf8' }));
}

// The plot's frame as chart.js lays it out: 1.2 units a degree from (58, 14) to (490, 230).
const [plotLeft, plotRight, plotTop, plotBottom] = [58, 490, 14, 230];
const zn = (x) => (x - 58) / 1.2;
const alt = (y) => 90 - (y - 14) / 1.2;

// Well-formed markup: every element closed in order, and only the elements a chart uses.
function checkWellFormed(svg) {
  const open = [];
  for (const [, closing, name, selfClosing] of svg.matchAll(/<(\/?)([a-z]+)[^>]*?(\/?)>/g)) {
    assert.ok(['svg', 'title', 'desc', 'rect', 'line', 'text', 'polyline', 'g', 'circle']
      .includes(name), name);
    if (closing) {
      assert.equal(open.pop(), name);
    } else if (!selfClosing) {
      open.push(name);
    }
  }
  assert.deepEqual(open, []);
  assert.doesNotMatch(svg.replace(/<[^>]*>/g, ''), /[<>]/);
}

function polylines(svg) {
  return [...svg.matchAll(/<polyline class="path( below)?"([^>]*?) points="([^"]*)"/g)].map(
    ([, below, attributes, points]) => ({
      below: Boolean(below),
      dashed: attributes.includes('stroke-dasharray'),
      points: points.split(' ').map((pair) => pair.split(',').map(Number)),
    }));
}

// Each mark's kind, its circle's centre, and its label with the box it takes: 8.4 units a
// character of the 14-unit monospace text, 10 above the baseline and 4 below it.
function marks(svg) {
  const mark = new RegExp('<g class="mark" data-kind="([a-z_]+)"><circle cx="([\\d.]+)" ' +
    'cy="([\\d.]+)"[^>]*/><text x="([\\d.]+)" y="([\\d.]+)" text-anchor="([a-z]+)"[^>]*>' +
    '([^<]*)</text></g>', 'g');
  return [...svg.matchAll(mark)].map(([, kind, cx, cy, tx, ty, anchor, label]) => {
    const width = label.length * 8.4;
    const start = Number(tx) - { start: 0, middle: width / 2, end: width }[anchor];
    return { kind, x: Number(cx), y: Number(cy), label, anchorX: Number(tx),
      box: [start, start + width, Number(ty) - 10, Number(ty) + 4] };
  });
}

const textOf = (svg, element) =>
  svg.match(new RegExp('<' + element + '[^>]*>([^<]*)</' + element + '>'))[1];

test('nothing before the first pass', () => {
  assert.equal(chartSvg(null), '');
});

// Each pass: the marks it draws with their labels, and the sentence its description carries,
// with the values the report shows for the same entries.
const passes = [
  {
    entries: [30, 'N', 23, 'N'],
    title: "latitude 30°00.0' N, declination 23°00.0' N",
    marks: [['crossing', 'Alt 51.39° Zn 90.00°'], ['crossing', 'Alt 51.39° Zn 270.00°']],
    desc: 'Crossings of the prime vertical at altitude 51.39° east (Zn 90.00°) and west ' +
      '(Zn 270.00°).',
    rises: true, sets: true,
  },
  {
    entries: [20, 'N', 23, 'N'],
    marks: [['nearest', 'Nearest: Alt 61.08° Zn 78.40°'],
      ['nearest', 'Nearest: Alt 61.08° Zn 281.60°']],
    desc: 'nearest approach at altitude 61.08°, greatest azimuth east (Zn 78.40°) and west ' +
      '(Zn 281.60°).',
    rises: true, sets: true,
  },
  {
    entries: [30, 'N', 23, 'S'],
    title: "latitude 30°00.0' N, declination 23°00.0' S",
    marks: [['rising', 'Rises Zn 116.82°'], ['setting', 'Sets Zn 243.18°']],
    desc: 'Contrary names: rises at Zn 116.82° and sets at Zn 243.18°',
    rises: true, sets: true,
  },
  {
    entries: [60, 'N', 40, 'S'],
    marks: [['never_rises', 'Never rises: highest Alt -10.00°']],
    desc: 'The body never rises: its highest altitude is -10.00°, at Zn 180.00°.',
    rises: false, sets: false, below: true,
  },
  {
    entries: [35, 'S', 10, 'N'],
    title: "latitude 35°00.0' S, declination 10°00.0' N",
    marks: [['rising', 'Rises Zn 77.76°'], ['setting', 'Sets Zn 282.24°']],
    desc: 'rises at Zn 77.76° and sets at Zn 282.24°',
    rises: true, sets: true,
  },
  {
    entries: [10, 'S', 20, 'S'],
    marks: [['nearest', 'Nearest: Alt 30.51° Zn 107.41°'],
      ['nearest', 'Nearest: Alt 30.51° Zn 252.59°']],
    desc: 'greatest azimuth east (Zn 107.41°) and west (Zn 252.59°).',
    rises: true, sets: true,
  },
  {
    entries: [30, 'N', 30, 'N'], // clamped just short of the zenith
    marks: [['crossing', 'Alt 90.00° Zn 90.00°'], ['crossing', 'Alt 90.00° Zn 270.00°']],
    desc: 'Crossings of the prime vertical at altitude 90.00°',
    rises: true, sets: true,
  },
  {
    entries: [60, 'N', 40, 'N'], // above the horizon all day, through north at lower transit
    marks: [['crossing', 'Alt 47.92° Zn 90.00°'], ['crossing', 'Alt 47.92° Zn 270.00°']],
    desc: 'Crossings of the prime vertical at altitude 47.92°',
    above: true,
  },
  {
    entries: [5, 'N', 84, 'S'], // rising and setting close together, either side of south
    marks: [['rising', 'Rises Zn 176.68°'], ['setting', 'Sets Zn 183.32°']],
    desc: 'rises at Zn 176.68° and sets at Zn 183.32°',
    rises: true, sets: true,
  },
  {
    entries: [20, 'N', 21, 'N'], // long labels, their dots closer than a label is long
    marks: [['nearest', 'Nearest: Alt 72.63° Zn 83.46°'],
      ['nearest', 'Nearest: Alt 72.63° Zn 276.54°']],
    desc: 'greatest azimuth east (Zn 83.46°) and west (Zn 276.54°).',
    rises: true, sets: true,
  },
  {
    entries: [85, 'N', 84, 'N'], // crossings high up, near the zenith and the plot's top
    marks: [['crossing', 'Alt 86.68° Zn 90.00°'], ['crossing', 'Alt 86.68° Zn 270.00°']],
    desc: 'Crossings of the prime vertical at altitude 86.68°',
    above: true,
  },
  {
    entries: [20, 'N', 60, 'N'], // the upper transit north of the zenith, at the plot's edges
    marks: [['nearest', 'Nearest: Alt 23.26° Zn 32.15°'],
      ['nearest', 'Nearest: Alt 23.26° Zn 327.85°']],
    desc: 'greatest azimuth east (Zn 32.15°) and west (Zn 327.85°).',
    crossesNorthAbove: true,
  },
];

for (const pass of passes) {
  test('the chart of ' + pass.entries.join(' '), () => {
    const chart = record(...pass.entries);
    const svg = chartSvg(chart);
    checkWellFormed(svg);
    if (pass.title) {
      assert.match(textOf(svg, 'title'), new RegExp(pass.title.replace(/[.()]/g, '\\$&')));
    }
    assert.ok(textOf(svg, 'desc').includes(pass.desc), textOf(svg, 'desc'));

    // The marks: their kinds and labels, drawn at the record's values, each on the path.
    const drawn = marks(svg);
    assert.deepEqual(drawn.map((m) => [m.kind, m.label]), pass.marks);
    const lines = polylines(svg);
    const vertices = lines.flatMap((line) => line.points);
    drawn.forEach((mark, i) => {
      assert.ok(Math.abs(zn(mark.x) - chart.marks[i].zn) < 0.01, mark.label);
      assert.ok(Math.abs(alt(mark.y) - chart.marks[i].alt) < 0.01, mark.label);
      const nearest = Math.min(...vertices.map(([vx, vy]) => Math.hypot(vx - mark.x, vy - mark.y)));
      assert.ok(nearest < 0.02, mark.label + ' lies ' + nearest + ' units off the path');
    });

    // Labels inside the plot, each beside its own dot: its anchored end nearer to it than to any
    // other dot, and over no other; the two of a pass apart.
    for (const { label, box: [from, to, above, below] } of drawn) {
      assert.ok(from >= plotLeft && to <= plotRight, label + ' ' + [from, to]);
      assert.ok(above >= plotTop && below <= plotBottom, label + ' ' + [above, below]);
    }
    const gap = ([from, to, above, below], { x, y }) =>
      Math.hypot(Math.max(from - x, 0, x - to), Math.max(above - y, 0, y - below));
    drawn.forEach((mark, i) => {
      const end = [mark.anchorX, (mark.box[2] + mark.box[3]) / 2];
      const away = (dot) => Math.hypot(end[0] - dot.x, end[1] - dot.y);
      assert.ok(away(mark) <= 45, mark.label + ' is not beside its dot');
      drawn.forEach((other, j) => {
        if (j !== i) {
          assert.ok(away(other) > away(mark), mark.label + ' is by the dot of ' + other.label);
          assert.ok(gap(mark.box, other) >= 4, mark.label + ' is over the dot of ' + other.label);
        }
      });
    });
    if (drawn.length === 2) {
      const [a, b] = drawn.map((m) => m.box);
      assert.ok(a[1] <= b[0] || b[1] <= a[0] || a[3] <= b[2] || b[3] <= a[2], 'labels overlap');
    }

    // Solid above the horizon, dashed below it, inside the plot, never across it in one step.
    assert.ok(lines.length > 0);
    for (const line of lines) {
      for (const [vx, vy] of line.points) {
        assert.ok(vx >= plotLeft && vx <= plotRight && vy >= plotTop && vy <= plotBottom,
          vx + ',' + vy);
        if (line.below) {
          assert.ok(alt(vy) <= 0.01);
        } else {
          assert.ok(alt(vy) >= -0.01);
        }
      }
      line.points.slice(1).forEach(([vx], k) => {
        assert.ok(Math.abs(vx - line.points[k][0]) < 216, 'a step across the whole plot');
      });
    }
    assert.ok(lines.every((line) => line.dashed === line.below));
    assert.equal(lines.some((line) => line.below), !pass.above);
    assert.equal(lines.some((line) => !line.below), !pass.below);
    // Through north above the horizon, the solid path leaves at one edge and comes back at the
    // other, at the same altitude.
    if (pass.crossesNorthAbove) {
      const solid = lines.filter((line) => !line.below).flatMap((line) => line.points);
      const atLeft = solid.filter(([vx, vy]) => vx === plotLeft && alt(vy) > 40);
      const atRight = solid.filter(([vx, vy]) => vx === plotRight && alt(vy) > 40);
      assert.equal(atLeft.length, 1);
      assert.equal(atRight.length, 1);
      assert.equal(atLeft[0][1], atRight[0][1]);
    }
  });
}

test('the title names the positions as the screen does, the names as typed', () => {
  assert.match(textOf(chartSvg(record(30, 'N', 23, 'X')), 'title'),
    /latitude 30°00.0' N, declination 23°00.0' X$/);
  assert.match(textOf(chartSvg(record(0, 'S', 5, 'S')), 'title'),
    /latitude 0°00.0' S, declination 5°00.0' S$/);
});

test('the altitude axis has its caption', () => {
  assert.match(chartSvg(record(30, 'N', 23, 'N')), /<text class="axis-caption"[^>]*>altitude</);
});

test('a latitude named neither N nor S has no record, and the page says so', () => {
  assert.equal(record(30, 'north', 23, 'N'), null);
  const svg = noChartSvg();
  checkWellFormed(svg);
  assert.match(textOf(svg, 'desc'), /neither N nor S/);
});
