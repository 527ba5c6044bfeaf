// The page served by skarn-server (--web-root), which it plays with as its game-services server: the
// sign-in, the token kept over a reload, a best run ranked on the board.
//
//   node tests/web/online.mjs [--dist build-web/dist] [--server build/server/skarn-server]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { GamePage, launchBrowser } from './lib/harness.mjs';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const dist = resolve(option('--dist', join(repo, 'build-web/dist')));
const serverProgram = resolve(option('--server', join(repo, 'build/server/skarn-server')));
const BOARD = 'skarn-desktop-leaderboard';

let browser;
let server;
let origin;
let serverLog = '';
const data = mkdtempSync(join(tmpdir(), 'skarn-web-online-'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

before(async () => {
  server = spawn(serverProgram, ['--listen', '127.0.0.1:0', '--data-dir', data, '--web-root', dist, '--accept-bot-runs',
    '--content-dir', join(repo, 'content')], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (chunk) => { serverLog += chunk; });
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

test('the page signs in with its own server, keeps the token over a reload, and its best run is ranked', async () => {
  const game = await GamePage.open(browser);
  try {
    // At the game's own pace (three seconds), so that the sign-in answers within the session.
    await game.goto(`${origin}/?autoplay&frames=180&summary&seed=1`);
    const signedUp = await game.waitForEnd();
    assert.equal(signedUp, 'exited', `${await game.message()}\n${game.console.map((l) => l.text).join('\n')}`);
    const first = JSON.parse(await game.summary());
    // The sign-in answers after the few frames: the account is then kept in localStorage.
    await game.page.waitForFunction(() => Object.keys(localStorage).some((key) => /online-account/.test(key)),
      { timeout: 10000, polling: 100 });
    const stored = await game.page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => /online-account/.test(k));
      return localStorage.getItem(key);
    });
    assert.match(stored, /skt_[0-9a-f]{64}/, 'no token kept');
    assert.ok(!JSON.stringify(first).includes('skt_'), 'the token reached the summary');
    assert.equal(count(serverLog, 'POST /v1/players 201'), 1);

    // The reload plays as that player (no new one). Its session ends fast, maybe before its best run's
    // answer: what is not decided waits in localStorage, and the next visit finishes it.
    for (const visit of ['fixed&frames=4000&seed=5', 'frames=180&seed=6']) {
      await game.goto(`${origin}/?autoplay&summary&${visit}`);
      const ended = await game.waitForEnd();
      assert.equal(ended, 'exited', `${await game.message()}\n${game.console.map((l) => l.text).join('\n')}`);
      assert.equal(JSON.parse(await game.summary()).signedIn, true, visit);
    }
    let board = null;
    for (let i = 0; i < 100 && !(board && board.size === 1); ++i) {
      board = await (await fetch(`${origin}/v1/boards/${BOARD}/top`)).json();
      if (board.size !== 1) await sleep(100);
    }
    assert.equal(board.size, 1, `the best run was not ranked: ${serverLog}`);
    assert.equal(count(serverLog, 'POST /v1/players 201'), 1, 'the reload made a new player');
    assert.ok(!serverLog.includes('skt_'), 'the server logged a token');
    for (const line of game.errors) assert.fail(line);
  } finally {
    await game.close();
  }
});
