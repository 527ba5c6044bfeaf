// The web build in a real browser: the page served from build-web/dist, driven in headless chromium
// (WebGL 2 on SwiftShader) with real touch events, and compared with the desktop program.
//
//   node tests/web/run.mjs [--dist build-web/dist] [--desktop build/app/skarn] [--shots DIR]
//
// Screenshots of what the tests saw go to --shots (default build-web/test-shots). Exits non-zero when a
// test fails, with the failing test's message.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { decodePng, GamePage, gameTime, launchBrowser, option, repo, shotsDir, sleep, startServer } from './lib/harness.mjs';

const dist = resolve(option('--dist', join(repo, 'build-web/dist')));
const desktop = resolve(option('--desktop', join(repo, 'build/app/skarn')));
const shots = shotsDir(resolve(option('--shots', join(repo, 'build-web/test-shots'))));

// The phone layout at 540x960 (CSS pixels, device pixel ratio 1), as the desktop draws it.
const PLAY = { x: 270, y: 600 };
const LEFT_HALF = { x: 110, y: 480 };
const RIGHT_HALF = { x: 430, y: 480 };
const SUMMARY_FIELDS = ['runs', 'starsCollected', 'piecesRecycled', 'gems', 'bestScore'];

let browser;
let origin;
let server;
// Recordings the tests make with the desktop program, served at /recordings/ beside the page.
const recordings = mkdtempSync(join(tmpdir(), 'skarn-web-recordings-'));

before(async () => {
  ({ server, url: origin } = await startServer(dist, { mounts: { '/recordings/': recordings } }));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(recordings, { recursive: true, force: true });
});


// The run ended by itself (its frames spent), not on an error.
async function assertExited(game, timeout) {
  const state = await game.waitForEnd(timeout);
  if (state === 'exited') return;
  const errors = game.errors.slice(0, 5).join('\n');
  assert.fail(`the game did not end cleanly: ${await game.message()}${errors ? `\n${errors}` : ''}`);
}

function assertCleanConsole(game, allowed = []) {
  const errors = game.errors.filter((error) => !allowed.some((pattern) => pattern.test(error)));
  assert.deepEqual(errors, [], `the page logged errors:\n${errors.join('\n')}`);
}

// The desktop program's answer for the same options, on a fresh data directory (or one of the caller's).
function runDesktop(args, { dataDir = null, env = process.env } = {}) {
  const dir = dataDir || mkdtempSync(join(tmpdir(), 'skarn-web-test-'));
  try {
    const run = spawnSync(desktop, [...args, '--data-dir', dir], { encoding: 'utf8', timeout: 120000, env });
    if (run.error) throw new Error(`${desktop}: ${run.error.message}`);
    return run;
  } finally {
    if (!dataDir) rmSync(dir, { recursive: true, force: true });
  }
}

function parseSummary(text, where) {
  const line = text.split('\n').find((l) => l.startsWith('{'));
  assert.ok(line, `${where} printed no summary line (got ${JSON.stringify(text)})`);
  return JSON.parse(line);
}

// A summary line's figures that a seed reproduces.
function figures(summary) {
  return Object.fromEntries(SUMMARY_FIELDS.map((field) => [field, summary[field]]));
}

// Mostly one colour: the page shows nothing yet (or the canvas was never drawn).
async function distinctColours(png) {
  const image = await decodePng(browser, png);
  const seen = new Set();
  for (let y = 0; y < image.height; y += 16) {
    for (let x = 0; x < image.width; x += 16) seen.add(image.at(x, y).map((c) => c >> 4).join(','));
  }
  return { image, count: seen.size };
}

// The splash is the deep blue of its background; PLAY is a bright blue button.
const isSplashBlue = ([r, g, b]) => r < 80 && g > 60 && g < 130 && b > 120 && b < 200;
const isPlayBlue = ([r, g, b]) => b > 200 && b > r + 100 && b > g + 60;

