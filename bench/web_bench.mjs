// The browser page's figures: its size and what takes the room, the time from navigation to the
// first prompt with the file alone in an empty folder opened by file://, the time from a key event
// to its cell, the time from a pass's last Enter to its chart beside the report, the almanac
// panel's time from a change to its numbers, and the page's Moon against the reference.
// Prints them and, where TALMERON_BENCH_ROWS names a file, appends them there as rows (measure,
// value, goal, result) for the one table of `make bench`.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { pathToFileURL } from 'node:url';

import { launchBrowser, pagePath, typeText, waitForPrompt } from '../tests/web/browser.js';

const loads = 5;
const keys = 40;
const passes = 10;
const rows = [];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function row(measure, value, goal, met) {
  rows.push([measure, value, goal, met === undefined ? '-' : met ? 'met' : 'not met']);
}

const size = fs.statSync(pagePath).size;
row('browser page size, with the almanac', `${size} bytes (${(size / 1048576).toFixed(2)} MiB)`,
  '< 2 MiB', size < 2 * 1048576);

// What takes the room: the program's WebAssembly (base64 in its script), the almanac's (gzipped,
// then base64), each with its code and its data (the almanac's tables: the Moon's and the planets'
// series, the stars), and the rest, the page's markup and scripts.
const html = fs.readFileSync(pagePath, 'latin1');
const program = Buffer.from(
  html.match(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/)[1], 'base64');
const almanacText = html.match(/id="almanac-wasm">([A-Za-z0-9+/=]+)</)[1];
const almanac = zlib.gunzipSync(Buffer.from(almanacText, 'base64'));
function sectionSizes(wasm) {
  const sections = {};
  for (let at = 8; at < wasm.length;) {
    const id = wasm[at++];
    let length = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = wasm[at++];
      length |= (byte & 0x7f) << shift;
      if (!(byte & 0x80)) {
        break;
      }
    }
    sections[id] = (sections[id] || 0) + length;
    at += length;
  }
  return { code: sections[10] || 0, data: sections[11] || 0 };
}
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
for (const [name, wasm, inPage] of [['program', program, Math.ceil(program.length / 3) * 4],
  ['almanac', almanac, almanacText.length]]) {
  const { code, data } = sectionSizes(wasm);
  row(`  the ${name}'s WebAssembly: code, data, in the page`,
    `${kib(code)}, ${kib(data)}, ${kib(inPage)}`, '-');
}
row('  markup, style and scripts', kib(size - Math.ceil(program.length / 3) * 4 - almanacText.length),
  '-');
const truncation = path.join(path.dirname(pagePath), 'src/almanac/lunar_truncation.txt');
if (fs.existsSync(truncation)) {
  row('  the Moon\'s series', fs.readFileSync(truncation, 'utf8').split('\n')[0], '-');
}

