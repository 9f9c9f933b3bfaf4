// The browser page in headless Chromium with real key events: whole passes compared row by row
// with what the terminal edition shows for the same keys, then what only the page has.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  H, W, fileUrl, launchBrowser, openPage, pagePath, pressKey, repo, runSteps, servePage, snapshot,
  typeText, waitForPrompt,
} from './browser.js';
import { terminalScreens } from './browser.js';

const casesFile = path.join(repo, 'tests/web/cases.json');
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
const first = 'ENTER LATITUDE (DEG)  [ 30 ] ? ';

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  server = await servePage();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

function withNo87(url, c) {
  return 'no87' in c ? `${url}?NO87=${encodeURIComponent(c.no87)}` : url;
}

function expectSameScreen(shown, terminal) {
  assert.equal(shown.rows.length, H);
  for (const row of shown.rows) {
    assert.equal([...row].length, W);
  }
  assert.deepEqual(shown.rows, terminal.rows);
  assert.equal(shown.cursor.row, terminal.cursor.row, 'cursor row');
  assert.equal(shown.cursor.column, terminal.cursor.column, 'cursor column');
  if (!terminal.exited) {
    assert.equal(shown.cursor.shape, terminal.cursor.shape, 'cursor shape');
  }
  assert.equal(shown.state, terminal.exited ? 'ended' : 'running');
  assert.equal(shown.bells, terminal.bells, 'bells');
  assert.equal(shown.printer, terminal.printer, 'printer');
}

describe('the page shows what the terminal edition shows for the same keys', () => {
  const terminal = terminalScreens(casesFile);
  for (const [way, url] of [['file://', () => fileUrl()], ['http', () => server.url]]) {
    for (const c of cases) {
      test(`${c.name} (${way})`, async () => {
        const { page, requests, errors } = await openPage(browser, withNo87(url(), c));
        try {
          const snapshots = {};
          await runSteps(page, c.steps, snapshots);
          assert.deepEqual(Object.keys(snapshots).sort(), Object.keys(terminal[c.name]).sort());
          for (const [name, shown] of Object.entries(snapshots)) {
            await test(name, () => expectSameScreen(shown, terminal[c.name][name]));
          }
          assert.deepEqual(errors, []);
          // Nothing is asked for but the page itself.
          assert.deepEqual(requests, [withNo87(url(), c)]);
        } finally {
          await page.close();
        }
      });
    }
  }
});

