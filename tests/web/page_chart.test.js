// The chart of each pass on the page, checked against what the report shows on the screen and
// against the sky's own geometry, worked out here apart from the program.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { fileUrl, launchBrowser, openPage, pressKey, typeText, waitForPrompt } from './browser.js';

const rad = Math.PI / 180;

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The report as the screen shows it: the echo line's two positions, signed by their names (north
// positive), the altitude and the two true azimuths, each value also as its text.
function reportOf(screen) {
  const rows = screen.map((row) => row.trimEnd());
  const echo = rows[0].match(
    /^ LAT = +(\d+)°(\d\d\.\d)' (\S*), +DEC = +(\d+)°(\d\d\.\d)' (\S*), +(SAME|CONTRARY) NAME/);
  const alt = rows[2].match(/^ Alt = +(-?\d+\.\d\d)°/);
  const zn = rows[7].match(/^ Zn {2}= +(\d+\.\d\d)°, OR +(\d+\.\d\d)°$/);
  assert.ok(echo && alt && zn, rows.slice(0, 8).join('\n'));
  // A declination named neither N nor S is of the other name than the latitude's.
  const latSign = echo[3] === 'S' ? -1 : 1;
  const decSign = { N: 1, S: -1 }[echo[6]] ?? (echo[7] === 'SAME' ? latSign : -latSign);
  return {
    lat: latSign * (Number(echo[1]) + Number(echo[2]) / 60),
    dec: decSign * (Number(echo[4]) + Number(echo[5]) / 60),
    latText: `${Number(echo[1])}°${echo[2]}' ${echo[3]}`,
    decText: `${Number(echo[4])}°${echo[5]}' ${echo[6]}`,
    alt: alt[1],
    zn: [zn[1], zn[2]],
  };
}

// The marks the report's values call for, with the label each must carry.
function expectedMarks(kinds, report) {
  if (kinds[0] === 'rising') {
    return [
      { kind: 'rising', zn: report.zn[0], alt: '0.00', label: `Rises Zn ${report.zn[0]}°` },
      { kind: 'setting', zn: report.zn[1], alt: '0.00', label: `Sets Zn ${report.zn[1]}°` },
    ];
  }
  const prefix = kinds[0] === 'nearest' ? 'Nearest: ' : '';
  return report.zn.map((zn) => ({
    kind: kinds[0], zn, alt: report.alt, label: `${prefix}Alt ${report.alt}° Zn ${zn}°`,
  }));
}

// The great-circle angle between two [zn, alt], degrees.
function separation([zn1, alt1], [zn2, alt2]) {
  const u = [Math.cos(alt1 * rad) * Math.cos(zn1 * rad), Math.cos(alt1 * rad) * Math.sin(zn1 * rad),
    Math.sin(alt1 * rad)];
  const v = [Math.cos(alt2 * rad) * Math.cos(zn2 * rad), Math.cos(alt2 * rad) * Math.sin(zn2 * rad),
    Math.sin(alt2 * rad)];
  const cross = Math.hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
    u[0] * v[1] - u[1] * v[0]);
  return Math.atan2(cross, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / rad;
}

async function enterPass(page, entries) {
  const prompts = ['ENTER LATITUDE (DEG)', 'ENTER LATITUDE (MIN)', 'ENTER LATITUDE SIGN (N/S)',
    'ENTER DECLINATION (DEG)', 'ENTER DECLINATION (MIN)', 'ENTER DECLINATION SIGN (N/S)'];
  for (let i = 0; i < prompts.length; ++i) {
    await waitForPrompt(page, prompts[i]);
    await typeText(page, entries[i] + '\r');
  }
  await waitForPrompt(page, 'DO AGAIN (Y/n)');
}

// What the page shows beside the screen and what chart() says, read at once.
function shown(page) {
  return page.evaluate(() => {
    const svg = document.querySelector('#chart svg');
    return {
      chart: window.talmeron.chart(),
      rows: window.talmeron.screenText(),
      children: document.getElementById('chart').childElementCount,
      title: svg?.querySelector('title')?.textContent,
      desc: svg?.querySelector('desc')?.textContent,
      drawn: [...document.querySelectorAll('#chart g.mark')].map((g) => [g.dataset.kind,
        g.textContent]),
      focused: document.activeElement?.id,
    };
  });
}

