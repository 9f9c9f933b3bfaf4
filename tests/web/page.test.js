// The browser page in headless Chromium with real key events: whole passes compared row by row
// with what the terminal edition shows for the same keys, then what only the page has.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  H, W, fileUrl, launchBrowser, launchFirefox, openPage, pagePath, pressKey, repo, runSteps, servePage, snapshot,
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

// One page at a time for the tests of what only the page has.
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

describe('what only the page has', () => {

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

// What a screen reader, the keyboard alone, a phone and other layouts each need of the page.
describe('the page for every user', () => {
  const said = () => page.$$eval('#said > *', (lines) => lines.map((line) => line.textContent));
  const focused = () => focusedControl(page);
  // A key event as a browser would send it for a layout of its own: its place, its letter.
  async function dispatchKey(code, key, modifiers = 0) {
    const session = await page.createCDPSession();
    for (const type of ['keyDown', 'keyUp']) {
      await session.send('Input.dispatchKeyEvent', {
        type, code, key, modifiers, text: type === 'keyDown' && modifiers === 0 ? key : undefined,
      });
    }
    await session.detach();
  }

  test("the accessibility tree holds the screen's rows, the current one and what is said",
    async () => {
      await open();
      await typeText(page, '45\r');
      await waitForPrompt(page, 'ENTER LATITUDE (MIN)');
      const session = await page.createCDPSession();
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const visible = nodes.filter((node) => !node.ignored);
      const texts = visible.filter((node) => node.role?.value === 'StaticText')
        .map((node) => node.name.value.replace(/ +/g, ' ').trim());
      assert.ok(texts.includes('ENTER LATITUDE (DEG) [ 30 ] ? 45'), texts.join('\n'));
      assert.ok(texts.includes('TALMERON v1.4'));
      const live = visible.find((node) => node.role?.value === 'log');
      assert.equal(live.properties.find((p) => p.name === 'live').value.value, 'polite');
      const group = visible.find((node) => node.role?.value === 'group');
      assert.equal(group?.name.value, 'Keys a laptop or phone may lack');
      // The typing field tells the row where the entry waits.
      const field = visible.find((node) => node.name?.value === 'Keys for the program');
      assert.match(field.description.value, /^ENTER LATITUDE \(MIN\) +\[ 0 \] \?/);
      await session.detach();
      // Said once each, new lines only: the banner, the prompt, the entry when it is accepted.
      const lines = await said();
      assert.deepEqual(lines.slice(-3), ['ENTER LATITUDE (DEG)  [ 30 ] ?', '45',
        'ENTER LATITUDE (MIN)  [ 0 ] ?']);
      assert.equal(lines.filter((line) => line === 'TALMERON v1.4').length, 1);
      // Keys typed into an entry are not said again and again; a bell is a word.
      await typeText(page, '12');
      await dispatchKey('KeyE', '€');
      await page.waitForFunction(() => window.talmeron.bells() === 1);
      await settle();
      assert.deepEqual((await said()).slice(lines.length), ['Beep']);
      await pressKey(page, 'Ctrl+Pause');
      await page.waitForFunction(() => window.talmeron.screenText()[10].startsWith('Hit any key'));
      await typeText(page, 'x');
      await page.waitForFunction(() => window.talmeron.state() === 'ended');
      assert.deepEqual((await said()).slice(lines.length + 1),
        ['12*Break*', 'Hit any key to return to system', 'The program has ended.']);
      await close();
    });

  test('F6 leaves the screen while an entry waits; Tab stays the program\'s key', async () => {
    await open();
    await typeText(page, '5\t');
    await page.waitForFunction(() => window.talmeron.cursor().column > 33);
    assert.equal(await focused(), 'typing');
    await pressKey(page, 'F6');
    assert.equal(await focused(), 'Ctrl+Break');
    assert.equal(await row(9), first + '5');
    assert.ok(await page.$eval('#keys-help', (help) => help.offsetHeight > 0 &&
      help.textContent.includes('F6')));
    await close();
  });

  test('after the end Tab reaches every control and Enter runs the program again', async () => {
    await open();
    await tabAndEnterAfterTheEnd(page);
    await close();
  });

  test('every control gives the keys back to the screen: after Save the keys reach the program',
    async () => {
      await open();
      await page.click('#save-printer');
      assert.equal(await focused(), 'typing');
      await typeText(page, '3');
      await page.waitForFunction((text) => window.talmeron.screenText()[8].trimEnd() === text, {},
        first + '3');
      await close();
    });

  test("the browser keeps its own shortcuts that mean nothing here; the program's keys stay",
    async () => {
      await open();
      await shortcutsLeftToTheBrowser(page);
      await close();
    });

  test('copy and paste by the letter of the layout (Dvorak: C on KeyI, V on Period)', async () => {
    await open();
    await typeText(page, '6');
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (event) => {
        window.prevented[event.code] = event.defaultPrevented;
      });
      const range = document.createRange();
      window.getSelection().removeAllRanges();
      range.selectNodeContents(document.querySelectorAll('#screen .row')[1]);
      window.getSelection().addRange(range);
    });
    await dispatchKey('KeyI', 'c', 2);
    await dispatchKey('Period', 'v', 2);
    await settle();
    assert.deepEqual(await page.evaluate(() => window.prevented), { KeyI: false, Period: false });
    assert.equal(await row(9), first + '6');
    assert.equal(await row(10), '');
    // Dvorak's C with Ctrl and nothing selected is the program's Ctrl+C.
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await dispatchKey('KeyI', 'c', 2);
    await page.waitForFunction(() => window.talmeron.screenText()[9].startsWith('Hit any key'));
    await close();
  });

  test('a character the screen cannot show is refused once, with one beep, typed or pasted',
    async () => {
      await open();
      await dispatchKey('KeyE', '€');
      await settle();
      assert.equal(await page.evaluate(() => window.talmeron.bells()), 1);
      await page.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', '€4😀');
        document.getElementById('typing').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      });
      await page.waitForFunction((text) => window.talmeron.screenText()[8].trimEnd() === text, {},
        first + '4');
      await settle();
      assert.equal(await page.evaluate(() => window.talmeron.bells()), 3);
      await close();
    });

  test('a letter still being composed is typed before the key of a page button', async () => {
    await open();
    const session = await page.createCDPSession();
    for (const entry of ['30', '', 'N', '23', '']) {
      await typeText(page, entry + '\r');
      await settle(40);
    }
    await waitForPrompt(page, 'ENTER DECLINATION SIGN (N/S)');
    await page.evaluate(() => {
      window.compositionEnded = false;
      document.addEventListener('compositionend', () => { window.compositionEnded = true; });
    });
    await session.send('Input.imeSetComposition',
      { text: 'S', selectionStart: 1, selectionEnd: 1 });
    await page.click('button[data-code="Enter"]');
    await waitForPrompt(page, 'DO AGAIN (Y/n)');
    await settle();
    const rows = await page.evaluate(() => window.talmeron.screenText());
    assert.match(rows[0], /DEC = +23°00\.0' S, +CONTRARY NAME/);
    // The composition is over, so nothing of it comes late into the next entry.
    assert.ok(await page.evaluate(() => window.compositionEnded));
    assert.equal(rows[9].trimEnd(), 'DO AGAIN (Y/n)?');
    assert.equal(await focused(), 'typing');
    await session.detach();
    await close();
  });

  test('the cursor is hidden after a break taken while an entry waits', async () => {
    await open();
    await typeText(page, '7');
    await pressKey(page, 'Ctrl+Pause');
    await page.waitForFunction(() => window.talmeron.screenText()[9].startsWith('Hit any key'));
    await settle();
    const hidden = async () => {
      assert.equal((await page.evaluate(() => window.talmeron.cursor())).shape, 'hidden');
      assert.equal(await page.$eval('#cursor', (cursor) => getComputedStyle(cursor).display),
        'none');
    };
    await hidden();
    await typeText(page, 'x');
    await page.waitForFunction(() => window.talmeron.state() === 'ended');
    await hidden();
    await close();
  });

  test('high contrast keeps the cursor seen, reduced motion keeps it still', async () => {
    await open();
    const style = () => page.$eval('#cursor', (cursor) => {
      const seen = getComputedStyle(cursor);
      return { colour: seen.backgroundColor, animation: seen.animationName,
        ground: getComputedStyle(document.getElementById('screen')).backgroundColor };
    });
    assert.equal((await style()).animation, 'blink');
    const session = await page.createCDPSession();
    await session.send('Emulation.setEmulatedMedia', { features: [
      { name: 'forced-colors', value: 'active' },
      { name: 'prefers-reduced-motion', value: 'reduce' },
    ] });
    const forced = await style();
    assert.notEqual(forced.colour, forced.ground);
    assert.notEqual(forced.colour, 'rgba(0, 0, 0, 0)');
    assert.equal(forced.animation, 'none');
    await session.detach();
    await close();
  });

  test('the pause and printer echo show beside the screen, the screen unchanged', async () => {
    await open();
    const before = await page.evaluate(() => window.talmeron.screenText());
    const shown = () => page.$$eval('#indicators > span',
      (spans) => spans.filter((span) => span.offsetHeight > 0).map((span) => span.textContent));
    assert.deepEqual(await shown(), []);
    assert.equal(await page.$eval('#indicators', (line) => line.getAttribute('aria-live')),
      'polite');
    await pressKey(page, 'Pause');
    await page.waitForFunction(() => !document.getElementById('paused').hidden);
    assert.deepEqual(await shown(), ['Paused']);
    await typeText(page, 'q'); // ends the pause
    await page.waitForFunction(() => document.getElementById('paused').hidden);
    await pressKey(page, 'Ctrl+PrintScreen');
    await page.waitForFunction(() => !document.getElementById('echoing').hidden);
    assert.deepEqual(await shown(), ['Printer echo on']);
    assert.deepEqual(await page.evaluate(() => window.talmeron.screenText()), before);
    await pressKey(page, 'Ctrl+PrintScreen');
    await page.waitForFunction(() => document.getElementById('echoing').hidden);
    await close();
  });
});

