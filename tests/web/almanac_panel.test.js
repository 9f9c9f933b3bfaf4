// The almanac panel in headless Chromium, each number against the terminal tool, talmeron-nav of
// the default build, for the same question: the panel's GHA and Dec, "Type this declination" at
// its entry and nowhere else, the chart's times and the day's events, the compass check, a phone's
// width and the names a screen reader hears.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { fileUrl, launchBrowser, openPage, repo, typeText, waitForPrompt } from './browser.js';

const navBinary = process.env.TALMERON_NAV || path.join(repo, 'build/default/talmeron-nav');

function nav(...args) {
  return execFileSync(navBinary, args, { encoding: 'utf8' });
}

// The almanac's own form of an angle in degrees and minutes to 0.1', worked out here.
function degMin(degrees) {
  let tenths = Math.round(Math.abs(degrees) * 600);
  return `${Math.floor(tenths / 600)}°${String(((tenths % 600) / 10).toFixed(1)).padStart(4, '0')}'`;
}

// The page's records against the terminal tool's: the same texts, the same numbers but for the
// last bits that the two C libraries' sines may round apart.
function assertSameRecord(actual, expected, where = '') {
  if (typeof expected === 'number' && typeof actual === 'number') {
    assert.ok(Math.abs(actual - expected) <= 1e-9 * Math.max(1, Math.abs(expected)),
      `${where}: ${actual} against ${expected}`);
  } else if (expected !== null && typeof expected === 'object') {
    assert.equal(typeof actual, 'object', where);
    assert.deepEqual(Object.keys(actual), Object.keys(expected), where);
    for (const key of Object.keys(expected)) {
      assertSameRecord(actual[key], expected[key], `${where}.${key}`);
    }
  } else {
    assert.equal(actual, expected, where);
  }
}

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

async function freshPage() {
  const opened = await openPage(browser, fileUrl());
  await waitForPrompt(opened.page, 'ENTER LATITUDE (DEG)');
  await opened.page.waitForSelector('#almanac-panel[aria-busy=false]');
  return opened;
}

// The panel set as a user sets it: each control changed and its change told.
async function setPanel(page, { body, date, time, lon, eye }) {
  await page.evaluate((values) => {
    const set = (id, value) => {
      if (value === undefined) {
        return;
      }
      const input = document.getElementById(id);
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.dispatchEvent(new Event('change', { bubbles: true }));
    };
    set('almanac-body', values.body);
    set('almanac-date', values.date);
    set('almanac-time', values.time);
    set('almanac-lon', values.lon);
    set('almanac-eye', values.eye);
  }, { body, date, time, lon, eye });
}

const shown = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);

// One pass up to the declination's degree entry.
async function toDeclination(page, lat) {
  await typeText(page, `${lat[0]}\r${lat[1]}\r${lat[2]}\r`);
  await waitForPrompt(page, 'ENTER DECLINATION (DEG)');
}

