// The page served by skarn-server (--web-root), which it plays with as its game-services server: the
// sign-in and the token kept over a reload; the name typed into the settings' field, and the account
// moved from the page to the desktop with its code; and, through a proxy whose API never answers, frames
// that cost no more than without a server.
//
//   node tests/web/online.mjs [--dist build-web/dist] [--server build/server/skarn-server] [--desktop build/app/skarn]
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { GamePage, gameTime, launchBrowser, option, repo, shotsDir, sleep } from './lib/harness.mjs';
import { startStallingProxy } from './lib/stalling-proxy.mjs';

const dist = resolve(option('--dist', join(repo, 'build-web/dist')));
const serverProgram = resolve(option('--server', join(repo, 'build/server/skarn-server')));
const desktop = resolve(option('--desktop', join(repo, 'build/app/skarn')));
const shots = shotsDir(resolve(option('--shots', join(repo, 'build-web/test-shots'))));
const BOARD = 'skarn-desktop-leaderboard';

let browser;
let server;
let origin;
let serverLog = '';
const data = mkdtempSync(join(tmpdir(), 'skarn-web-online-'));

before(async () => {
  server = spawn(serverProgram, ['--listen', '127.0.0.1:0', '--data-dir', data, '--web-root', dist, '--accept-bot-runs',
    '--content-dir', join(repo, 'content')], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (chunk) => { serverLog += chunk; });
  // A run that ends early (a failed before, an uncaught error) leaves no server behind.
  process.on('exit', () => server.kill('SIGKILL'));
  origin = await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error('skarn-server did not start: ' + serverLog)), 20000);
    server.stdout.on('data', (chunk) => {
      const match = /listening on (http:\/\/[0-9.:]+)/.exec(String(chunk));
      if (match) {
        clearTimeout(timer);
        done(match[1]);
      }
    });
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.kill('SIGTERM');
  rmSync(data, { recursive: true, force: true });
});

const count = (text, what) => text.split(what).length - 1;

test('the page signs in with its own server and keeps the token over a reload', async () => {
  const game = await GamePage.open(browser);
  try {
    // On the player's own record (an address with options plays on a scratch record, without the server).
    await game.goto(`${origin}/?progress&summary`);
    await game.page.waitForFunction(() => Object.keys(localStorage).some((key) => /online-account/.test(key)),
      { timeout: 30000, polling: 100 });
    const stored = await game.page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => /online-account/.test(k));
      return localStorage.getItem(key);
    });
    assert.match(stored, /skt_[0-9a-f]{64}/, 'no token kept');
    assert.equal(count(serverLog, 'POST /v1/players 201'), 1);

    // The reload signs in as that player: no new one.
    await game.goto(`${origin}/?progress&summary`);
    await game.waitForLine(/screen=menu/);
    for (let i = 0; i < 100 && count(serverLog, 'GET /v1/players/me 200') < 1; ++i) await sleep(100);
    assert.equal(count(serverLog, 'GET /v1/players/me 200'), 1, serverLog);
    assert.equal(count(serverLog, 'POST /v1/players 201'), 1, 'the reload made a new player');
    assert.ok(!serverLog.includes('skt_'), 'the server logged a token');
    for (const line of game.errors) assert.fail(line);
  } finally {
    await game.close();
  }
});

// Two players, each in a browser context of their own on a portrait page of 540 x 960 CSS pixels: each
// makes a best run (a tap on PLAY, nobody steering), sees the other's row on the board (the menu's
// leaderboard button) and watches that run to its end (the row's watch button, where the game's
// progress lines put it), back on the board.
const PLAY = { x: 270, y: 600 };
const LEADERBOARD_BUTTON = { x: 333, y: 800 };

