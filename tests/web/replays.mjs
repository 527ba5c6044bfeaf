// The page and the desktop program compute the same state from the same recording: tens of sessions
// recorded by the desktop (headless, from the sessions of tools/replay-sessions.txt, and in its window
// under a virtual X server) replay in the page to the desktop's stateHash, and best runs kept by the page
// replay on the desktop to theirs.
//
//   node tests/web/replays.mjs [--dist build-web/dist] [--desktop build/app/skarn]
//
// Every replay is tried and every one that differs is listed, with the player's message (the check in the
// frame stream says near which frame the state parted).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { GamePage, launchBrowser, option, repo, sleep, startServer } from './lib/harness.mjs';

const dist = resolve(option('--dist', join(repo, 'build-web/dist')));
const desktop = resolve(option('--desktop', join(repo, 'build/app/skarn')));

let browser;
let origin;
let server;
const work = mkdtempSync(join(tmpdir(), 'skarn-web-replays-'));
const recordings = join(work, 'recordings');

before(async () => {
  mkdirSync(recordings, { recursive: true });
  ({ server, url: origin } = await startServer(dist, { mounts: { '/recordings/': recordings } }));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

function parseSummary(text, where) {
  const line = text.split('\n').find((l) => l.startsWith('{'));
  assert.ok(line, `${where} printed no summary line (got ${JSON.stringify(text)})`);
  return JSON.parse(line);
}

// The sessions of tools/replay-sessions.txt: { dir, args, size } each (size: the --size given, or null).
function headlessSessions() {
  return readFileSync(join(repo, 'tools/replay-sessions.txt'), 'utf8').split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [dir, ...args] = line.trim().split(/\s+/);
      const size = args.includes('--size') ? args[args.indexOf('--size') + 1] : null;
      return { dir, args, size };
    });
}

// Records each session with the desktop program; gives { name, stateHash, size } for each recording.
function recordHeadless() {
  const made = [];
  headlessSessions().forEach(({ dir, args, size }, index) => {
    const name = `headless-${index + 1}`;
    const run = spawnSync(desktop, ['--headless', '--autoplay', ...args, '--data-dir', join(work, 'data', dir),
      '--record', join(recordings, `${name}.skr`), '--summary'], { encoding: 'utf8', timeout: 120000 });
    assert.equal(run.status, 0, `${desktop} ${args.join(' ')}: ${run.error?.message || run.stderr}`);
    made.push({ name, what: args.join(' '), stateHash: parseSummary(run.stdout, 'the desktop').stateHash, size });
  });
  return made;
}

// Sessions in the desktop's window, all at once under one virtual X server: their frames have the steps
// the clock gave them. Null when there is no xvfb-run.
const WINDOW_SESSIONS = [
  ['--seed', '7', '--frames', '600'],
  ['--seed', '21', '--frames', '900', '--bot-miss-rate', '0.3'],
  ['--seed', '33', '--frames', '720', '--bot-miss-rate', '0'],
];
function recordInWindows() {
  const script = WINDOW_SESSIONS.map((args, i) => {
    const out = join(work, `window-${i + 1}`);
    return `"${desktop}" --autoplay --mute ${args.join(' ')} --data-dir "${out}.data" ` +
      `--record "${join(recordings, `window-${i + 1}.skr`)}" --summary >"${out}.out" 2>"${out}.err"; echo $? >"${out}.status" &`;
  }).join('\n') + '\nwait\n';
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', 'bash', '-c', script],
    { encoding: 'utf8', timeout: 180000 });
  if (run.error?.code === 'ENOENT') return null;
  assert.equal(run.status, 0, run.error?.message || run.stderr);
  return WINDOW_SESSIONS.map((args, i) => {
    const out = join(work, `window-${i + 1}`);
    const status = readFileSync(`${out}.status`, 'utf8').trim();
    assert.equal(status, '0', `the window session ${args.join(' ')} failed: ${readFileSync(`${out}.err`, 'utf8')}`);
    return { name: `window-${i + 1}`, what: `window ${args.join(' ')}`, stateHash: parseSummary(readFileSync(`${out}.out`, 'utf8'), 'the window').stateHash, size: null };
  });
}