describe('the panel against talmeron-nav', () => {
  const moments = [
    ['Sun', '2026-12-25T14:30:00Z'], ['Sun', '2000-01-01T12:00:00Z'],
    ['Moon', '2026-12-25T14:30:00Z'], ['Moon', '2003-08-27T09:15:30Z'],
    ['Moon', '2049-12-31T23:59:59Z'], ['Venus', '2017-03-25T10:00:00Z'],
    ['Mars', '2035-09-15T06:00:00Z'], ['Jupiter', '2012-06-30T23:59:59Z'],
    ['Saturn', '2044-02-29T18:20:00Z'], ['Sirius', '2026-01-01T00:00:00Z'],
    ['Polaris', '2050-12-31T12:00:00Z'], ['Acrux', '2024-07-04T04:44:04Z'],
  ];

  test('GHA, SHA and Dec to the last shown digit, and the same records', async () => {
    const { page, errors } = await freshPage();
    for (const [body, at] of moments) {
      await setPanel(page, { body, date: at.slice(0, 10), time: at.slice(11, 19) });
      const expected = JSON.parse(nav('almanac', body, '--at', at, '--json'));
      const lines = (await shown(page, 'almanac-place')).split('\n');
      assert.equal(lines[0], `GHA  ${degMin(expected.gha).padStart(9)}`, `${body} ${at}`);
      const dec = lines.find((line) => line.startsWith('Dec'));
      assert.equal(dec, `Dec ${expected.dec < 0 ? 'S' : 'N'} ${degMin(expected.dec).padStart(8)}`,
        `${body} ${at}`);
      if (expected.sha !== null) {
        assert.ok(lines.includes(`SHA  ${degMin(expected.sha).padStart(9)}`), `${body} ${at}`);
      }
      // The whole text as the terminal tool prints it, its header and time scales aside.
      const text = nav('almanac', body, '--at', at).split('\n').slice(1, -2);
      assert.deepEqual(lines, text, `${body} ${at}`);
      assertSameRecord(await page.evaluate((request) => window.talmeron.almanac(request), { body, at }),
        expected, `${body} ${at}`);
    }
    assert.deepEqual(errors, []);
  });

  test('a bad request throws what talmeron-nav says', async () => {
    const { page } = await freshPage();
    const failures = await page.evaluate(() => {
      const message = (call) => {
        try {
          call();
          return null;
        } catch (error) {
          return `${error.name}: ${error.message}`;
        }
      };
      return [
        message(() => window.talmeron.almanac({ body: 'Zeta', at: 'now' })),
        message(() => window.talmeron.events({ body: 'Sun', lat: '95N', lon: 0, date: '2026-01-01' })),
        message(() => window.talmeron.compass({ zn: 90, bearing: 'east' })),
        message(() => window.talmeron.almanac({ body: 'Sun\n--help' })),
      ];
    });
    assert.match(failures[0], /^Error: unknown body 'Zeta'/);
    assert.match(failures[1], /^Error: .*95N/);
    assert.match(failures[2], /^Error: .*east/);
    assert.match(failures[3], /^TypeError: /);
  });
});

