// The picture of the browser page in the README: a real pass typed into build/web/talmeron.html
// in headless Chromium, printer echo on, the pass's chart beside the screen. `make web-screenshot`
// builds what it needs and runs it; by hand, after `make web web-deps`:
//
//     node docs/web_screenshot.mjs [OUT.png]
import path from 'node:path';

// The browser driver comes from `make web-deps`; without it, say so rather than a module trace.
const { fileUrl, launchBrowser, repo, typeText, waitForPrompt } =
  await import('../tests/web/browser.js').catch((error) => {
    if (error.code !== 'ERR_MODULE_NOT_FOUND') throw error;
    console.error(`${error.message}\nThe browser driver is not installed: run \`make web-screenshot\`, ` +
      'or `make web web-deps` first.');
    process.exit(1);
  });

const out = process.argv[2] || path.join(repo, 'docs/web_screenshot.png');
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 600, deviceScaleFactor: 1 });
  await page.goto(fileUrl());
  const prompts = ['ENTER LATITUDE (DEG)', 'ENTER LATITUDE (MIN)', 'ENTER LATITUDE SIGN (N/S)',
    'ENTER DECLINATION (DEG)', 'ENTER DECLINATION (MIN)', 'ENTER DECLINATION SIGN (N/S)'];
  const entries = ['40', '30', 'S', '15', '30', 'S'];
  await waitForPrompt(page, prompts[0]);
  // Printer echo on, from the button under the screen: the panel beside it fills.
  await page.click('button[data-code="PrintScreen"]');
  for (let i = 0; i < prompts.length; ++i) {
    await waitForPrompt(page, prompts[i]);
    await typeText(page, entries[i] + '\r');
  }
  await waitForPrompt(page, 'DO AGAIN (Y/n)');
  await page.waitForFunction(() => window.talmeron.chart() !== null);
  await page.screenshot({ path: out, fullPage: true });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