const browser = await launchBrowser();
try {
  // Navigation start to the first prompt: the page's own clock, read when the grid first shows
  // the prompt. Each load in a context of its own, nothing kept from the one before.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'talmeron-page-'));
  const alone = path.join(folder, 'talmeron.html');
  fs.copyFileSync(pagePath, alone);
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const seen = () => {
        if (window.firstPrompt === undefined && window.talmeron &&
            window.talmeron.screenText()[8].includes('ENTER LATITUDE (DEG)')) {
          window.firstPrompt = performance.now();
        }
      };
      new MutationObserver(seen).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await page.goto(pathToFileURL(alone).href);
    await page.waitForFunction(() => window.firstPrompt !== undefined);
    times.push(await page.evaluate(() => window.firstPrompt));
    await context.close();
  }
  fs.rmSync(folder, { recursive: true, force: true });
  const toPrompt = median(times);
  row(`navigation to the first prompt, median of ${loads} fresh loads`,
    `${toPrompt.toFixed(1)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`, '< 150 ms',
    toPrompt < 150);

  // A key event to its cell: from the event's time stamp to the change of the grid's cell, and
  // to the frame that follows it.
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  await page.evaluate(() => {
    window.keyTimes = [];
    let pressed = 0;
    document.addEventListener('keydown', (event) => { pressed = event.timeStamp; }, true);
    new MutationObserver(() => {
      if (pressed === 0) {
        return;
      }
      const start = pressed;
      const cell = performance.now() - start;
      pressed = 0;
      requestAnimationFrame((frame) => window.keyTimes.push({ cell, frame: frame - start }));
    }).observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true });
  });
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.type(String(i % 10));
    await page.waitForFunction((count) => window.keyTimes.length === count, {}, i + 1);
  }
  const keyTimes = await page.evaluate(() => window.keyTimes);
  const cells = keyTimes.map((t) => t.cell);
  const frames = keyTimes.map((t) => t.frame);
  row(`key event to its cell, median (${keys})`, `${median(cells).toFixed(2)} ms`, '< 16 ms',
    median(cells) < 16);
  row(`key event to its cell, max (${keys})`, `${Math.max(...cells).toFixed(2)} ms`, '< 16 ms',
    Math.max(...cells) < 16);
  row(`key event to the frame that shows it, median (${keys})`, `${median(frames).toFixed(2)} ms`,
    '-');

  // A pass's last Enter to its chart: the solution, the report, the chart's record built and sent
  // as JSON, and its SVG drawn; then the next pass.
  await page.keyboard.press('Escape');
  await page.evaluate(() => {
    window.chartTimes = [];
    let pressed = 0;
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        pressed = event.timeStamp;
      }
    }, true);
    new MutationObserver(() => {
      if (window.talmeron.chart() !== null && pressed !== 0) {
        window.chartTimes.push(performance.now() - pressed);
        pressed = 0;
      }
    }).observe(document.getElementById('chart'), { childList: true });
  });
  const prompts = ['ENTER LATITUDE (DEG)', 'ENTER LATITUDE (MIN)', 'ENTER LATITUDE SIGN (N/S)',
    'ENTER DECLINATION (DEG)', 'ENTER DECLINATION (MIN)', 'ENTER DECLINATION SIGN (N/S)'];
  for (let i = 0; i < passes; ++i) {
    const entries = [String(10 + 5 * i), '', 'N', '23', '', i % 2 ? 'S' : 'N'];
    for (let k = 0; k < prompts.length; ++k) {
      await waitForPrompt(page, prompts[k]);
      await typeText(page, entries[k] + '\r');
    }
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    await page.waitForFunction((count) => window.chartTimes.length === count, {}, i + 1);
    await typeText(page, '\r');
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  }
  const chartTimes = await page.evaluate(() => window.chartTimes);
  row(`last Enter of a pass to its chart drawn, median (${passes})`,
    `${median(chartTimes).toFixed(2)} ms`, '-');
  row(`last Enter of a pass to its chart drawn, max (${passes})`,
    `${Math.max(...chartTimes).toFixed(2)} ms`, '-');

  await almanacFigures(browser);
} finally {
  await browser.close();
}