describe('Type this declination', () => {
  test('types the shown declination into its three entries, as keys', async () => {
    const { page, errors } = await freshPage();
    await setPanel(page, { body: 'Moon', date: '2026-12-25', time: '14:30:00' });
    await toDeclination(page, ['40', '30', 'N']);
    const dec = (await shown(page, 'almanac-place')).match(/^Dec ([NS]) +(\d+)°(\d\d\.\d)'/m);
    assert.equal(await page.$eval('#almanac-type', (b) => b.getAttribute('aria-disabled')), 'false');
    await page.click('#almanac-type');
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    const rows = await page.evaluate(() => window.talmeron.screenText());
    assert.match(rows[0], new RegExp(` DEC = +${dec[2]}°${dec[3]}' ${dec[1]},`));
    // The focus is back on the screen, as after a key button.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    assert.deepEqual(errors, []);
  });

  test('is refused at every other moment, and says why', async () => {
    const { page } = await freshPage();
    const refused = async (where) => {
      const before = await page.evaluate(() => window.talmeron.screenText().join('\n'));
      assert.equal(await page.$eval('#almanac-type', (b) => b.getAttribute('aria-disabled')), 'true',
        where);
      assert.match(await shown(page, 'almanac-type-why'), /ENTER DECLINATION \(DEG\)|ended/, where);
      await page.click('#almanac-type');
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.equal(await page.evaluate(() => window.talmeron.screenText().join('\n')), before, where);
      await page.click('#screen'); // the keys go to the program again
    };
    await refused('the latitude entry');
    await toDeclination(page, ['40', '30', 'N']);
    await typeText(page, '2');
    await refused('a degree entry already begun');
    await typeText(page, '3\r');
    await waitForPrompt(page, 'ENTER DECLINATION (MIN)');
    await refused('the minutes entry');
    await typeText(page, '\r');
    await waitForPrompt(page, 'ENTER DECLINATION SIGN (N/S)');
    await refused('the name entry');
    await typeText(page, 'N\r');
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    await refused('DO AGAIN');
    await typeText(page, 'N\r');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    await refused('the end');
  });
});

describe('the chart timed', () => {
  // Sun on the solstices (contrary: rising and setting; same name: the crossings; a latitude
  // below the declination: the greatest azimuths), the Moon, and a pass that never rises.
  const days = [
    { body: 'Sun', date: '2026-12-21', time: '12:00:00', lat: ['40', '30', 'N'], lon: '73 W' },
    { body: 'Sun', date: '2026-06-21', time: '12:00:00', lat: ['40', '30', 'N'], lon: '10.5E' },
    { body: 'Sun', date: '2026-06-21', time: '06:00:00', lat: ['10', '0', 'N'], lon: '150 W' },
    { body: 'Moon', date: '2026-12-25', time: '14:30:00', lat: ['33', '52', 'S'], lon: '151 12 E' },
    { body: 'Sun', date: '2026-12-21', time: '12:00:00', lat: ['75', '0', 'N'], lon: '20E' },
  ];

  for (const day of days) {
    test(`${day.body} ${day.date} at ${day.lat.join(' ')} ${day.lon}`, async () => {
      const { page, errors } = await freshPage();
      await setPanel(page, { body: day.body, date: day.date, time: day.time, lon: day.lon, eye: '3' });
      assert.match(await shown(page, 'almanac-events-why'), /After a pass/);
      await toDeclination(page, day.lat);
      await page.click('#almanac-type');
      await waitForPrompt(page, 'DO AGAIN (Y/n)');
      await page.waitForFunction(() => document.querySelector('#almanac-events li') !== null);
      const chart = await page.evaluate(() => window.talmeron.chart());
      const args = ['events', day.body, '--date', day.date, '--lat', String(chart.lat), '--lon', day.lon];
      const expected = JSON.parse(nav(...args, '--json'));
      // Each mark under its label, east before west, with the time of its event.
      const labels = await page.$$eval('#chart g.mark', (marks) => marks.map((mark) => ({
        kind: mark.getAttribute('data-kind'),
        time: mark.querySelector('tspan.time')?.textContent ?? null,
      })));
      assert.ok(labels.length > 0);
      const seen = {};
      for (const { kind, time } of labels) {
        seen[kind] = (seen[kind] || 0) + 1;
        if (kind === 'never_rises' || kind === 'never_sets') {
          assert.equal(time, null);
          assert.ok(expected.none.includes(kind.replace('_', ' ')), JSON.stringify(expected.none));
          continue;
        }
        const side = { crossing: ['E', 'W'], nearest: ['E', 'W'] }[kind]?.[seen[kind] - 1];
        const event = expected.events.find((e) => e.kind === kind && (!side || e.side === side));
        assert.equal(time, event ? `${event.at.slice(11, 19)} UTC` : `not on ${day.date}`, kind);
      }
      // The list: the terminal tool's lines, then its rising and setting on the visible horizon.
      const items = await page.$$eval('#almanac-events li', (list) => list.map((li) => li.textContent));
      const lineOf = /^(\d\d:\d\d:\d\d|none) /;
      const celestial = nav(...args).split('\n').filter((line) => lineOf.test(line));
      const visible = nav(...args, '--horizon', 'visible', '--eye', '3').split('\n')
        .filter((line) => lineOf.test(line) && /rising|setting|never rises|never sets/.test(line))
        .map((line) => `${line}  (visible horizon, eye 3 m)`);
      assert.deepEqual(items, [...celestial, ...visible]);
      assertSameRecord(await page.evaluate((request) => window.talmeron.events(request),
        { body: day.body, date: day.date, lat: chart.lat, lon: day.lon }), expected, 'events');
      assert.deepEqual(errors, []);
    });
  }

  test('a pass of another declination is not timed, and says why', async () => {
    const { page } = await freshPage();
    await setPanel(page, { body: 'Sun', date: '2026-12-21', time: '12:00:00' });
    await toDeclination(page, ['40', '30', 'N']);
    await typeText(page, '23\r26.5\rS\r'); // the Sun's is 23°26.4' S
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    assert.match(await shown(page, 'almanac-events-why'), /not Sun's at this moment \(within 0\.1'\)/);
    assert.equal(await page.$$eval('#almanac-events li', (list) => list.length), 0);
    assert.equal(await page.$$eval('#chart tspan.time', (times) => times.length), 0);
  });
});

test('the compass check gives talmeron-nav\'s error and deviation at the chosen mark', async () => {
  const { page } = await freshPage();
  await setPanel(page, { body: 'Sun', date: '2026-12-21', time: '12:00:00', lon: '73W' });
  await toDeclination(page, ['40', '30', 'N']);
  await page.click('#almanac-type');
  await waitForPrompt(page, 'DO AGAIN (Y/n)');
  await page.waitForFunction(() => document.querySelectorAll('#almanac-mark option').length > 1);
  const chart = await page.evaluate(() => window.talmeron.chart());
  const day = JSON.parse(nav('events', 'Sun', '--date', '2026-12-21', '--lat', String(chart.lat),
    '--lon', '73W', '--json'));
  for (const [index, bearing, variation] of [[0, '125.5', '3.5W'], [2, '236', '12E'], [0, '121', '']]) {
    await page.select('#almanac-mark', String(index));
    await page.$eval('#almanac-variation', (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event('change'));
    }, variation);
    await page.$eval('#almanac-bearing', (input) => { input.value = ''; });
    await page.type('#almanac-bearing', bearing);
    const args = ['compass', '--zn', String(day.events[index].zn), '--bearing', bearing,
      ...(variation ? ['--variation', variation] : [])];
    assert.equal(await shown(page, 'almanac-compass'), nav(...args).trimEnd());
    assertSameRecord(await page.evaluate((request) => window.talmeron.compass(request),
      { zn: day.events[index].zn, bearing, variation }), JSON.parse(nav(...args, '--json')), 'compass');
  }
});

