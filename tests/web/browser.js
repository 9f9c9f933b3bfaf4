// Headless Chromium driven through the DevTools protocol, the page opened in it, and the key
// scripts of cases.json played on the page with real key events.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = process.env.TALMERON_PAGE || path.join(repo, 'build/web/talmeron.html');
export const W = 80;
export const H = 25;

// The browser named by TALMERON_CHROMIUM, or the first on PATH: Debian's headless shell first.
export function findBrowser() {
  if (process.env.TALMERON_CHROMIUM) {
    return process.env.TALMERON_CHROMIUM;
  }
  const names = ['chromium-headless-shell', 'chromium', 'chromium-browser', 'google-chrome'];
  for (const name of names) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: install chromium-headless-shell or set TALMERON_CHROMIUM');
}

export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talmeron-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: findBrowser(),
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 900 },
  });
  browser.on('disconnected', () => fs.rmSync(profile, { recursive: true, force: true }));
  return browser;
}

// Firefox ESR (TALMERON_FIREFOX, or Debian's firefox-esr), driven through WebDriver BiDi, with
// preferences of its own.
export async function launchFirefox(prefs = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talmeron-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TALMERON_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: prefs,
    defaultViewport: { width: 1280, height: 900 },
  });
  browser.on('disconnected', () => fs.rmSync(profile, { recursive: true, force: true }));
  return browser;
}

// The page served alone from 127.0.0.1, every request it answers recorded.
export async function servePage(file = pagePath) {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url.split('?')[0] === '/talmeron.html') {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(fs.readFileSync(file));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/talmeron.html`;
  return { url, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

export function fileUrl(file = pagePath) {
  return pathToFileURL(file).href;
}

// A fresh page at `url`, every request it makes recorded; errors on the page fail the test.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.talmeron !== undefined);
  return { page, requests, errors };
}

const timeout = 10000;

export async function waitForPrompt(page, prompt) {
  await page.waitForFunction((prompt) => {
    const cursor = window.talmeron.cursor();
    if (cursor.shape === 'hidden') {
      return false;
    }
    const rows = window.talmeron.screenText();
    let text = rows.slice(0, cursor.row - 1).join('') + rows[cursor.row - 1].slice(0, cursor.column - 1);
    if (!text.endsWith('? ')) {
      return false;
    }
    const at = text.lastIndexOf(prompt);
    return at >= 0 && text.length - at <= prompt.length + 40;
  }, { timeout, polling: 10 }, prompt);
}

function countOnScreen(rows, text) {
  return rows.join('\n').split(text).length - 1;
}

// Text as typed keys: a CR is Enter, a tab is Tab.
export async function typeText(page, text) {
  for (const c of text) {
    if (c === '\r') {
      await page.keyboard.press('Enter');
    } else if (c === '\t') {
      await page.keyboard.press('Tab');
    } else {
      await page.keyboard.type(c);
    }
  }
}

// "Home", "Ctrl+ArrowLeft", "Ctrl+t", "Ctrl+Pause": modifiers held around the key.
export async function pressKey(page, name) {
  const parts = name.split('+');
  const key = parts.pop();
  const held = parts.map((part) => ({ Ctrl: 'Control', Alt: 'Alt', Shift: 'Shift' })[part]);
  for (const modifier of held) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(key);
  for (const modifier of held.reverse()) {
    await page.keyboard.up(modifier);
  }
}

export async function snapshot(page) {
  return page.evaluate(() => ({
    rows: window.talmeron.screenText(),
    cursor: window.talmeron.cursor(),
    state: window.talmeron.state(),
    bells: window.talmeron.bells(),
    printer: window.talmeron.printer(),
  }));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function runSteps(page, steps, snapshots) {
  for (const step of steps) {
    if ('repeat' in step) {
      for (let i = 0; i < step.repeat; ++i) {
        await runSteps(page, step.steps, snapshots);
      }
    } else if ('answer' in step) {
      await waitForPrompt(page, step.answer[0]);
      await typeText(page, step.answer[1] + '\r');
    } else if ('wait_prompt' in step) {
      await waitForPrompt(page, step.wait_prompt);
    } else if ('type' in step) {
      if ('shown' in step) {
        const before = countOnScreen(await page.evaluate(() => window.talmeron.screenText()), step.shown);
        await typeText(page, step.type);
        const typed = step.type.split(step.shown).length - 1;
        await page.waitForFunction((shown, count) =>
          window.talmeron.screenText().join('\n').split(shown).length - 1 === count,
        { timeout, polling: 10 }, step.shown, before + typed);
      } else {
        await typeText(page, step.type);
      }
    } else if ('press' in step) {
      await pressKey(page, step.press);
    } else if ('wait_text' in step) {
      await page.waitForFunction((text) => window.talmeron.screenText().join('\n').includes(text),
        { timeout, polling: 10 }, step.wait_text);
    } else if ('wait_row' in step) {
      await page.waitForFunction((row, text) =>
        window.talmeron.screenText()[row - 1].trimEnd() === text,
      { timeout, polling: 10 }, step.wait_row[0], step.wait_row[1]);
    } else if ('wait_cursor' in step) {
      await page.waitForFunction((row, column) => {
        const cursor = window.talmeron.cursor();
        return cursor.row === row && cursor.column === column;
      }, { timeout, polling: 10 }, step.wait_cursor[0], step.wait_cursor[1]);
    } else if ('wait_bells' in step) {
      await page.waitForFunction((bells) => window.talmeron.bells() === bells,
        { timeout, polling: 10 }, step.wait_bells);
    } else if ('settle' in step) {
      await sleep(150);
    } else if ('snapshot' in step) {
      await sleep(50);
      snapshots[step.snapshot] = await snapshot(page);
    } else if ('wait_exit' in step) {
      await page.waitForFunction(() => window.talmeron.state() === 'ended',
        { timeout, polling: 10 });
    } else {
      throw new Error(`unknown step ${JSON.stringify(step)}`);
    }
  }
}

// The terminal edition's screens for the same scripts, from the tool beside these tests.
export function terminalScreens(casesFile) {
  const tool = process.env.TALMERON_TERMINAL_SCREENS ||
    path.join(repo, 'build/default/tests/web/terminal_screens');
  const program = process.env.TALMERON_BINARY || path.join(repo, 'build/default/talmeron');
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'talmeron-screens-')), 'screens.json');
  execFileSync(tool, [program, casesFile, out], { stdio: ['ignore', 'inherit', 'inherit'] });
  const screens = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return screens;
}
