// The browser page's figures: its size, the time from navigation to the first prompt with the
// file alone in an empty folder opened by file://, the time from a key event to its cell, and the
// time from a pass's last Enter to its chart beside the report.
// Prints them and, where TALMERON_BENCH_ROWS names a file, appends them there as rows (measure,
// value, goal, result) for the one table of `make bench`.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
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
row('browser page size', `${size} bytes (${(size / 1024).toFixed(1)} KiB)`, '< 400 KiB',
  size < 400 * 1024);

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
} finally {
  await browser.close();
}

for (const [measure, value, goal, result] of rows) {
  console.log(`${measure.padEnd(64)} ${value.padEnd(36)} ${goal.padEnd(12)} ${result}`);
}
if (process.env.TALMERON_BENCH_ROWS) {
  fs.appendFileSync(process.env.TALMERON_BENCH_ROWS, rows.map((r) => r.join('\t') + '\n').join(''));
}