test('two players each make a best run in the page, see the other\'s row and watch it to its end', async () => {
  const players = [];
  try {
    for (let i = 0; i < 2; ++i) {
      const game = await GamePage.open(browser);
      players.push(game);
      // The first visit signs in; the second plays as that player (a session knows its player at its start).
      await game.goto(`${origin}/?progress&summary`);
      await game.page.waitForFunction(() => Object.keys(localStorage).some((key) => /online-account/.test(key)),
        { timeout: 30000, polling: 100 });
      await game.goto(`${origin}/?progress&summary`);
      const menu = await game.waitForLine(/screen=menu/);
      await sleep(600);
      await game.page.touchscreen.tap(PLAY.x, PLAY.y);
      await game.waitForLine(/New best: rank \d+ of/, { timeout: 60000, after: menu.at });
      game.name = await game.page.evaluate(() => {
        const key = Object.keys(localStorage).find((k) => /online-account/.test(k));
        return Object.values(JSON.parse(localStorage.getItem(key)).accounts)[0].name;
      });
    }
    for (const [game, other] of [[players[0], players[1]], [players[1], players[0]]]) {
      await game.goto(`${origin}/?progress&summary`);
      const menu = await game.waitForLine(/screen=menu/);
      await sleep(600);
      await game.page.touchscreen.tap(LEADERBOARD_BUTTON.x, LEADERBOARD_BUTTON.y);
      const board = await game.waitForLine(/board figure="Your rank: \d of 2"/, { timeout: 30000, after: menu.at });
      const rows = (await game.lines()).filter((line) => line.at >= menu.at && line.at <= board.at && / board rank=/.test(line.text));
      const mine = rows.filter((line) => / you=1 /.test(line.text)).pop();
      const theirs = rows.filter((line) => line.text.includes(`name="${other.name}"`) && / you=0 /.test(line.text)).pop();
      assert.ok(mine && theirs, `both rows, the other's named: ${rows.map((l) => l.text).join('\n')}`);
      const rank = (line) => Number(/rank=(\d+)/.exec(line.text)[1]);
      const score = (line) => Number(/score=(\d+)/.exec(line.text)[1]);
      assert.equal(rank(mine) + rank(theirs), 3);
      assert.equal(rank(theirs) < rank(mine), score(theirs) > score(mine), 'the better run first');
      const [x, y] = /watch=(\d+),(\d+)/.exec(theirs.text).slice(1).map(Number);
      const ratio = await game.page.evaluate(() => window.devicePixelRatio);
      await game.page.touchscreen.tap(x / ratio, y / ratio);
      await game.waitForLine(/watch=loading/, { timeout: 30000, after: board.at });
      await game.waitForLine(/watch=run/, { timeout: 60000, after: board.at });
      const ended = await game.waitForLine(/Watching: the run ended at frame/, { timeout: 120000, after: board.at });
      await game.waitForLine(/Watching: back on the leaderboard/, { timeout: 60000, after: ended.at });
      await game.waitForLine(/screen=leaderboard/, { timeout: 10000, after: ended.at });
      const told = (await game.lines()).filter((line) => line.at > board.at && /did not play as it was recorded|cannot be watched/.test(line.text));
      assert.deepEqual(told.map((l) => l.text), []);
      await game.screenshot(join(shots, `watched-${players.indexOf(game)}.png`));
      for (const line of game.errors) assert.fail(line);
    }
    assert.equal(count(serverLog, 'GET /v1/runs/{runId}/recording 200'), 2, serverLog);
  } finally {
    for (const game of players) await game.close();
  }
});

// The settings' account part, on a portrait page of 540 x 960 CSS pixels (half a canvas unit each): the
// main menu's settings button, then the name field and "GET A CODE" of the card (1800 units high, in the
// middle of the 1920 of the column).
const SETTINGS_BUTTON = { x: 90, y: 800 };
const NAME_FIELD = { x: 270, y: (60 + 700 + 130 + 65) / 2 };
const GET_CODE = { x: 270, y: (60 + 700 + 370 + 65) / 2 };

test('a name typed in the settings is the player\'s, and the account moves to the desktop with its code', async () => {
  const game = await GamePage.open(browser);
  const desktopData = mkdtempSync(join(tmpdir(), 'skarn-web-moved-'));
  try {
    const codes = [];
    game.page.on('response', async (response) => {
      if (response.url().endsWith('/v1/players/me/transfer-code') && response.status() === 201) codes.push((await response.json()).code);
    });
    await game.goto(`${origin}/?progress&summary`);
    const menu = await game.waitForLine(/screen=menu/);
    const account = await game.page.waitForFunction(() => {
      const key = Object.keys(localStorage).find((k) => /online-account/.test(k));
      if (!key) return false;
      const accounts = Object.values(JSON.parse(localStorage.getItem(key)).accounts || {});
      return accounts.length > 0 ? accounts[0] : false;
    }, { timeout: 30000, polling: 100 }).then((handle) => handle.jsonValue());
    await sleep(500);
    await game.page.mouse.click(SETTINGS_BUTTON.x, SETTINGS_BUTTON.y);
    await game.waitForLine(/screen=settings/, { timeout: 10000, after: menu.at });
    await sleep(500);  // the card's pop-in

    // The keyboard goes to the field (the page's text entry), not to the game: Escape and Enter are the
    // field's, and the settings stay open.
    await game.page.mouse.click(NAME_FIELD.x, NAME_FIELD.y);
    await game.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'text-entry', { timeout: 5000 });
    for (let i = 0; i < 40; ++i) await game.page.keyboard.press('Backspace');
    await game.page.keyboard.type('Página Ω');
    await game.page.keyboard.press('Enter');
    const named = 'Página Ω';
    for (let i = 0; i < 100 && count(serverLog, 'PATCH /v1/players/me 200') < 1; ++i) await sleep(100);
    assert.equal(count(serverLog, 'PATCH /v1/players/me 200'), 1, serverLog);
    const me = await (await fetch(`${origin}/v1/players/me`, { headers: { Authorization: `Bearer ${account.token}` } })).json();
    assert.equal(me.name, named);

    await game.page.mouse.click(GET_CODE.x, GET_CODE.y);
    for (let i = 0; i < 100 && codes.length === 0; ++i) await sleep(100);
    assert.equal(codes.length, 1, 'no code came');
    assert.match(codes[0], /^[2-9A-HJKMNP-TW-Z]{5}-[2-9A-HJKMNP-TW-Z]{5}$/);
    await sleep(300);
    await game.screenshot(join(shots, 'settings-account.png'));

    // A headless desktop run claims it at its start: the same player, its best run on the board as theirs.
    const run = spawnSync(desktop, ['--headless', '--autoplay', '--seed', '5', '--frames', '4000', '--summary',
      '--server', origin, '--account-code', codes[0], '--data-dir', desktopData, '--content-dir', join(repo, 'content')],
    { encoding: 'utf8', timeout: 120000 });
    assert.equal(run.status, 0, run.stderr);
    const moved = JSON.parse(readFileSync(join(desktopData, 'online-account.json'), 'utf8')).accounts[origin];
    assert.equal(String(moved.playerId), String(account.playerId));
    assert.equal(moved.name, named);
    let top = null;
    let row = null;
    for (let i = 0; i < 200 && !row; ++i) {
      if (i > 0) await sleep(100);
      top = await (await fetch(`${origin}/v1/boards/${BOARD}/top`)).json();
      row = top.rows.find((r) => String(r.playerId) === String(account.playerId));
    }
    assert.ok(row, `the moved player's run is not on the board: ${JSON.stringify(top)}`);
    assert.equal(row.name, named);
    assert.ok(!serverLog.includes(codes[0]), 'the server logged the code');
    for (const line of game.errors) assert.fail(line);
  } finally {
    await game.close();
    rmSync(desktopData, { recursive: true, force: true });
  }
});