// Replays each recording in the page (as fast as it goes, in a page of the recording's size) and gives
// the ones that did not reach the desktop's state, with why.
async function replayInPage(made) {
  const failures = [];
  const pages = new Map();
  try {
    for (const { name, what, stateHash, size } of made) {
      const key = size || '540x960';
      if (!pages.has(key)) {
        const [width, height] = key.split('x').map(Number);
        pages.set(key, await GamePage.open(browser, { width, height }));
      }
      const game = pages.get(key);
      await game.goto(`${origin}?replay=/recordings/${name}.skr&fixed&summary`);
      const state = await game.waitForEnd(120000);
      const web = state === 'exited' ? parseSummary(await game.summary(), `the replay of ${name}`) : null;
      if (!web || web.stateHash !== stateHash) {
        failures.push(`${name} (${what}): ${web ? `stateHash ${web.stateHash}, the desktop's ${stateHash}` : await game.message()}`);
      }
    }
  } finally {
    for (const game of pages.values()) await game.close();
  }
  return failures;
}

// Recorded once for the tests below.
let recorded = null;
function recordAll(t) {
  if (!recorded) {
    const windows = recordInWindows();
    if (windows === null) t.diagnostic('no xvfb-run: the window sessions are left out');
    recorded = [...recordHeadless(), ...(windows || [])];
  }
  return recorded;
}

test("tens of desktop recordings, headless and in the window, replay in the page to the desktop's stateHash", async (t) => {
  const portrait = recordAll(t).filter(({ size }) => size === null);
  const failures = await replayInPage(portrait);
  assert.deepEqual(failures, [], `${failures.length} of ${portrait.length} recordings replayed to another state in the page:\n` +
    failures.join('\n'));
});

// A replay lays the game out at the recorded screen's size and fits its frames into the page's canvas,
// so a landscape recording plays the same on a portrait canvas.
test('landscape desktop recordings replay in the page to the desktop\'s stateHash', async (t) => {
  const landscape = recordAll(t).filter(({ size }) => size !== null);
  const failures = await replayInPage(landscape);
  assert.deepEqual(failures, [], failures.join('\n'));
});

// A run played in the page (a tap on PLAY, nobody steering: it ends at the first obstacle in its lane)
// keeps its best run as Base64 text in the page's storage; written to a file, the desktop program replays
// it to the state the page recorded (a replay exits with 1 when it ends elsewhere). The page's own
// record is the player's, so only options of the player's own choice are given (a seed is not one: each
// session plays a seed of its own).
const PLAY = { x: 270, y: 600 };
test('best runs played in the page replay on the desktop to their recorded state', async () => {
  const failures = [];
  for (let session = 1; session <= 3; ++session) {
    const game = await GamePage.open(browser);
    try {
      await game.goto(`${origin}?progress`);
      const menu = await game.waitForLine(/screen=menu/);
      await sleep(700);  // the panel's opening animation
      await game.page.touchscreen.tap(PLAY.x, PLAY.y);
      const over = await game.waitForLine(/screen=gameover/, { timeout: 240000, after: menu.at });
      await game.waitForLine(/^t=\s*\d+s runs=\d+ best=[1-9]/, { after: over.at });
      await game.goto(`${origin}build.json`);  // the session ends, its storage written
      const kept = await game.page.evaluate(() => localStorage.getItem('/skarn/best-run.skr'));
      assert.ok(kept, `the page kept no best run in session ${session}`);
      const file = join(work, `page-${session}.skr`);
      writeFileSync(file, Buffer.from(kept, 'base64'));
      await game.goto(`${origin}?replay=best&fixed&summary`);
      assert.equal(await game.waitForEnd(120000), 'exited', await game.message());
      const inPage = parseSummary(await game.summary(), 'the page replay').stateHash;
      const run = spawnSync(desktop, ['--headless', '--replay', file, '--summary'], { encoding: 'utf8', timeout: 120000 });
      if (run.status !== 0) {
        failures.push(`session ${session}: ${run.stderr.split('\n').filter((l) => l.startsWith('skarn:')).join(' ')}`);
      } else if (parseSummary(run.stdout, 'the desktop replay').stateHash !== inPage) {
        failures.push(`session ${session}: the desktop replay's stateHash differs from the page replay's`);
      }
    } finally {
      await game.close();
    }
  }
  assert.deepEqual(failures, [], failures.join('\n'));
});

// A phone whose top is covered (390 x 844, the top 300 pixels): PLAY where the safe area puts it, then a
// lane tap by the left edge, beside the phone column that positions are kept on (the tap areas fill the
// safe area, wider there). The best run keeps the insets: the desktop, which has none, replays it to the
// recorded state, and so does the page on a phone whose own insets are others (its left side covered).
test('a best run played on a phone with a covered top replays on the desktop and under other insets', async () => {
  const game = await GamePage.open(browser, { width: 390, height: 844 });
  try {
    const client = await game.page.createCDPSession();
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 300 } });
    await game.goto(`${origin}?progress`);
    const menu = await game.waitForLine(/screen=menu/);
    await sleep(700);
    const unit = (844 - 300) / 1920;
    await game.page.touchscreen.tap(195, 300 + (1920 - 610 - 105) * unit);
    const run = await game.waitForLine(/screen=game/, { timeout: 10000, after: menu.at });
    await sleep(1500);
    await game.page.touchscreen.tap(8, 600);
    const over = await game.waitForLine(/screen=gameover/, { timeout: 240000, after: run.at });
    await game.waitForLine(/^t=\s*\d+s runs=\d+ best=[1-9]/, { after: over.at });
    await game.goto(`${origin}build.json`);  // the session ends, its storage written
    const kept = await game.page.evaluate(() => localStorage.getItem('/skarn/best-run.skr'));
    assert.ok(kept, 'the page kept no best run');
    const file = join(work, 'covered-top.skr');
    writeFileSync(file, Buffer.from(kept, 'base64'));
    const onDesktop = spawnSync(desktop, ['--headless', '--replay', file, '--summary'], { encoding: 'utf8', timeout: 120000 });
    assert.equal(onDesktop.status, 0, onDesktop.stderr);
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 60 } });
    await game.goto(`${origin}?replay=best&fixed&summary`);
    assert.equal(await game.waitForEnd(120000), 'exited', await game.message());
    assert.equal(parseSummary(await game.summary(), 'the page replay').stateHash,
      parseSummary(onDesktop.stdout, 'the desktop replay').stateHash);
  } finally {
    await game.close();
  }
});