describe('what only the page has', () => {
  let page;
  let errors;
  async function open(query = '') {
    ({ page, errors } = await openPage(browser, fileUrl() + query));
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  }
  async function close() {
    assert.deepEqual(errors, []);
    await page.close();
  }
  const row = async (r) => (await page.evaluate(() => window.talmeron.screenText()))[r - 1].trimEnd();

  test('a fresh page: 25 rows of 80 cells, the cursor in the first entry', async () => {
    await open();
    const shown = await snapshot(page);
    assert.equal(shown.rows.length, 25);
    assert.ok(shown.rows.every((r) => r.length === 80));
    assert.deepEqual(shown.cursor, { row: 9, column: 32, shape: 'underline' });
    assert.equal(shown.state, 'running');
    await close();
  });

  test('the key "Cancel" that some systems send for Ctrl+Pause is Ctrl+Break', async () => {
    await open();
    await typeText(page, '4');
    await pressKey(page, 'Cancel');
    await page.waitForFunction(() => window.talmeron.screenText()[9].startsWith('Hit any key'));
    assert.equal(await row(9), first + '4*Break*');
    await typeText(page, 'x');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    await close();
  });

  test('the buttons under the screen send their keys', async () => {
    await open();
    await typeText(page, 'AB');
    await pressKey(page, 'Home');
    await page.click('button[data-code="Insert"]');
    await page.waitForFunction(() => window.talmeron.cursor().shape === 'half');
    await typeText(page, 'X');
    await page.click('button[data-code="Escape"]');
    await page.waitForFunction(() => window.talmeron.screenText()[8].trimEnd().endsWith('?'));
    await typeText(page, '41');
    await page.click('button[data-code="Enter"]');
    await waitForPrompt(page, 'ENTER LATITUDE (MIN)');
    assert.equal(await row(9), first + '41');
    // The pause: the next key ends it and is not taken.
    await page.click('button[data-code="Pause"][data-modifiers="0"]');
    await typeText(page, '7');
    await new Promise((resolve) => setTimeout(resolve, 150));
    assert.equal(await row(10), 'ENTER LATITUDE (MIN)  [ 0 ] ?');
    assert.equal(await page.evaluate(() => window.talmeron.state()), 'running');
    await page.click('button[data-code="PrintScreen"]');
    await page.waitForFunction(() => window.talmeron.bells() === 1);
    await typeText(page, '5\r');
    await waitForPrompt(page, 'ENTER LATITUDE SIGN (N/S)');
    assert.ok((await page.evaluate(() => window.talmeron.printer())).startsWith('5\r\nENTER LATITUDE SIGN'));
    await page.click('button[data-code="Pause"][data-modifiers="4"]');
    await page.waitForFunction(() => window.talmeron.screenText()[11].startsWith('Hit any key'));
    assert.equal(await row(11), 'ENTER LATITUDE SIGN (N/S)  [ N ] ? *Break*');
    await close();
  });

  test('the printer panel is saved as a file', async () => {
    await open();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'talmeron-saved-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('button[data-code="PrintScreen"]');
    await page.waitForFunction(() => window.talmeron.bells() === 1);
    await typeText(page, '12\r');
    await waitForPrompt(page, 'ENTER LATITUDE (MIN)');
    await page.click('#save-printer');
    const saved = path.join(folder, 'talmeron-printer.txt');
    for (let waited = 0; !fs.existsSync(saved) && waited < 100; ++waited) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(fs.readFileSync(saved, 'utf8'), await page.evaluate(() => window.talmeron.printer()));
    assert.ok(fs.readFileSync(saved, 'utf8').startsWith('12\r\nENTER LATITUDE (MIN)'));
    fs.rmSync(folder, { recursive: true, force: true });
    await close();
  });

  test('an ending, then the program run again on the same page', async () => {
    await open();
    for (let i = 0; i < 6; ++i) {
      await typeText(page, '\r');
      if (i < 5) {
        await new Promise((resolve) => setTimeout(resolve, 30));
      }
    }
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    await typeText(page, 'n\r');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    assert.equal(await row(10), 'DO AGAIN (Y/n)? n');
    assert.equal((await page.evaluate(() => window.talmeron.cursor())).shape, 'hidden');
    assert.ok(await page.$eval('#status', (status) => !status.hidden));
    // Keys after the end go nowhere.
    await typeText(page, 'zz');
    assert.equal(await row(10), 'DO AGAIN (Y/n)? n');
    await page.click('#run-again');
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
    assert.equal(await page.evaluate(() => window.talmeron.state()), 'running');
    assert.equal(await row(2), ' TALMERON v1.4');
    assert.equal(await row(9), first.trimEnd());
    assert.ok(await page.$eval('#status', (status) => status.hidden));
    await close();
  });

  test('a failure waits for a key taken once the exit prompt shows, then ends', async () => {
    await open();
    await typeText(page, '1e400\r');
    await page.waitForFunction(() => window.talmeron.screenText()[12].startsWith('Hit any key'));
    await pressKey(page, 'Ctrl+Pause'); // does nothing at the final wait
    await pressKey(page, 'Pause');
    await new Promise((resolve) => setTimeout(resolve, 150));
    assert.equal(await page.evaluate(() => window.talmeron.state()), 'running');
    await typeText(page, 'k');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    assert.equal((await page.evaluate(() => window.talmeron.cursor())).row, 14);
    await close();
  });

  test('text from the clipboard pastes as typed keys', async () => {
    await open();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '52\r\n12.5\n');
      document.getElementById('typing').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    // The whole paste is typed ahead: the drain before the second entry takes what follows 52.
    await waitForPrompt(page, 'ENTER LATITUDE (MIN)');
    assert.equal(await row(9), first + '52');
    await close();
  });

  test("a phone's on-screen keyboard types into the page", async () => {
    await open();
    // Text inserted without a key event, as on-screen keyboards do.
    await page.keyboard.sendCharacter('3');
    await page.keyboard.sendCharacter('9');
    await page.waitForFunction((text) => window.talmeron.screenText()[8].trimEnd() === text, {}, first + '39');
    await close();
  });

  test('Ctrl+C copies text selected on the screen; with none selected it is the break', async () => {
    await open();
    await typeText(page, '6');
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelectorAll('#screen .row')[1]);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    });
    await pressKey(page, 'Ctrl+c');
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await row(9), first + '6');
    // A click on the screen gives the keys back to the program.
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await page.click('#screen');
    await pressKey(page, 'Ctrl+c');
    await page.waitForFunction(() => window.talmeron.screenText()[9].startsWith('Hit any key'));
    assert.equal(await row(9), first + '6*Break*');
    await close();
  });

  test('a held key repeats', async () => {
    await open();
    await page.keyboard.down('7');
    await page.keyboard.down('7');
    await page.keyboard.down('7');
    await page.keyboard.up('7');
    await page.waitForFunction((text) => window.talmeron.screenText()[8].trimEnd() === text, {}, first + '777');
    await close();
  });

  test('the state stays "running" during a pause', async () => {
    await open();
    await pressKey(page, 'Pause');
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await page.evaluate(() => window.talmeron.state()), 'running');
    await typeText(page, 'q'); // ends the pause
    await typeText(page, '8');
    await page.waitForFunction((text) => window.talmeron.screenText()[8].trimEnd() === text, {}, first + '8');
    await close();
  });

  test('NO87 given in the address: the page shows what the program wrote at start', async () => {
    await open('?NO87=%20%20software');
    assert.equal(await page.$eval('#start-up-text', (text) => text.textContent), 'software');
    assert.ok(await page.$eval('#start-up', (line) => !line.hidden));
    await page.close();
    await open('?NO87=');
    assert.ok(await page.$eval('#start-up', (line) => line.hidden));
    await close();
  });

  test('each pass is told to the page for its chart', async () => {
    await open();
    await page.evaluate(() => {
      window.told = [];
      window.addEventListener('talmeron:pass', (event) => window.told.push(['pass', event.detail]));
      window.addEventListener('talmeron:report', (event) => window.told.push(['report', event.detail]));
    });
    for (const entry of ['35', '', 'S', '10', '', 'N']) {
      await typeText(page, entry + '\r');
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    const told = await page.evaluate(() => window.told);
    assert.equal(told.length, 2);
    assert.deepEqual(told[0], ['pass', { lat: 35, dec: 10, latSign: 'S', decSign: 'N' }]);
    const report = told[1][1];
    assert.equal(told[1][0], 'report');
    assert.equal(report.result.contrary, true);
    assert.equal(report.result.t.toFixed(2), '82.91');
    assert.equal(report.result.z.toFixed(2), '102.24');
    assert.equal(report.result.znFirst.toFixed(2), '77.76');
    await close();
  });
});

test('the page is one file that holds its WebAssembly', () => {
  const html = fs.readFileSync(pagePath, 'utf8');
  assert.ok(html.includes('data:application/octet-stream;base64,'));
  assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+href="(?!data:)|@import|url\((?!data:)/);
});