test('at 390 px the screen, the chart and the panel stack, inside the page, none over another',
  async () => {
    const { page } = await freshPage();
    await page.setViewport({ width: 390, height: 844 });
    const layout = await page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top + scrollY, bottom: r.bottom + scrollY,
                 name: element.id || element.tagName };
      };
      const panel = document.getElementById('almanac-panel');
      return {
        scrollWidth: document.documentElement.scrollWidth,
        parts: ['screen', 'chart', 'almanac-panel'].map((id) => box(document.getElementById(id))),
        controls: [...panel.querySelectorAll('input, select, button, output, label:not(.visually-hidden)')]
          .map(box),
        fontSizes: [...panel.querySelectorAll('input, select, button, label, output')]
          .map((e) => parseFloat(getComputedStyle(e).fontSize)),
      };
    });
    assert.equal(layout.scrollWidth, 390);
    for (let i = 1; i < layout.parts.length; ++i) {
      assert.ok(layout.parts[i].top >= layout.parts[i - 1].bottom, JSON.stringify(layout.parts));
    }
    for (const control of layout.controls) {
      assert.ok(control.left >= 0 && control.right <= 390, JSON.stringify(control));
    }
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
      a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    for (let i = 0; i < layout.controls.length; ++i) {
      for (let j = i + 1; j < layout.controls.length; ++j) {
        assert.ok(!overlap(layout.controls[i], layout.controls[j]),
          `${JSON.stringify(layout.controls[i])} over ${JSON.stringify(layout.controls[j])}`);
      }
    }
    assert.ok(Math.min(...layout.fontSizes) >= 14, String(layout.fontSizes));
  });

test('every control of the panel has a name, and Tab reaches each with the focus shown', async () => {
  const { page } = await freshPage();
  const panel = await page.$('#almanac-panel');
  const tree = await page.accessibility.snapshot({ root: panel, interestingOnly: false });
  const controls = [];
  (function walk(node) {
    if (['combobox', 'textbox', 'button', 'spinbutton', 'status'].includes(node.role) ||
        node.role.endsWith('picker') || node.role === 'Date' || node.role === 'InputTime') {
      controls.push(node);
    }
    (node.children || []).forEach(walk);
  })(tree);
  const names = Object.fromEntries(controls.map((node) => [node.name, node.role]));
  for (const name of ['Body', 'Date (UTC)', 'Time (UTC)', 'Now', 'Longitude', 'Height of eye (m)',
    'Type this declination', 'At the mark', 'Bearing observed', 'Variation']) {
    assert.ok(name in names, `${name} in ${JSON.stringify(names)}`);
  }
  for (const node of controls) {
    assert.ok(node.name, JSON.stringify(node));
  }
  // From the screen, F6 leaves it for the page's controls; Tab then goes through the panel's.
  const reached = new Set();
  const screen = await page.evaluate(() => window.talmeron.screenText().join('\n'));
  await page.keyboard.press('F6');
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, outline: getComputedStyle(e).outlineStyle, inPanel: !!e.closest('#almanac-panel') };
    });
    if (focus.inPanel) {
      reached.add(focus.id);
      assert.notEqual(focus.outline, 'none', focus.id);
    }
  }
  for (const id of ['almanac-body', 'almanac-date', 'almanac-time', 'almanac-now', 'almanac-lon',
    'almanac-eye', 'almanac-type', 'almanac-mark', 'almanac-bearing', 'almanac-variation']) {
    assert.ok(reached.has(id), `${id} in ${[...reached]}`);
  }
  // Keys typed in the panel stay there: the program's entry has seen none of them.
  await page.focus('#almanac-body');
  await page.keyboard.press('ArrowDown');
  await page.focus('#almanac-lon');
  await page.keyboard.type('12W');
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(await page.evaluate(() => window.talmeron.screenText().join('\n')), screen);
});