// The largest differences seen, printed at the end for the record.
const worst = { markFromReport: 0, markFromPath: 0, offCircle: 0 };

// One page, the passes one after another: each chart drawn after its report and gone when the
// next pass's entries begin.
const passes = [
  { name: 'same name', entries: ['30', '', 'N', '23', '', 'N'], kinds: ['crossing', 'crossing'] },
  { name: 'latitude below declination', entries: ['20', '', 'N', '23', '', 'N'],
    kinds: ['nearest', 'nearest'] },
  { name: 'contrary names', entries: ['30', '', 'N', '23', '', 'S'], kinds: ['rising', 'setting'] },
  { name: 'never rises', entries: ['60', '', 'N', '40', '', 'S'], kinds: ['never_rises'] },
  { name: 'a latitude named neither N nor S', entries: ['30', '', 'X', '23', '', 'N'], kinds: null },
  { name: 'a declination named neither N nor S', entries: ['30', '', 'N', '23', '', 'X'],
    kinds: ['rising', 'setting'] },
  { name: 'a south latitude, same name', entries: ['40', '30', 'S', '15', '30', 'S'],
    kinds: ['crossing', 'crossing'] },
  { name: 'a south latitude, contrary names', entries: ['35', '0', 'S', '10', '0', 'N'],
    kinds: ['rising', 'setting'] },
  { name: 'a south latitude below the declination', entries: ['10', '', 'S', '20', '', 'S'],
    kinds: ['nearest', 'nearest'] },
];