// Runs in the page before its scripts: when each animation-frame callback (the game's frame) started.
// The gaps between them hold the frame and whatever else the page's one thread did before the next one
// (a request's callbacks run between frames).
function timeFrames() {
  const starts = [];
  window.__frameStarts = starts;
  const original = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => original((time) => {
    starts.push(performance.now());
    callback(time);
  });
}

// A frame missed: a gap of two 60 Hz frames or more between two frames.
const LATE_MS = 2 * 1000 / 60;

// The page's frames from its start to a few seconds of wall time after a run started from the main menu:
// how many there were, how many came late, the longest gap.
async function frameFigures(url, seconds) {
  const game = await GamePage.open(browser);
  try {
    await game.page.evaluateOnNewDocument(timeFrames);
    await game.goto(url);
    const menu = await game.waitForLine(/screen=menu/);
    await game.waitForGameTime(gameTime(menu) + 0.7);  // the panel's opening animation
    await game.page.touchscreen.tap(PLAY.x, PLAY.y);
    await sleep(seconds * 1000);
    // From the end of the first frame, which builds the scene (in both pages alike).
    const starts = (await game.page.evaluate(() => window.__frameStarts)).slice(1);
    const gaps = starts.slice(1).map((start, i) => start - starts[i]);
    return {
      frames: gaps.length,
      late: gaps.filter((ms) => ms >= LATE_MS).length,
      longest: Math.max(...gaps),
    };
  } finally {
    await game.close();
  }
}

test('a dead server costs no frame: with every request hanging the frames are as long as without a server', async (t) => {
  // Every API request is read and never answered; the connection is dropped after two seconds, so within
  // the measured seconds the sign-in fails (the browser tries a dropped request once more itself).
  const HANG_MS = 2000;
  const proxy = await startStallingProxy({ target: origin, mode: 'hang', dropAfterMs: HANG_MS });
  try {
    // One origin for both: the same page and files, with the server turned off and with it hanging, both
    // at once, so that whatever else the machine does slows both alike.
    const [alone, hanging] = await Promise.all([frameFigures(`${proxy.url}/?progress&server=0`, 6),
      frameFigures(`${proxy.url}/?progress`, 6)]);
    assert.ok(proxy.stats.stalled >= 2, `the page asked the hanging server ${proxy.stats.stalled} times, not twice or more`);
    const report = `without a server ${JSON.stringify(alone)}, hanging ${JSON.stringify(hanging)}`;
    t.diagnostic(report);
    // Compared with the page without a server, not with a time: a slow machine slows both alike. A frame
    // that waited for an answer would last as long as the hang; work done on a request, an answer or a
    // retry shows as a gap far longer than any without a server, or as many more frames late.
    assert.ok(hanging.frames >= alone.frames / 2, report);
    assert.ok(hanging.longest < Math.max(4 * alone.longest, HANG_MS), report);
    // The share of frames missed: two pages at once on a loaded machine differ by tens of per cent.
    assert.ok(hanging.late / hanging.frames <= 2 * (alone.late / alone.frames) + 0.15, report);
  } finally {
    await proxy.close();
  }
});
