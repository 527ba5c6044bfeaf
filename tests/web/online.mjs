// The page served by skarn-server (--web-root), which it plays with as its game-services server: the
// sign-in and the token kept over a reload.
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