test('the splash, then the main menu, whose PLAY button is where the desktop draws it', async () => {
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${origin}?progress&seed=7`);
    await game.page.waitForFunction(() => document.documentElement.dataset.state === 'running', { timeout: 60000 });
    // Screenshots until the splash shows, which must be before the menu opens.
    let splash = null;
    while (!splash) {
      const png = await game.screenshot();
      if ((await game.lines()).some((line) => /screen=menu/.test(line.text))) break;
      const image = await decodePng(browser, png);
      if (isSplashBlue(image.at(20, 20)) && isSplashBlue(image.at(270, 900))) splash = png;
    }
    assert.ok(splash, 'the main menu opened before the splash was seen');
    writeFileSync(join(shots, 'splash.png'), splash);
    const opened = await game.waitForLine(/screen=menu/);
    await game.waitForGameTime(gameTime(opened) + 0.7);  // the panel's opening animation
    const menu = await game.screenshot(join(shots, 'menu.png'));
    const m = await distinctColours(menu);
    assert.ok(m.count > 20, 'the menu screenshot is nearly blank');
    // PLAY's left side, away from the label.
    const colour = m.image.at(PLAY.x - 110, PLAY.y);
    assert.ok(isPlayBlue(colour), `no blue PLAY button at its place (saw rgb ${colour.join(',')})`);
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// Seed 69 keeps the middle and the left lane (on screen) free over the first pieces (lanes 1 and 2 of the
// desktop's --path-log), so three hops between them are all made before the runner meets anything.
test('a tap on PLAY starts a run, taps on the halves change lanes, a game over opens its panel', async () => {
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${origin}?progress&summary&seed=69&frames=900`);
    const menu = await game.waitForLine(/screen=menu/);
    await game.waitForGameTime(gameTime(menu) + 0.7);  // the panel's opening animation
    await game.page.touchscreen.tap(PLAY.x, PLAY.y);
    const run = await game.waitForLine(/screen=game/, { timeout: 60000, after: menu.at });
    await game.waitForGameTime(gameTime(run) + 0.4);
    // Left (to the left lane), right (back to the middle), left again.
    for (const half of [LEFT_HALF, RIGHT_HALF, LEFT_HALF]) {
      await game.page.touchscreen.tap(half.x, half.y);
      await sleep(350);
    }
    await game.screenshot(join(shots, 'run.png'));
    // Nobody steers any more: the runner meets an obstacle before the frames run out.
    const over = await game.waitForLine(/screen=(gameover|none)/, { timeout: 240000, after: run.at });
    assert.match(over.text, /screen=gameover/, 'the run ended without a game over');
    await game.waitForGameTime(gameTime(over) + 0.8);
    const shot = await game.screenshot(join(shots, 'gameover.png'));
    assert.ok((await distinctColours(shot)).count > 20, 'the game-over screenshot is nearly blank');
    await assertExited(game, 240000);
    const summary = parseSummary(await game.summary(), 'the page');
    assert.equal(summary.panelsOpened.PanelGame, 1, 'the tap on PLAY did not open the run');
    assert.equal(summary.panelsOpened.PanelGameOver, 1, 'the game-over panel did not open');
    // The start of a run plays the tap sound, and so does every lane change.
    assert.equal(summary.soundsPlayed.Tap, 1 + 3, 'the taps on the halves did not change lanes three times');
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

for (const seed of [1, 7, 42]) {
  test(`a seeded fixed-frame autoplay run (seed ${seed}) ends as the desktop's does`, async () => {
    const desktopRun = runDesktop(['--headless', '--autoplay', '--frames', '3600', '--seed', String(seed), '--summary']);
    assert.equal(desktopRun.status, 0, desktopRun.stderr);
    const expected = figures(parseSummary(desktopRun.stdout, 'the desktop'));
    const game = await GamePage.open(browser);
    try {
      await game.goto(`${origin}?autoplay&fixed&frames=3600&summary&seed=${seed}`);
      await assertExited(game);
      const web = parseSummary(await game.summary(), 'the page');
      assert.equal(web.frames, 3600);
      assert.deepEqual(figures(web), expected, 'the page and the desktop played the seed differently');
      // The best runs kept in the page's storage during play allocate nothing, as on the desktop.
      assert.equal(web.heapAllocationsAfterWarmup, 0, 'the page allocated on the heap once warm');
      assertCleanConsole(game);
    } finally {
      await game.close();
    }
  });
}

// The mean difference of two pictures of the same size, over a grid of their pixels (0 to 255).
async function meanDifference(a, b) {
  const [x, y] = [await decodePng(browser, a), await decodePng(browser, b)];
  assert.deepEqual([x.width, x.height], [y.width, y.height], 'the pictures differ in size');
  let sum = 0;
  let count = 0;
  for (let j = 0; j < x.height; j += 4) {
    for (let i = 0; i < x.width; i += 4) {
      const [p, q] = [x.at(i, j), y.at(i, j)];
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
      count += 3;
    }
  }
  return sum / count;
}

// The two renderers (SwiftShader, Mesa) differ in the last bits of a pixel, so the page's last frame is
// held against the desktop's frame of that number and against one a sixth of a second earlier.
test("a fixed run's page shows its last frame, the desktop's frame of that number", async () => {
  const frame = 600;
  const dir = mkdtempSync(join(tmpdir(), 'skarn-web-frame-'));
  try {
    const desktopFrame = async (n) => {
      const file = join(dir, `frame-${n}.png`);
      const run = runDesktop(['--headless', '--autoplay', '--seed', '7', '--frames', String(frame), '--screenshot', file,
        '--screenshot-frame', String(n)]);
      assert.equal(run.status, 0, run.stderr);
      return readFileSync(file);
    };
    const [same, earlier] = [await desktopFrame(frame), await desktopFrame(frame - 10)];
    const game = await GamePage.open(browser);
    try {
      await game.goto(`${origin}?autoplay&fixed&frames=${frame}&seed=7`);
      await assertExited(game);
      const page = await game.screenshot(join(shots, `run-frame-${frame}.png`));
      const toSame = await meanDifference(page, same);
      const toEarlier = await meanDifference(page, earlier);
      assert.ok(toSame < 2 && toSame * 4 < toEarlier,
        `the page's picture is not frame ${frame} (mean difference ${toSame.toFixed(2)} to it, ${toEarlier.toFixed(2)} to frame ${frame - 10})`);
      assertCleanConsole(game);
    } finally {
      await game.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// The main menu's daily gems widget, whose first tier pays 20 gems with no video.
const DAILY = { x: 270, y: 328 };
const gemsOf = (line) => Number(/ gems=(\d+) /.exec(line.text)[1]);

// Opens the page on the player's own record (no option but progress) and waits for its main menu.
async function openMenu(game, query = 'progress') {
  await game.goto(`${origin}?${query}`);
  const menu = await game.waitForLine(/screen=menu/);
  await sleep(700);  // the panel's opening animation
  return menu;
}

// The gems of the first per-second line after the time given (ms since navigation).
async function gemsAfter(game, at) {
  return gemsOf(await game.waitForLine(/^t=\s*\d+s runs=/, { after: at }));
}

// Claims the daily gems on the menu shown and gives the balance seen after it.
async function claimDaily(game) {
  const before = await game.page.evaluate(() => performance.now());
  await game.page.touchscreen.tap(DAILY.x, DAILY.y);
  await sleep(300);
  return gemsAfter(game, before + 300);
}

test('the gems survive a reload', async () => {
  const game = await GamePage.open(browser);
  try {
    await openMenu(game);
    assert.equal(await claimDaily(game), 20, 'the daily gems were not paid');
    // Leaving the page saves the record (a hidden page is a pause).
    const menu = await openMenu(game);
    assert.equal(await gemsAfter(game, menu.at), 20, 'the gems were lost');
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// Options of the address play on a scratch record: a link cannot claim the player's daily gems a day
// early nor let the bot spend the player's gems.
test("an address's options play on a scratch record and leave the player's record alone", async () => {
  const game = await GamePage.open(browser);
  try {
    await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    await game.goto('about:blank');
    const kept = await storageAt(game);
    // A day ahead the next tier is due; the scratch record starts fresh, so it pays the first.
    let menu = await openMenu(game, 'progress&clock-offset=90000');
    assert.equal(await gemsAfter(game, menu.at), 0, 'the scratch session started from the player\'s record');
    assert.equal(await claimDaily(game), 20);
    await game.goto(`${origin}?autoplay&fixed&frames=1800&summary&seed=3`);
    await assertExited(game);
    assert.ok(parseSummary(await game.summary(), 'the autoplay session').gems > 0, 'the bot earned nothing');
    await game.goto('about:blank');
    assert.deepEqual(await storageAt(game), kept, 'a scratch session changed the storage');
    // The plain address: the player's 20 gems, and the daily already claimed.
    menu = await openMenu(game);
    assert.equal(await gemsAfter(game, menu.at), 20, 'the player\'s gems changed');
    assert.equal(await claimDaily(game), 20, 'the daily was paid again');
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// Leaving the game for another address lets the browser keep the page to show again on "back" (the
// back-forward cache). Kept with the record's lock, it made the next page of the game say "open in another
// tab" now and then; shown again, it would go on from a record a later page changed. The browser decides
// when it keeps a page, so the test gives the page the events the browser gives a page it keeps.
test('a page the browser puts away gives the record\'s lock back, and loads afresh when shown again', async () => {
  const game = await GamePage.open(browser);
  try {
    await openMenu(game);
    assert.equal(await claimDaily(game), 20, 'the daily gems were not paid');
    const held = await game.page.evaluate(async () => {
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
      await new Promise((done) => setTimeout(done, 200));
      return (await navigator.locks.query()).held.length;
    });
    assert.equal(held, 0, 'the page put away kept the record\'s lock');
    await Promise.all([game.page.waitForNavigation({ waitUntil: 'domcontentloaded' }),
      game.page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true })))]);
    const menu = await game.waitForLine(/screen=menu/);
    await sleep(700);
    assert.equal(await gemsAfter(game, menu.at), 20, 'the record saved as the page was put away was not read');
    assert.equal(await claimDaily(game), 20, 'the daily was paid again');
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// Two tabs of one browser on one record: the second one waits, and "Play here" moves the game, with the
// first tab's progress, to it. Without the lock the second tab paid the daily gems a second time.
test('a second tab says the game is open in another one, and "Play here" moves it there', async () => {
  const first = await GamePage.open(browser);
  const second = await GamePage.open(browser, { context: first.context });
  try {
    await first.page.bringToFront();
    await openMenu(first);
    assert.equal(await claimDaily(first), 20);
    await second.goto(`${origin}?progress`);
    await second.page.waitForFunction(() => document.documentElement.dataset.state === 'elsewhere', { timeout: 60000 });
    assert.equal(await second.message(), 'Skarn is open in another tab.');
    assert.ok(!(await second.lines()).some((line) => /screen=/.test(line.text)), 'the second tab started the game');
    await second.page.bringToFront();
    await second.page.click('#message-button');
    const menu = await second.waitForLine(/screen=menu/);
    await first.page.waitForFunction(() => document.documentElement.dataset.state === 'elsewhere', { timeout: 30000 });
    assert.match(await first.message(), /^Skarn moved to another tab/);
    await sleep(700);
    assert.equal(await gemsAfter(second, menu.at), 20, 'the first tab\'s gems did not reach the second');
    assert.equal(await claimDaily(second), 20, 'the daily gems were paid twice');
    // And back: the first tab's "Play here" takes the game again, with the second's record.
    await first.page.bringToFront();
    await first.page.click('#message-button');
    const back = await first.waitForLine(/screen=menu/, { timeout: 60000, after: 0 });
    await second.page.waitForFunction(() => document.documentElement.dataset.state === 'elsewhere', { timeout: 30000 });
    assert.equal(await gemsAfter(first, back.at), 20);
    assertCleanConsole(first);
    assertCleanConsole(second);
  } finally {
    await second.close();
    await first.close();
  }
});

// A tab that does not answer (its page hangs) loses the record to the tab that
// asked to play once the wait for its answer is over; running again, it writes nothing and says where the
// game went.
test('a tab that does not answer loses the game to the one that asked, and writes nothing after', async () => {
  const first = await GamePage.open(browser);
  const second = await GamePage.open(browser, { context: first.context });
  try {
    await first.page.bringToFront();
    await openMenu(first);
    assert.equal(await claimDaily(first), 20);
    await second.goto(`${origin}build.json`);
    await second.page.bringToFront();  // the first tab is hidden: it saves
    await sleep(500);
    // The first tab's page hangs for 20 s: it cannot answer the second's request.
    const hung = first.page.evaluate(() => {
      const end = Date.now() + 20000;
      while (Date.now() < end) { /* busy */ }
    });
    await sleep(300);
    await second.goto(`${origin}?progress`);
    await second.page.waitForFunction(() => document.documentElement.dataset.state === 'elsewhere', { timeout: 60000 });
    const asked = Date.now();
    await second.page.click('#message-button');
    const menu = await second.waitForLine(/screen=menu/, { timeout: 60000 });
    assert.ok(Date.now() - asked >= 7000, `the game was taken after ${Date.now() - asked} ms, before the playing tab had its time to answer`);
    await sleep(700);
    assert.equal(await gemsAfter(second, menu.at), 20, 'the record the first tab saved did not reach the second');
    // A run played in the second tab: the record the first one has in memory is an older one now.
    await second.page.touchscreen.tap(PLAY.x, PLAY.y);
    await second.waitForLine(/screen=gameover/, { timeout: 20000 });
    await sleep(500);
    // Running again, the first tab finds its lock taken and stops, as on a quit, but saves nothing.
    const kept = await storage(second);
    await hung;
    await first.page.waitForFunction(() => document.documentElement.dataset.state === 'elsewhere', { timeout: 30000 });
    assert.match(await first.message(), /^Skarn moved to another tab/);
    await sleep(500);
    assert.deepEqual(await storage(second), kept, 'the tab that lost the game wrote to the record');
    assertCleanConsole(second);
  } finally {
    await second.close();
    await first.close();
  }
});

// Fills the origin's localStorage until it takes no more (a key of its own), after the given keys.
async function fillStorage(game, keys = {}) {
  await game.goto(`${origin}build.json`);
  return game.page.evaluate((given) => {
    for (const [key, value] of Object.entries(given)) localStorage.setItem(key, value);
    let chunk = 'x'.repeat(1 << 20);
    let filler = '';
    while (chunk.length > 0) {
      try {
        localStorage.setItem('filler', filler + chunk);
        filler += chunk;
      } catch (e) {
        chunk = chunk.slice(0, chunk.length >> 1);
      }
    }
    return filler.length;
  }, keys);
}

// The notice the game shows while the record cannot be kept: a coral banner at the bottom of the screen
// (540x960: 867 to 942 pixels high, 20 to 520 across), looked for along its top edge, above its text.
async function showsRecordNotice(game) {
  const shot = await decodePng(browser, await game.screenshot());
  const coral = ([r, g, b]) => r > 200 && g > 80 && g < 160 && b > 60 && b < 140;
  return [100, 270, 440].every((x) => coral(shot.at(x, 870)));
}

test('with the storage full, the best run gives way to the record; without room the save fails and is tried again', async () => {
  const game = await GamePage.open(browser);
  try {
    // A best run's recording takes the room the record needs: it goes, and the record is kept.
    await fillStorage(game, { '/skarn/best-run.skr': 'A'.repeat(64 * 1024) });
    await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    let menu = await openMenu(game);
    assert.equal(await gemsAfter(game, menu.at), 20, 'the record was not kept');
    const keys = await game.page.evaluate(() => Object.keys(localStorage).sort());
    assert.ok(!keys.includes('/skarn/best-run.skr'), 'the best run did not give way');

    // Nothing to give way: the save fails, says so, and the record stays in the game, which keeps trying.
    await game.page.evaluate(() => localStorage.clear());
    await fillStorage(game);
    menu = await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    const other = await game.context.newPage();
    await other.bringToFront();  // hidden: the game saves
    await sleep(300);
    assert.ok(game.errors.some((e) => /could not save \/skarn\/prefs\.json/.test(e) && /No space left/.test(e)),
      `the failed save was not told: ${game.errors.join('\n')}`);
    await game.page.bringToFront();
    await other.close();
    await sleep(500);
    assert.ok(await showsRecordNotice(game), 'the player was not told that the record is not kept');
    await game.page.evaluate(() => localStorage.removeItem('filler'));
    await game.goto('about:blank');  // hidden again: this save finds room
    menu = await openMenu(game);
    assert.equal(await gemsAfter(game, menu.at), 20, 'the record was not kept once there was room');
  } finally {
    await game.close();
  }
});

test('with the storage blocked, the game says that the record is not kept instead of playing on one in memory', async () => {
  const game = await GamePage.open(browser);
  try {
    await game.page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The storage is blocked', 'SecurityError'); },
      });
    });
    await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    const other = await game.context.newPage();
    await other.bringToFront();
    await sleep(300);
    assert.ok(game.errors.some((e) => /PreferencesStore: .*not saved/.test(e) || /could not save/.test(e)),
      `nothing said the record is not kept: ${game.errors.join('\n')}`);
    await game.page.bringToFront();
    await other.close();
    await sleep(500);
    assert.ok(await showsRecordNotice(game), 'the player was not told that the record is not kept');
  } finally {
    await game.close();
  }
});

// "yes" to the exit question ends the game: the page says so, and offers to play again.
test('after the exit question\'s "yes" the page says the game has ended and plays again', async () => {
  const game = await GamePage.open(browser);
  try {
    // A run first, whose best score keeps a best run: the end of the session says where to watch it.
    const menu = await openMenu(game);
    await game.page.touchscreen.tap(PLAY.x, PLAY.y);
    const over = await game.waitForLine(/screen=gameover/, { timeout: 240000, after: menu.at });
    await game.waitForLine(/^t=\s*\d+s runs=\d+ best=[1-9]/, { after: over.at });
    await game.page.keyboard.press('Escape');
    await sleep(600);
    await game.page.touchscreen.tap(375, 568);  // "yes", at the question's bottom right
    await game.page.waitForFunction(() => document.documentElement.dataset.state === 'exited', { timeout: 30000 });
    assert.equal(await game.message(), 'Skarn has ended.');
    const kept = (await game.lines()).find((line) => /best run is kept/.test(line.text));
    assert.ok(kept, 'the session did not say where its best run is');
    assert.ok(kept.text.includes(`${origin}?replay=best`) && !kept.text.includes('skarn --replay'),
      `the page user is told: ${kept.text}`);
    const start = await game.page.evaluate(() => performance.timeOrigin);
    await Promise.all([game.page.waitForNavigation(), game.page.click('#message-button')]);
    assert.notEqual(await game.page.evaluate(() => performance.timeOrigin), start, 'the page did not start again');
    await game.waitForLine(/screen=menu/);
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

test("a hidden page stops the game's time", async () => {
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${origin}?progress&seed=5`);
    const seconds = (line) => Number(/^t=\s*(\d+)s runs/.exec(line.text)[1]);
    const second = /^t=\s*\d+s runs/;
    await game.waitForLine(/^t=\s*2s runs/);
    const hiddenFor = 4000;
    const other = await game.context.newPage();
    await other.bringToFront();
    assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
    const hiddenAt = await game.page.evaluate(() => performance.now());
    await sleep(hiddenFor);
    await game.page.bringToFront();
    const shownAt = await game.page.evaluate(() => performance.now());
    await other.close();
    const back = await game.waitForLine(/^t=\s*\d+s runs/, { after: shownAt });
    await game.waitForLine(/^t=\s*\d+s runs/, { after: back.at });
    const lines = (await game.lines()).filter((line) => second.test(line.text));
    assert.ok(!lines.some((line) => line.at > hiddenAt + 300 && line.at < shownAt), 'the game ran while hidden');
    // Over the whole stretch, game time kept to the time the page was shown.
    const last = lines[lines.length - 1];
    const beforeHiding = lines.filter((line) => line.at <= hiddenAt).pop();
    const gameTime = seconds(last) - seconds(beforeHiding);
    const shownTime = (last.at - beforeHiding.at - (shownAt - hiddenAt)) / 1000;
    assert.ok(gameTime <= shownTime + 1.2,
      `${gameTime} s of game time passed in ${shownTime.toFixed(2)} s shown (and ${hiddenFor / 1000} s hidden)`);
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// A bad value gets the command line's own message, in the page.
for (const [query, args] of [
  ['seed=x', ['--seed', 'x']],
  ['frames=0', ['--frames', '0']],
  ['bot-miss-rate=2', ['--bot-miss-rate', '2']],
  ['clock-offset=soon', ['--clock-offset', 'soon']],
]) {
  test(`?${query} shows the command line's message`, async () => {
    const desktopRun = runDesktop(['--headless', ...args]);
    assert.equal(desktopRun.status, 2);
    const expected = desktopRun.stderr.trim();
    const game = await GamePage.open(browser);
    try {
      await game.goto(`${origin}?${query}`);
      assert.equal(await game.waitForEnd(30000), 'failed');
      assert.equal(await game.message(), expected);
      assertCleanConsole(game, [/^console: skarn: /]);
    } finally {
      await game.close();
    }
  });
}

test('a switch given a value it does not take is refused in the page', async () => {
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${origin}?autoplay=maybe`);
    assert.equal(await game.waitForEnd(30000), 'failed');
    assert.match(await game.message(), /^skarn: autoplay is a switch/);
  } finally {
    await game.close();
  }
});

test('without WebGL 2 the page says so and downloads nothing more', async () => {
  const game = await GamePage.open(browser);
  try {
    await game.page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const requested = [];
    game.page.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await game.goto(origin);
    assert.equal(await game.waitForEnd(30000), 'failed');
    assert.match(await game.message(), /needs WebGL 2/);
    assert.ok(!requested.some((path) => /skarn\.(wasm|data|js)$/.test(path)), `it fetched ${requested.join(', ')}`);
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

test('after the first visit the game starts with the server gone', async () => {
  // A server of its own, so that stopping it leaves the other tests theirs.
  const own = await startServer(dist);
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${own.url}?progress&seed=9`);
    await game.waitForLine(/screen=menu/);
    await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active.state;
    });
    const closed = new Promise((done) => own.server.close(done));
    own.server.closeAllConnections();
    await closed;
    await game.goto(`${own.url}?progress&seed=9`);
    await game.waitForLine(/screen=menu/, { timeout: 60000 });
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// The origin's localStorage from a page of it that is not the game.
async function storageAt(game) {
  await game.goto(`${origin}build.json`);
  return storage(game);
}

// The page's localStorage, every key and its text.
function storage(game) {
  return game.page.evaluate(() => Object.fromEntries(Object.keys(localStorage).sort().map((key) => [key, localStorage.getItem(key)])));
}

// Two desktop sessions in one data directory: the second starts from the record the first saved, so its
// recording carries a record to replay on (the first one's is empty). Both read the published remote
// settings, which the recording carries too.
function recordOnDesktop() {
  const dataDir = mkdtempSync(join(tmpdir(), 'skarn-web-test-'));
  try {
    const made = {};
    // The landscape session's lane taps lie in the margins beside the portrait layout: the page, a
    // portrait screen, plays it laid out as it was recorded.
    for (const [name, seed, more] of [['fresh', 7, []], ['carried', 8, []], ['landscape', 7, ['--size', '1280x720']]]) {
      const file = join(recordings, `${name}.skr`);
      const run = runDesktop(['--headless', '--autoplay', '--seed', String(seed), '--frames', '1800', '--record', file,
        '--summary', ...more], { dataDir });
      assert.equal(run.status, 0, run.stderr);
      made[name] = parseSummary(run.stdout, 'the desktop').stateHash;
    }
    return made;
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}

test("recordings made on the desktop replay in the page to the desktop's stateHash, and leave the record alone", async () => {
  const stateHashes = recordOnDesktop();
  const game = await GamePage.open(browser);
  try {
    // A record of the page's own first, which the replays must not change.
    await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    const record = await storageAt(game);
    assert.ok(record['/skarn/prefs.json'], 'the page kept no record to compare with');
    for (const [name, stateHash] of Object.entries(stateHashes)) {
      await game.goto(`${origin}?replay=/recordings/${name}.skr&fixed&summary`);
      await assertExited(game);
      const web = parseSummary(await game.summary(), `the replay of ${name}.skr`);
      assert.equal(web.stateHash, stateHash, `${name}.skr replayed to another state than the desktop's`);
      assert.deepEqual(await storage(game), record, `the replay of ${name}.skr changed the page's storage`);
    }
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

test('a damaged, missing or foreign recording gets a message that says so', async () => {
  const whole = join(recordings, 'fresh.skr');
  const bytes = readFileSync(whole);
  writeFileSync(join(recordings, 'cut.skr'), bytes.subarray(0, Math.floor(bytes.length / 2)));
  const flipped = Buffer.from(bytes);
  flipped[flipped.length - 20] ^= 0x5a;
  writeFileSync(join(recordings, 'flipped.skr'), flipped);
  writeFileSync(join(recordings, 'text.skr'), 'not a recording\n');
  const cases = [
    ['/recordings/cut.skr', /^skarn: the recording http:\/\/[^ ]+\/recordings\/cut\.skr cannot be played: /],
    ['/recordings/flipped.skr', /^skarn: the recording http:\/\/[^ ]+\/recordings\/flipped\.skr cannot be played: /],
    ['/recordings/text.skr', /^skarn: the recording http:\/\/[^ ]+\/recordings\/text\.skr cannot be played: /],
    ['/recordings/none.skr', /^skarn: the recording http:\/\/[^ ]+\/recordings\/none\.skr could not be downloaded \(HTTP 404\)$/],
    ['https://example.com/run.skr', /^skarn: the recording https:\/\/example\.com\/run\.skr is on another site \(https:\/\/example\.com\); /],
    ['best', /^skarn: no best run is kept yet \(\/skarn\/best-run\.skr\): /],
    ['', /^skarn: replay needs the address of a recording /],
  ];
  for (const [address, expected] of cases) {
    const game = await GamePage.open(browser);
    try {
      const requested = [];
      game.page.on('request', (request) => requested.push(request.url()));
      await game.goto(`${origin}?replay=${encodeURIComponent(address)}&fixed&summary`);
      assert.equal(await game.waitForEnd(60000), 'failed', `${address} did not fail`);
      assert.match(await game.message(), expected);
      assert.ok(!requested.some((url) => url.startsWith('https://example.com')), 'the page asked another site');
      assert.deepEqual(Object.keys(await storage(game)), [], `${address} left something in the storage`);
      assertCleanConsole(game, [/^console: skarn: /, /^console: Failed to load resource: .* 404/]);
    } finally {
      await game.close();
    }
  }
});

test("the best run is kept in the page's storage and replays after a reload, leaving the storage alone", async () => {
  const game = await GamePage.open(browser);
  try {
    // A record first (the daily gift claimed, gems, no best score), which the next session starts from:
    // its recording must carry it, or the replay claims the gift again.
    await openMenu(game);
    assert.equal(await claimDaily(game), 20);
    // A run nobody steers ends at the first obstacle in its lane, with a best score.
    const menu = await openMenu(game);
    await game.page.touchscreen.tap(PLAY.x, PLAY.y);
    const over = await game.waitForLine(/screen=gameover/, { timeout: 240000, after: menu.at });
    await game.waitForLine(/^t=\s*\d+s runs=\d+ best=[1-9]/, { after: over.at });
    const stored = await storageAt(game);
    assert.match(stored['/skarn/best-run.skr'] || '', /^[A-Za-z0-9+/]{100,}={0,2}$/, 'no best run as text in the storage');
    // A replay checks the state it ends in against the recorded one, and exits with 1 when they differ.
    await game.goto(`${origin}?replay=best&fixed&summary`);
    await assertExited(game);
    assert.match(parseSummary(await game.summary(), 'the replay').stateHash, /^[0-9a-f]{16}$/);
    assert.deepEqual(await storage(game), stored, "the replay changed the page's storage");
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// A session in the desktop's window, under a virtual X server: its frames have the steps the clock gave
// them. It replays in the page at its recorded pace (no fixed), as a window replay does on the desktop.
test("a recording made in the desktop's window replays in the page at its pace to the window's stateHash", async (t) => {
  const dataDir = mkdtempSync(join(tmpdir(), 'skarn-web-test-'));
  let run;
  try {
    run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', desktop, '--autoplay', '--seed', '7', '--frames', '600',
      '--mute', '--record', join(recordings, 'window.skr'), '--summary', '--data-dir', dataDir],
    { encoding: 'utf8', timeout: 120000 });
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
  if (run.error?.code === 'ENOENT') {
    t.skip('no xvfb-run to open the desktop window in');
    return;
  }
  assert.equal(run.status, 0, run.error?.message || run.stderr);
  const { stateHash } = parseSummary(run.stdout, 'the desktop window');
  const game = await GamePage.open(browser);
  try {
    await game.goto(`${origin}?replay=/recordings/window.skr&summary`);
    await assertExited(game, 120000);
    const web = parseSummary(await game.summary(), 'the replay');
    assert.equal(web.frames, 600);
    assert.equal(web.stateHash, stateHash, "the window's recording replayed to another state");
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// A landscape phone (844 x 390 CSS pixels): the main menu's round buttons take touches 44 pixels across
// (their faces are 37). The canvas unit is 390 / 1920 pixels there, the phone column in the middle.
test('on a landscape phone the round buttons take touches 44 CSS pixels across', async () => {
  const game = await GamePage.open(browser, { width: 844, height: 390 });
  try {
    const unit = 390 / 1920;
    const left = (844 - 1080 * unit) / 2;
    // The row's centre is 320 units above the column's bottom, the buttons 240 apart.
    const button = (i) => ({ x: left + (540 + (i - 1.5) * 240) * unit, y: (1920 - 320) * unit });
    const menu = await openMenu(game);
    const settings = button(0);
    await game.page.touchscreen.tap(settings.x + 21, settings.y + 21);  // the target's corner, off the face
    const shown = await game.waitForLine(/screen=settings/, { timeout: 10000, after: menu.at });
    await game.page.keyboard.press('Enter');  // closes the settings
    const back = await game.waitForLine(/screen=menu/, { timeout: 10000, after: shown.at });
    await sleep(500);
    const shop = button(1);
    await game.page.touchscreen.tap(shop.x - 21, shop.y - 21);
    await game.waitForLine(/screen=shop/, { timeout: 10000, after: back.at });
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});

// A phone whose top is covered (390 x 844, the top 300 pixels: a notch far larger than any, so that the
// layout's place tells): the screens lie in the rest. PLAY is where the phone column fitted into that area
// puts it, well below where it would be on the whole screen (472 to 548 pixels).
test('on a phone with a covered top the screens keep to the safe area', async () => {
  const game = await GamePage.open(browser, { width: 390, height: 844 });
  try {
    const client = await game.page.createCDPSession();
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 300 } });
    const menu = await openMenu(game);
    const unit = (844 - 300) / 1920;  // the height decides the scale there
    await game.page.touchscreen.tap(195, 300 + (1920 - 610 - 105) * unit);
    await game.waitForLine(/screen=game/, { timeout: 10000, after: menu.at });
    await sleep(800);  // the top bar slides in, below the covered top
    await game.screenshot(join(shots, 'covered-top-run.png'));
    assertCleanConsole(game);
  } finally {
    await game.close();
  }
});