describe('the chart of each pass', () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await openPage(browser, fileUrl()));
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  });
  after(async () => {
    await page?.close();
  });

  test('nothing before the first pass', async () => {
    const now = await shown(page);
    assert.equal(now.chart, null);
    assert.equal(now.children, 0);
  });

  for (const pass of passes) {
    test(pass.name, async () => {
      await enterPass(page, pass.entries);
      const now = await shown(page);
      assert.equal(now.focused, 'typing', 'the keys stay with the screen');

      if (pass.kinds === null) {
        // No true azimuths for such a latitude: no record, and the page says why.
        assert.equal(now.chart, null);
        assert.match(now.desc, /neither N nor S/);
        assert.deepEqual(now.drawn, []);
      } else {
        const report = reportOf(now.rows);
        const { chart } = now;
        assert.ok(Math.abs(chart.lat - report.lat) <= 0.05 / 60, `lat ${chart.lat}`);
        assert.ok(Math.abs(chart.dec - report.dec) <= 0.05 / 60, `dec ${chart.dec}`);
        assert.ok(now.title.includes(`latitude ${report.latText}, declination ${report.decText}`),
          now.title);

        // Every point of the path at the pass's declination: round the day on its circle.
        const [sinLat, cosLat] = [Math.sin(chart.lat * rad), Math.cos(chart.lat * rad)];
        const sinDec = Math.sin(chart.dec * rad);
        assert.ok(chart.path.length >= 361);
        for (const [zn, alt] of chart.path) {
          assert.ok(zn >= 0 && zn < 360 && alt >= -90 && alt <= 90, `${zn}, ${alt}`);
          const onCircle = sinLat * Math.sin(alt * rad) + cosLat * Math.cos(alt * rad) *
            Math.cos(zn * rad);
          assert.ok(Math.abs(onCircle - sinDec) < 1e-9, `${zn}, ${alt} off the circle`);
          worst.offCircle = Math.max(worst.offCircle, Math.abs(onCircle - sinDec));
        }
        // No two neighbours more than a degree of meridian angle apart: on the circle, a step
        // of one degree of hour angle is at most a degree of arc.
        chart.path.slice(1).forEach((point, i) => {
          assert.ok(separation(chart.path[i], point) <= Math.cos(chart.dec * rad) + 1e-9,
            `a gap after ${chart.path[i]}`);
        });

        assert.deepEqual(chart.marks.map((mark) => mark.kind), pass.kinds);
        for (const mark of chart.marks) {
          // On the path: the contrary azimuths, rounded to four decimals, put a mark at most
          // 0.00005 degrees off the sky's own point.
          const off = Math.min(...chart.path.map((point) => separation(point, [mark.zn, mark.alt])));
          assert.ok(off < 1e-4, `${mark.kind} lies ${off} degrees off the path`);
          worst.markFromPath = Math.max(worst.markFromPath, off);
        }
        if (pass.kinds[0] === 'never_rises') {
          // At the top of its circle, 90 - |lat - dec| high, with its label saying so.
          const [mark] = chart.marks;
          const highest = Math.max(...chart.path.map(([, alt]) => alt));
          assert.equal(mark.alt, highest);
          assert.ok(Math.abs(mark.alt - (90 - Math.abs(chart.lat - chart.dec))) < 1e-9);
          assert.ok(mark.alt < 0);
          assert.ok(Math.abs(mark.zn - (chart.lat > chart.dec ? 180 : 0)) < 1e-9);
          assert.deepEqual(now.drawn,
            [['never_rises', `Never rises: highest Alt ${mark.alt.toFixed(2)}°`]]);
        } else {
          // The report's own values, east then west, and labelled with its texts.
          const expected = expectedMarks(pass.kinds, report);
          chart.marks.forEach((mark, i) => {
            const dzn = Math.abs(mark.zn - Number(expected[i].zn));
            const dalt = Math.abs(mark.alt - Number(expected[i].alt));
            assert.ok(dzn <= 0.005, `${mark.kind} zn`);
            assert.ok(dalt <= 0.005, `${mark.kind} alt`);
            worst.markFromReport = Math.max(worst.markFromReport, dzn, dalt);
          });
          assert.ok(chart.marks[0].zn > 0 && chart.marks[0].zn < 180, 'east');
          assert.ok(chart.marks[1].zn > 180 && chart.marks[1].zn < 360, 'west');
          assert.deepEqual(now.drawn, expected.map((mark) => [mark.kind, mark.label]));
        }
      }

      // The next pass: the chart goes as soon as its entries begin.
      await typeText(page, '\r');
      await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
      const next = await shown(page);
      assert.equal(next.chart, null);
      assert.equal(next.children, 0);
    });
  }

  test('no errors on the page', (t) => {
    assert.deepEqual(errors, []);
    t.diagnostic(`largest difference of a mark from the report's two decimals: ` +
      `${worst.markFromReport.toFixed(5)} degrees; of a mark from the path: ` +
      `${worst.markFromPath.toExponential(2)} degrees; of a path point from the circle of its ` +
      `declination (sines): ${worst.offCircle.toExponential(2)}`);
  });
});

test('a click on the chart leaves the keys with the screen; the chart stays after the end', async () => {
  const { page, errors } = await openPage(browser, fileUrl());
  try {
    await enterPass(page, ['52', '', 'N', '20', '', 'N']);
    await page.click('#chart svg');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    await typeText(page, 'y');
    await page.waitForFunction(() => window.talmeron.screenText()[9].trimEnd() === 'DO AGAIN (Y/n)? y');
    // The record is a copy: changing it changes nothing drawn or kept.
    const again = await page.evaluate(() => {
      window.talmeron.chart().marks.length = 0;
      return window.talmeron.chart().marks.length;
    });
    assert.equal(again, 2);

    // The last pass's chart stays beside its report when the program ends, and goes when it
    // runs again.
    await pressKey(page, 'Backspace');
    await typeText(page, 'n\r');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    assert.equal((await page.evaluate(() => window.talmeron.chart())).marks.length, 2);
    await page.click('#run-again');
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
    assert.equal(await page.evaluate(() => window.talmeron.chart()), null);
    assert.equal(await page.$eval('#chart', (chart) => chart.childElementCount), 0);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