const settle = (ms = 150) => new Promise((resolve) => setTimeout(resolve, ms));
const focusedControl = (page) => page.evaluate(() => document.activeElement.id ||
  document.activeElement.textContent);

// Once the program has ended, Tab goes from the screen through every control of the page, and
// Enter on the screen runs the program again.
async function tabAndEnterAfterTheEnd(page) {
  await page.click('#screen');
  await pressKey(page, 'Ctrl+Pause');
  await page.waitForFunction(() => window.talmeron.screenText()[9].startsWith('Hit any key'));
  await typeText(page, 'x');
  await page.waitForFunction(() => window.talmeron.state() === 'ended');
  const reached = [];
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await focusedControl(page));
  }
  assert.deepEqual(reached, ['Ctrl+Break', 'Pause', 'Ctrl+PrtSc', 'Ins', 'Esc', 'Enter',
    'run-again', 'save-printer']);
  await page.click('#screen');
  assert.equal(await focusedControl(page), 'typing');
  await page.keyboard.press('Enter');
  await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
  assert.equal(await page.evaluate(() => window.talmeron.state()), 'running');
}

// The browser's shortcuts that the program gives no meaning are not prevented, the program's
// keys are: each seen after the page's own handler, then kept from the browser so that the page
// stays.
async function shortcutsLeftToTheBrowser(page) {
  await page.evaluate(() => {
    window.prevented = [];
    window.keepPage = (event) => {
      if (!/^(Control|Alt|Shift)/.test(event.code)) {
        window.prevented.push(event.defaultPrevented);
      }
      event.preventDefault();
    };
    window.addEventListener('keydown', window.keepPage);
  });
  const shortcuts = ['Ctrl+Equal', 'Ctrl+Minus', 'Ctrl+Digit0', 'Ctrl+NumpadAdd', 'F5',
    'Ctrl+KeyL', 'Alt+KeyD', 'Alt+ArrowLeft'];
  const programs = ['Ctrl+ArrowLeft', 'Tab', 'Home', 'KeyT', 'F6'];
  for (const name of [...shortcuts, ...programs]) {
    await pressKey(page, name);
  }
  await settle();
  await page.evaluate(() => window.removeEventListener('keydown', window.keepPage));
  assert.deepEqual(await page.evaluate(() => window.prevented),
    [...shortcuts.map(() => false), ...programs.map(() => true)]);
  assert.equal(await page.evaluate(() => window.talmeron.bells()), 0);
}