// A change in the almanac panel to its numbers on the page (the body's GHA and Dec; with a pass of
// that body's declination charted, its day's marks too), and the page's Moon against the reference.
async function almanacFigures(browser) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  await page.waitForSelector('#almanac-panel[aria-busy=false]');
  const changes = 20;
  for (const body of ['Sun', 'Moon', 'Venus', 'Sirius']) {
    const times = await page.evaluate((body, changes) => {
      const input = document.getElementById('almanac-time');
      document.getElementById('almanac-body').value = body;
      const times = [];
      for (let i = 0; i < changes; ++i) {
        input.value = `${String(i).padStart(2, '0')}:${String(3 * i).padStart(2, '0')}:00`;
        const start = performance.now();
        input.dispatchEvent(new Event('change'));
        times.push(performance.now() - start);
      }
      return times;
    }, body, changes);
    row(`almanac panel: a change to ${body}'s numbers shown, median (${changes})`,
      `${median(times).toFixed(2)} ms (max ${Math.max(...times).toFixed(2)})`, '< 50 ms',
      median(times) < 50);
  }
  // The Moon's pass typed from the panel, then each longitude a new day of marks and events.
  await page.evaluate(() => {
    const body = document.getElementById('almanac-body');
    body.value = 'Moon';
    body.dispatchEvent(new Event('change'));
  });
  await typeText(page, '40\r30\rN\r');
  await waitForPrompt(page, 'ENTER DECLINATION (DEG)');
  await page.click('#almanac-type');
  await waitForPrompt(page, 'DO AGAIN (Y/n)');
  const marks = await page.evaluate((changes) => {
    const input = document.getElementById('almanac-lon');
    const times = [];
    for (let i = 0; i < changes; ++i) {
      input.value = `${i * 17 - 170}`;
      const start = performance.now();
      input.dispatchEvent(new Event('change'));
      times.push(performance.now() - start);
    }
    return times;
  }, changes);
  row(`almanac panel: a new longitude to the Moon's marks and events shown, median (${changes})`,
    `${median(marks).toFixed(2)} ms (max ${Math.max(...marks).toFixed(2)})`, '< 50 ms',
    median(marks) < 50);

  // The Moon against the reference ephemeris (Debian's swetest), 2000-2050: the same GAST on both
  // sides, so GHA's error is RA's.
  let reference = '';
  try {
    reference = execFileSync('swetest', ['-edir/usr/share/libswe/ephe', '-bj2451545.0', '-ut',
      '-n1000', '-s18.2625', '-p1', '-fad', '-head'], { encoding: 'utf8', maxBuffer: 1 << 24 });
  } catch {
    row('the page\'s Moon against swetest', 'swetest not found', '-');
    await page.close();
    return;
  }
  const places = reference.trim().split('\n').map((line) => line.trim().split(/\s+/).map(Number));
  const moments = places.map((_, i) =>
    new Date(Date.UTC(2000, 0, 1, 12) + Math.round(i * 18.2625 * 86400) * 1000).toISOString()
      .replace(/\.\d+Z$/, 'Z'));
  const page_places = await page.evaluate((moments) => moments.map((at) => {
    const record = window.talmeron.almanac({ body: 'Moon', at });
    return [record.gha, record.dec, record.at];
  }), moments);
  let gha = 0;
  let dec = 0;
  page_places.forEach(([, d], i) => {
    dec = Math.max(dec, Math.abs(d - places[i][1]) * 60);
  });
  // The page's RA is its GAST (a star's GHA less its SHA) less the Moon's GHA.
  const gasts = await page.evaluate((moments) => moments.map((at) => {
    const star = window.talmeron.almanac({ body: 'Sirius', at });
    return star.gha - star.sha;
  }), moments);
  page_places.forEach(([g], i) => {
    const ra = ((gasts[i] - g) % 360 + 360) % 360;
    let error = Math.abs(ra - places[i][0]) % 360;
    error = Math.min(error, 360 - error);
    gha = Math.max(gha, error * 60);
  });
  row(`the page's Moon against swetest, ${places.length} moments 2000-2050, max GHA error`,
    `${gha.toFixed(4)}'`, "< 0.05'", gha < 0.05);
  row(`the page's Moon against swetest, ${places.length} moments 2000-2050, max Dec error`,
    `${dec.toFixed(4)}'`, "< 0.05'", dec < 0.05);
  await page.close();
}

for (const [measure, value, goal, result] of rows) {
  console.log(`${measure.padEnd(64)} ${value.padEnd(36)} ${goal.padEnd(12)} ${result}`);
}
if (process.env.TALMERON_BENCH_ROWS) {
  fs.appendFileSync(process.env.TALMERON_BENCH_ROWS, rows.map((r) => r.join('\t') + '\n').join(''));
}
