// The browser build in headless Chromium: the splash is drawn; taps answer the privacy notice,
// open the levels and level 1, and Quit ends the game; the back button is the game's back
// key; the answer survives a reload (IndexedDB); the canvas follows the window at its pixel
// ratio and two fingers stay apart; the service worker's copy starts offline; refused storage
// leaves the game playing in memory. Run by scripts/web-test; skips with one line when there
// is no Chromium, no playwright-core or no build.
//
// The viewport is the layout's 1280 x 720 reference screen, so widget positions are those of
// the menus' scene files at scale 1.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { decodePng, pixelAt } from './png.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const site = resolve(process.env.FIRETRUCK_WEB_DIR ?? join(here, '../../build/web'));
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

let chromium = null;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  chromium = null;
}
const missing = !existsSync(chromiumPath) ? `no browser at ${chromiumPath}`
  : chromium === null ? 'playwright-core is not installed (npm ci in tests/web)'
  : !existsSync(join(site, 'index.wasm')) ? `no web build in ${site} (scripts/web --no-serve)`
  : null;
if (missing) console.log(`web smoke test skipped: ${missing}`);

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the build folder only; a path that leaves it is refused.
function serve() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    if (!file.startsWith(site + '/') || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

const isRed = ([r, g, b]) => r > 170 && g < 110 && b < 90;
const isSky = ([r, g, b]) => b > 170 && b > r + 50 && g > 120;
const isDark = ([r, g, b]) => r < 70 && g < 70 && b < 80;

// Places on the reference screen, in CSS pixels: buttons are tapped at their centre and their
// colour is read near their left end, clear of the label.
const panelCorner = [400, 150]; // inside the privacy notice's backdrop, clear of its text
const acceptButton = [640, 333];
const acceptColour = [540, 333];
const menuPlay = [640, 146];
const menuPlayColour = [540, 146];
const menuQuit = [640, 622];
const firstLevel = [40, 282];
const lockedLevel = [292, 282];
const levelsPlay = [640, 418];
const objectivePanel = [250, 230];
const objectiveOk = [540, 401];

describe('web build', { skip: missing ?? false }, () => {
  let server;
  let browser;
  let origin;

  before(async () => {
    server = await serve();
    origin = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
    });
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });

  async function open(context) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    await page.goto(origin);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 60000 });
    return { page, errors };
  }

  async function screen(page) {
    return decodePng(await page.screenshot());
  }

  // Looks at the screen each quarter second until `seen` holds; fails naming `what`.
  async function waitFor(page, what, seen, timeout = 30000) {
    const end = Date.now() + timeout;
    for (;;) {
      const image = await screen(page);
      if (seen(image)) return image;
      if (Date.now() > end) assert.fail(`the screen never showed ${what}`);
      await page.waitForTimeout(250);
    }
  }

  const at = (image, [x, y]) => pixelAt(image, x, y);
  const menuShown = (image) => isRed(at(image, menuPlayColour)) && isSky(at(image, panelCorner));
  const noticeShown = (image) => isDark(at(image, panelCorner)) && isRed(at(image, acceptColour));

  it('draws the splash; taps answer the notice, play level 1 and quit; back and saved progress work', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const { page, errors } = await open(context);
    console.log(`first frame after ${await page.evaluate(() => window.firstFrameMs)} ms`);

    // The splash: the sky and its white title, nothing of the loading screen left over.
    const splash = await screen(page);
    assert.ok(isSky(at(splash, [10, 10])), `the splash's corner is ${at(splash, [10, 10])}`);
    let white = 0;
    for (let x = 400; x < 880; ++x) {
      const [r, g, b] = at(splash, [x, 336]);
      if (r > 230 && g > 230 && b > 230) ++white;
    }
    assert.ok(white > 20, `the splash's title line has ${white} white pixels`);

    await waitFor(page, 'the privacy notice', noticeShown);
    await page.touchscreen.tap(...acceptButton);
    await waitFor(page, 'the main menu after Accept', menuShown);
    await page.touchscreen.tap(...menuPlay);
    const levels = await waitFor(page, 'the level list after Play',
      (image) => isRed(at(image, firstLevel)) && !isRed(at(image, lockedLevel)));
    assert.ok(isDark(at(levels, lockedLevel)), 'level 2 is locked on a first visit');

    // Level 1 opens on its objective, which the game's back key answers like its OK button;
    // the browser's back button is that key.
    await page.touchscreen.tap(136, 282);
    await page.touchscreen.tap(...levelsPlay);
    const objectiveShown = (image) =>
      isDark(at(image, objectivePanel)) && isRed(at(image, objectiveOk));
    await waitFor(page, "level 1's objective", objectiveShown);
    await page.goBack();
    await waitFor(page, 'the level without its objective after the back button',
      (image) => !objectiveShown(image));

    // Saved progress is in IndexedDB: the notice, answered once, stays answered.
    await page.reload();
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 60000 });
    await waitFor(page, 'the main menu after a reload', (image) => {
      assert.ok(!noticeShown(image), 'the privacy notice came back after a reload');
      return menuShown(image);
    });

    // Quit ends the game; the page says so instead of leaving a frozen picture.
    await page.touchscreen.tap(...menuQuit);
    await page.waitForFunction(
      () => document.getElementById('status').textContent.startsWith('The game has ended'),
      null, { timeout: 10000 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('fills the window at the pixel ratio, follows its size, and keeps two fingers apart', async () => {
    // Half the reference screen at twice the density: the same 1280 x 720 pixels to draw.
    const context = await browser.newContext({
      viewport: { width: 640, height: 360 }, deviceScaleFactor: 2, hasTouch: true,
    });
    const { page, errors } = await open(context);
    const canvasSize = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(await canvasSize(), [1280, 720]);
    await waitFor(page, 'the privacy notice at twice the density', noticeShown);
    // A finger's place on the page is in CSS pixels, half the drawn ones.
    await page.touchscreen.tap(acceptButton[0] / 2, acceptButton[1] / 2);
    await waitFor(page, 'the main menu after Accept at twice the density', menuShown);

    // Two fingers: one rests on the sky while the other taps Play; each is its own pointer.
    // The touches are made in the page, where each names its own finger.
    const fingers = (steps) => page.evaluate((list) => {
      const canvas = Module.canvas;
      const down = new Map();
      const touch = ([id, x, y]) => new Touch({ identifier: id, target: canvas, clientX: x, clientY: y });
      for (const [type, finger] of list) {
        if (type === 'touchstart') down.set(finger[0], touch(finger));
        const changed = [touch(finger)];
        if (type === 'touchend') down.delete(finger[0]);
        const touches = [...down.values()];
        canvas.dispatchEvent(new TouchEvent(type, {
          bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: changed,
        }));
      }
    }, steps);
    const resting = [1, 50, 300];
    const onPlay = [2, menuPlay[0] / 2, menuPlay[1] / 2];
    await fingers([['touchstart', resting], ['touchstart', onPlay], ['touchend', onPlay]]);
    await waitFor(page, 'the level list after a tap beside a resting finger',
      (image) => isRed(at(image, firstLevel)) && !isRed(at(image, lockedLevel)));
    await fingers([['touchend', resting]]);

    await page.setViewportSize({ width: 800, height: 450 });
    await page.waitForFunction(() => Module.canvas.width === 1600 && Module.canvas.height === 900,
      null, { timeout: 10000 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('starts offline from the copy its service worker kept', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const { page, errors } = await open(context);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker stores every file before it activates; once it controls the page, all are in.
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 60000 });
    await waitFor(page, 'the splash offline', (image) => isSky(at(image, [10, 10])));
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('plays with its progress in memory when the browser refuses storage', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    });
    const lines = [];
    context.on('console', (m) => lines.push(m.text()));
    const { page, errors } = await open(context);
    await waitFor(page, 'the privacy notice without storage', noticeShown);
    const told = lines.filter((l) => l.startsWith('prefs: the browser keeps no saved progress'));
    assert.equal(told.length, 1, `log lines: ${lines.join(' | ')}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('serves code and content small enough for a phone', () => {
    let gzipped = 0;
    for (const file of ['index.js', 'index.wasm', 'index.data']) {
      gzipped += gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
    }
    console.log(`transfer, gzipped: ${(gzipped / 1048576).toFixed(2)} MB`);
    // A cellular first visit: the whole game under 8 MB on the wire.
    assert.ok(gzipped < 8 * 1048576, `${gzipped} bytes gzipped`);
  });
});