// Nothing off the page at a phone's width or at 400 % zoom (a 1280 px window 320 CSS px wide):
// the screen's font fits the width, the buttons wrap, the chart and the printer go below.
async function checkNarrowLayout(page, width, deviceScaleFactor = 1) {
  await page.setViewport({ width, height: 800, deviceScaleFactor });
  const layout = await page.evaluate(() => {
    const box = (selector) => {
      const { top, bottom, width } = document.querySelector(selector).getBoundingClientRect();
      return { top, bottom, width };
    };
    const controls = [...document.querySelectorAll('button, #screen, #chart, #printer')]
      .filter((element) => element.offsetParent !== null)
      .map((element) => element.getBoundingClientRect().right);
    return {
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      rightmost: Math.max(...controls),
      screen: box('#screen'),
      chartTop: box('#chart').top,
      font: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
    };
  });
  assert.equal(layout.scrollWidth, layout.clientWidth, `scroll width at ${width} px`);
  assert.ok(layout.rightmost <= layout.clientWidth, `${layout.rightmost} > ${layout.clientWidth}`);
  // The screen takes the width there is, its font as large as fits.
  assert.ok(layout.screen.width >= layout.clientWidth - 24, `screen ${layout.screen.width} wide`);
  assert.ok(layout.chartTop >= layout.screen.bottom, 'the chart below the screen');
  return layout.font;
}

