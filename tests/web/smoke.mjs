// The browser build in headless Chromium: the splash is drawn; taps answer the privacy notice,
// open the levels and level 1, and Quit ends the game; the back button is the game's back
// key; the answer survives a reload (IndexedDB); the canvas follows the window at its pixel
// ratio and two fingers stay apart; the service worker's copy starts offline; refused storage
// leaves the game playing in memory; the first touch unlocks the sound and asks for the whole
// screen in landscape; the game steps by the real time between the display's frames; the
// device's orientation steers once the player allows it; the game's autopilot wins a level by
// fingers on the canvas, opened at it by the address or through the menus by taps, and the
// level it unlocks stays unlocked after a reload. Run by scripts/web-test; skips with one line
// when there is no Chromium, no playwright-core or no build.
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
const menuPlay = [640, 480];
const menuPlayColour = [470, 480];
const menuSky = [150, 150]; // above the house, clear of the title's panel
const menuQuit = [1176, 659];
const firstLevel = [40, 282];
const lockedLevel = [292, 282];
const levelsPlay = [640, 418];
const objectivePanel = [250, 230];
const objectiveOk = [540, 401];
const pauseButton = [1178, 41];
const gasPedal = [1190, 627];
const pausePanel = [300, 200];
const resumeButton = [350, 318];
const tiltMode = [640, 442];
const tiltModeColour = [540, 442];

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

  async function open(context, query = '') {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // WebGL reports a call the browser's GL refuses as a warning; each is a fault here.
    page.on('console', (m) => {
      if (m.type() === 'error' || m.text().startsWith('WebGL:')) errors.push(m.text());
    });
    await page.goto(origin + query);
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
  const menuShown = (image) => isRed(at(image, menuPlayColour)) && isSky(at(image, menuSky));
  const noticeShown = (image) => isDark(at(image, panelCorner)) && isRed(at(image, acceptColour));

  it('draws the splash; taps answer the notice, play level 1 and quit; back and saved progress work', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const { page, errors } = await open(context);
    console.log(`first frame after ${await page.evaluate(() => window.firstFrameMs)} ms`);

    // The splash: the sky and its white title on the logo's banner, nothing of the loading
    // screen left over.
    const splash = await screen(page);
    assert.ok(isSky(at(splash, [10, 10])), `the splash's corner is ${at(splash, [10, 10])}`);
    let white = 0;
    for (let y = 330; y < 390; y += 2) {
      for (let x = 400; x < 880; ++x) {
        const [r, g, b] = at(splash, [x, y]);
        if (r > 230 && g > 230 && b > 230) ++white;
      }
    }
    assert.ok(white > 60, `the splash's title has ${white} white pixels`);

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

  it('unlocks the sound and asks for the whole screen in landscape on the first touch', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    await context.addInitScript(() => {
      // Headless Chromium plays sound without a gesture (and the test's own calls count as
      // one); a phone's browser starts it suspended and lets only a gesture resume it: a
      // touch's end, a click or a key, never a touch's start.
      let gesture = false;
      for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
        window.addEventListener(type, (e) => {
          if (!e.isTrusted) return;
          gesture = true;
          setTimeout(() => { gesture = false; }, 0);
        }, true);
      }
      const Context = window.AudioContext;
      window.AudioContext = class extends Context {
        constructor(...options) {
          super(...options);
          this.suspend();
        }
        resume() {
          // Not allowed to start, the promise waits, as the standard has it.
          if (!gesture) return new Promise(() => {});
          return super.resume();
        }
      };
      // Headless, the screen cannot turn; what the page asks of it is kept.
      window.lockedTo = [];
      screen.orientation.lock = (how) => {
        window.lockedTo.push(how);
        return Promise.resolve();
      };
    });
    const { page, errors } = await open(context);
    const sound = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    const soundIs = (state) => page.waitForFunction((want) => Module.SDL2?.audioContext?.state === want,
      state, { timeout: 10000 }).catch(async () => assert.fail(`the sound is ${await sound()}, not ${state}`));
    await soundIs('suspended');
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);

    await page.touchscreen.tap(...panelCorner);
    await soundIs('running');
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement,
      null, { timeout: 10000 });
    await page.waitForFunction(() => window.lockedTo.length > 0, null, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => window.lockedTo), ['landscape']);

    // Suspended again (a call, another app), the next tap brings the sound back.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await soundIs('suspended');
    await page.touchscreen.tap(...panelCorner);
    await soundIs('running');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('steps the game by the real time between the display\'s frames, not once a frame', async () => {
    const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
    // The display's frames and the clock are the test's: each frame moves the clock on by
    // its period and then calls back what waits for it.
    await context.addInitScript(() => {
      let now = 0;
      let waiting = [];
      performance.now = () => now;
      window.requestAnimationFrame = (callback) => {
        waiting.push(callback);
        return waiting.length;
      };
      window.display = {
        frames(count, ms) {
          for (let i = 0; i < count; ++i) {
            now += ms;
            const due = waiting;
            waiting = [];
            for (const callback of due) callback(now);
          }
        },
        started: () => waiting.length > 0,
      };
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(origin);
    await page.waitForFunction(() => window.display.started(), null, { timeout: 60000, polling: 100 });
    const steps = () => page.evaluate(() => Module._ft_web_frame_count());
    await page.evaluate(() => window.display.frames(1, 16));
    assert.equal(await steps(), 1, 'the first frame steps once');

    // A second of frames at each display rate is 60 steps; a tab hidden for a minute catches
    // up a quarter second (15 steps) when it comes back, not the minute.
    const cases = [
      { what: '60 Hz', count: 60, ms: 1000 / 60, least: 60, most: 60 },
      { what: '30 Hz', count: 30, ms: 1000 / 30, least: 60, most: 60 },
      { what: '120 Hz', count: 120, ms: 1000 / 120, least: 59, most: 61 },
      { what: 'a minute hidden', count: 1, ms: 60000, least: 15, most: 15 },
      { what: 'a jittery 60 Hz', count: 60, ms: 1000 / 60 + 0.4, least: 60, most: 60 },
    ];
    for (const { what, count, ms, least, most } of cases) {
      const before = await steps();
      await page.evaluate(([n, period]) => window.display.frames(n, period), [count, ms]);
      const taken = (await steps()) - before;
      assert.ok(taken >= least && taken <= most, `${what}: ${taken} steps for ${count} frames`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('steers by the device\'s orientation once the player allows it', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    // A browser that asks before it gives the device's motion; the screen's turn is the test's.
    await context.addInitScript(() => {
      window.asked = 0;
      DeviceOrientationEvent.requestPermission = () => {
        window.asked += 1;
        return Promise.resolve('granted');
      };
      window.screenTurn = 0;
      Object.defineProperty(screen.orientation, 'angle', { get: () => window.screenTurn });
    });
    // Level 3 opens without a cut-scene: its controls show as soon as its objective is read.
    const { page, errors } = await open(context, '?scene=Level03');
    const objectiveShown = (image) =>
      isDark(at(image, objectivePanel)) && isRed(at(image, objectiveOk));
    await waitFor(page, "level 3's objective", objectiveShown);
    await page.touchscreen.tap(640, objectiveOk[1]);
    await waitFor(page, 'the level after OK', (image) => !objectiveShown(image));
    // Level 1 opens with a cut-scene; the truck and its controls come after it.
    await waitFor(page, 'the driving controls after the opening', (image) =>
      isRed(at(image, gasPedal)), 60000);

    // Pause, Tilt, Resume: the truck steers by tilt, and the page offers to ask.
    await page.touchscreen.tap(...pauseButton);
    await waitFor(page, 'the pause dialog', (image) =>
      isDark(at(image, pausePanel)) && isRed(at(image, tiltModeColour)));
    await page.touchscreen.tap(...tiltMode);
    await page.touchscreen.tap(...resumeButton);
    await page.waitForSelector('#tilt', { state: 'visible', timeout: 10000 });

    const steering = () => page.evaluate(() => Module._ft_web_steering());
    const lean = (reading) => page.evaluate(([turn, beta, gamma]) => {
      window.screenTurn = turn;
      window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta, gamma }));
    }, reading);
    // Not asked yet: the device's motion is not listened to.
    await lean([0, 0, 20]);
    await page.waitForTimeout(300);
    assert.equal(await steering(), 0, 'tilt steered before the player allowed it');

    await page.tap('#tilt');
    await page.waitForSelector('#tilt', { state: 'hidden', timeout: 10000 });
    assert.equal(await page.evaluate(() => window.asked), 1);

    // Lowering the screen's right side steers right, however the device is turned; 20 degrees
    // of the full 30 is sin 20 / sin 30 of full lock.
    const share = Math.sin(Math.PI / 9) / Math.sin(Math.PI / 6);
    const leans = [
      { what: 'flat on its back, right edge down', reading: [0, 0, 20], steer: share },
      { what: 'flat on its back, left edge down', reading: [0, 0, -20], steer: -share },
      { what: 'top to the left, its bottom edge down', reading: [90, 20, 0], steer: share },
      { what: 'top to the right, its bottom edge down', reading: [270, 20, 0], steer: -share },
      { what: 'level', reading: [90, 0, 0], steer: 0 },
    ];
    for (const { what, reading, steer } of leans) {
      await lean(reading);
      try {
        await page.waitForFunction((want) => Math.abs(Module._ft_web_steering() - want) < 0.02,
          steer, { timeout: 5000 });
      } catch {
        assert.fail(`${what}: steering ${await steering()}, not ${steer.toFixed(3)}`);
      }
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  // The autopilot's page. Once `window.fastFrames` is set, the display's frames follow each
  // other at once, each a quarter second of the game (the most one frame takes), so a level
  // plays in seconds. Every touch that reaches the canvas is counted.
  async function openFast(context, query, fast) {
    await context.addInitScript((fastFromTheStart) => {
      const realNow = performance.now.bind(performance);
      const realFrame = window.requestAnimationFrame.bind(window);
      let ahead = 0;
      window.fastFrames = fastFromTheStart;
      performance.now = () => realNow() + ahead;
      window.requestAnimationFrame = (callback) => {
        if (!window.fastFrames) return realFrame(callback);
        return setTimeout(() => {
          ahead += 250;
          callback(performance.now());
        }, 0);
      };
      window.touchesOnCanvas = 0;
      window.addEventListener('touchstart', (e) => {
        if (e.target === Module.canvas) window.touchesOnCanvas += 1;
      }, true);
    }, fast);
    return open(context, query);
  }

  const opll = (page) => page.evaluate(() => Module.ccall('ft_web_pref', 'number', ['string'], ['opll']));

  // Waits for the level's result (Module._ft_web_result: 1 won, -1 lost), then for the saved
  // progress to reach IndexedDB, and reads what a reload finds there.
  async function playedToTheWin(page, errors, level) {
    await page.waitForFunction(() => Module._ft_web_result() !== 0, null,
      { timeout: 90000, polling: 250 });
    assert.equal(await page.evaluate(() => Module._ft_web_result()), 1, `level ${level} was lost`);
    assert.equal(await opll(page), level, 'the won level unlocks the next');
    // Fingers played it: the autopilot has no other way to move the truck here.
    assert.ok(await page.evaluate(() => window.touchesOnCanvas) > 10, 'the canvas saw no fingers');
    assert.deepEqual(errors, []);
    // The game writes its folder back after the frame that committed the win; once that is
    // done, a new page finds it.
    await page.waitForFunction(() => Module._ft_web_saving() === 0, null, { timeout: 10000 });
    await page.goto(origin);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 60000 });
    assert.equal(await opll(page), level, 'the unlocked level was not kept over a reload');
  }

  it('the autopilot, sent to level 3 by the address, wins it by touch in the fast picture and the unlock is kept', async () => {
    const context = await browser.newContext({ viewport: { width: 640, height: 360 }, hasTouch: true });
    const { page, errors } = await openFast(context, '?autopilot=touch&scene=Level03&graphics=fast', true);
    assert.equal(await opll(page), 0, 'a first visit has nothing unlocked');
    await playedToTheWin(page, errors, 3);
    await context.close();
  });

  it('from the splash, taps through the notice and the menus open level 1, which the autopilot wins', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const { page, errors } = await openFast(context, '?autopilot=touch', false);
    await waitFor(page, 'the privacy notice', noticeShown);
    await page.touchscreen.tap(...acceptButton);
    await waitFor(page, 'the main menu after Accept', menuShown);
    await page.touchscreen.tap(...menuPlay);
    await waitFor(page, 'the level list', (image) => isRed(at(image, firstLevel)));
    await page.touchscreen.tap(136, 282);
    await page.touchscreen.tap(...levelsPlay);
    // The level is played on a quarter of the pixels, which the autopilot's fingers follow.
    await page.setViewportSize({ width: 640, height: 360 });
    await page.evaluate(() => { window.fastFrames = true; });
    await playedToTheWin(page, errors, 1);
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