describe('phones and narrow windows', () => {
  test('320 to 430 px and 400 % zoom', async () => {
    const { page, errors } = await openPage(browser, fileUrl());
    const fonts = [];
    for (const width of [320, 360, 390, 430]) {
      fonts.push(await checkNarrowLayout(page, width));
    }
    await checkNarrowLayout(page, 320, 4);
    assert.ok(fonts.every((font, i) => i === 0 || font > fonts[i - 1]), String(fonts));
    assert.ok(fonts[2] >= 7.4, `${fonts[2]} px at 390 px`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('legible chart labels at 1280 by 800', async () => {
    const { page, errors } = await openPage(browser, fileUrl());
    await page.setViewport({ width: 1280, height: 800 });
    await waitForPrompt(page, 'ENTER LATITUDE (DEG)');
    for (const entry of ['30', '', 'N', '23', '', 'N']) {
      await typeText(page, entry + '\r');
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
    await page.waitForSelector('#chart svg');
    const labels = await page.$eval('#chart svg', (svg) => Number(svg.getAttribute('font-size')) *
      svg.getBoundingClientRect().width / svg.viewBox.baseVal.width);
    assert.ok(labels >= 12, `labels of ${labels} px`);
    // The chart beside the screen, not below it.
    assert.ok(await page.evaluate(() =>
      document.getElementById('chart').getBoundingClientRect().left >
      document.getElementById('screen').getBoundingClientRect().right));
    assert.equal(await page.$eval('#screen', (screen) => getComputedStyle(screen).fontSize),
      '16px');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// Where the browser has its own say (fonts and scroll bars, its shortcuts, the focus order, key
// events, high contrast and reduced motion as the system's settings): the same in Firefox ESR.
describe('in Firefox ESR', () => {
  let firefox;
  before(async () => {
    // High contrast and reduced motion, as the system's settings would ask for them.
    firefox = await launchFirefox({
      'browser.display.document_color_use': 2, 'ui.prefersReducedMotion': 1,
    });
  });
  after(async () => {
    await firefox?.close();
  });
  async function openInFirefox() {
    const opened = await openPage(firefox, fileUrl());
    await waitForPrompt(opened.page, 'ENTER LATITUDE (DEG)');
    return opened;
  }

  test('the page is whole from 320 to 430 px', async () => {
    const { page, errors } = await openInFirefox();
    for (const width of [320, 360, 390, 430]) {
      await checkNarrowLayout(page, width);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the browser's shortcuts, Tab and Enter after the end", async () => {
    const { page, errors } = await openInFirefox();
    await shortcutsLeftToTheBrowser(page);
    await tabAndEnterAfterTheEnd(page);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('one beep for a typed character the screen cannot show', async () => {
    const { page, errors } = await openInFirefox();
    await page.keyboard.press('€');
    await settle();
    assert.equal(await page.evaluate(() => window.talmeron.bells()), 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('high contrast keeps the cursor seen, reduced motion keeps it still', async () => {
    const { page, errors } = await openInFirefox();
    const seen = await page.$eval('#cursor', (cursor) => ({
      forced: matchMedia('(forced-colors: active)').matches,
      colour: getComputedStyle(cursor).backgroundColor,
      animation: getComputedStyle(cursor).animationName,
      ground: getComputedStyle(document.getElementById('screen')).backgroundColor,
    }));
    assert.ok(seen.forced);
    assert.notEqual(seen.colour, seen.ground);
    assert.equal(seen.animation, 'none');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
