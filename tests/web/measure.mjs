// Figures of the web build, printed as text (not a test: nothing here passes or fails).
//
//   node tests/web/measure.mjs [--dist build-web/dist] [--desktop build/app/skarn] [--loads 5] [--docs DIR]
//                              [--frames-only] [--shown-only]
//
// With --docs DIR it makes pictures instead: the page's and the desktop's main menu of the same seed
// (DIR/web-page-menu.png, DIR/web-desktop-menu.png) and frame 600 of its autoplay run (DIR/web-page-run.png,
// DIR/web-desktop-run.png), the desktop's from --headless --screenshot.
//
// - the page's files, raw and gzipped;
// - navigation to the interactive main menu in headless chromium: the time (performance.now(), from the
//   navigation's start) of the --progress line "screen=menu", which the game prints at the frame the
//   main menu opens and takes taps; each load in a fresh browser context (nothing cached);
// - the frames shown at 540x960 with the browser's normal settings (its own reports of presented frames);
// - the frame time at 540x960: the intervals between the game's animation frames with the browser's
//   frame-rate limit and vsync off, so one frame follows as soon as the last is done, GPU (SwiftShader)
//   included; and the main thread's share (the time inside the frame callback);
// - a fixed-frame autoplay run of 3600 frames against the desktop's --headless, wall time.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { GamePage, launchBrowser, option, repo, startServer } from './lib/harness.mjs';

const dist = resolve(option('--dist', join(repo, 'build-web/dist')));
const desktop = resolve(option('--desktop', join(repo, 'build/app/skarn')));
const loads = Number(option('--loads', '5'));
const docs = option('--docs', '');
const framesOnly = process.argv.includes('--frames-only');
const shownOnly = process.argv.includes('--shown-only');
const DOC_SEED = 7;
const DOC_RUN_FRAME = 600;

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))];
};

function sizes() {
  console.log('Files of build-web/dist (raw, gzip -9):');
  let raw = 0;
  let gz = 0;
  for (const file of readdirSync(dist).sort()) {
    const bytes = readFileSync(join(dist, file));
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    console.log(`  ${file.padEnd(22)} ${kb(bytes.length).padStart(12)} ${kb(packed).padStart(12)}`);
  }
  console.log(`  ${'all'.padEnd(22)} ${kb(raw).padStart(12)} ${kb(gz).padStart(12)}`);
}

async function startup(browser, url) {
  const menus = [];
  const running = [];
  for (let i = 0; i < loads; i++) {
    const game = await GamePage.open(browser);
    await game.goto(`${url}?progress&seed=7`);
    const menu = await game.waitForLine(/screen=menu/);
    menus.push(menu.at);
    running.push(await game.page.evaluate(() => performance.getEntriesByName('skarn-running')[0]?.startTime ?? NaN));
    await game.close();
  }
  console.log(`Navigation to the interactive main menu, ${loads} cold loads: ` +
    `median ${percentile(menus, 0.5).toFixed(0)} ms (min ${Math.min(...menus).toFixed(0)}, max ${Math.max(...menus).toFixed(0)}); ` +
    `of that, to the game's start (files downloaded and compiled): median ${percentile(running, 0.5).toFixed(0)} ms`);
}

// Runs in the page: the start and the length of every animation-frame callback. With oneSync, a 1x1
// readPixels ends every frame (any glGetError the game makes answers at once): the frame timed to the
// GPU's finish, as the desktop's render benchmark times it with glFinish. Without it the CPU and the GPU
// overlap and a frame's interval can be far below its GPU time, so the mean interval (the frames shown
// per second) is printed beside the percentiles.
function timeAnimationFrames(oneSync) {
  const starts = [];
  const lengths = [];
  window.__frames = { starts, lengths };
  const pixel = new Uint8Array(4);
  if (oneSync) WebGL2RenderingContext.prototype.getError = () => 0;
  const original = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => original((time) => {
    const start = performance.now();
    callback(time);
    if (oneSync) {
      const gl = document.getElementById('canvas').getContext('webgl2');
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
    starts.push(start);
    lengths.push(performance.now() - start);
  });
}

async function frameTimes(url) {
  const browser = await launchBrowser(['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  try {
    for (const oneSync of [false, true]) {
      const game = await GamePage.open(browser);
      await game.page.evaluateOnNewDocument(timeAnimationFrames, oneSync);
      await game.goto(`${url}?autoplay&seed=7&frames=2400`);
      await game.waitForEnd(300000);
      const { starts, lengths } = await game.page.evaluate(() => window.__frames);
      // The last 1800 frames: the menu and runs, past the start.
      const from = Math.max(1, starts.length - 1800);
      const intervals = [];
      for (let i = from; i < starts.length; i++) intervals.push(starts[i] - starts[i - 1]);
      const main = lengths.slice(from);
      console.log(`Web frame at 540x960 ${oneSync ? 'with one GPU sync per frame (a 1x1 readPixels)' : 'as built'}, ` +
        `${intervals.length} frames: interval p50 ${percentile(intervals, 0.5).toFixed(2)} ms, ` +
        `p99 ${percentile(intervals, 0.99).toFixed(2)} ms, mean ${(intervals.reduce((a, b) => a + b, 0) / intervals.length).toFixed(2)} ms; in the frame callback p50 ${percentile(main, 0.5).toFixed(2)} ms, ` +
        `p99 ${percentile(main, 0.99).toFixed(2)} ms`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
}

// The frames the browser showed, with its normal settings (vsync and its frame-rate limit on): its own
// frame reports in a trace (cc's PipelineReporter: each frame of the compositor presented, in part or in
// whole, or dropped), over seconds of an autoplay session past its start. A frame counts as shown at the
// end of its report, when it was presented.
async function presentedFrames(browser, url, seconds = 10) {
  const game = await GamePage.open(browser);
  try {
    // Beside them, the game's own animation frames (what it drew and handed over).
    await game.page.evaluateOnNewDocument(() => {
      window.__animationFrames = 0;
      const original = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => original((time) => {
        window.__animationFrames++;
        callback(time);
      });
    });
    await game.goto(`${url}?autoplay&seed=7`);
    await game.page.waitForFunction(() => document.documentElement.dataset.state === 'running', { timeout: 60000 });
    await new Promise((done) => setTimeout(done, 5000));  // past the splash and the first run's start
    await game.page.tracing.start({ categories: ['cc', 'benchmark', 'disabled-by-default-devtools.timeline.frame'] });
    const drawnBefore = await game.page.evaluate(() => window.__animationFrames);
    await new Promise((done) => setTimeout(done, seconds * 1000));
    const drawn = (await game.page.evaluate(() => window.__animationFrames)) - drawnBefore;
    const trace = JSON.parse(Buffer.from(await game.page.tracing.stop()).toString('utf8'));
    // A report begins and ends under one id, which later reports reuse: each end closes the oldest open
    // report of its id.
    const reports = trace.traceEvents.filter((e) => e.name === 'PipelineReporter');
    const open = new Map();
    const shown = new Map();  // frame sequence -> presentation time (ms)
    const dropped = new Set();
    for (const e of reports) {
      const key = `${e.pid}:${e.tid}:${e.id2?.local ?? e.id}`;
      if (e.ph === 'b') {
        if (!open.has(key)) open.set(key, []);
        open.get(key).push(e);
        continue;
      }
      if (e.ph !== 'e') continue;
      const begin = open.get(key)?.shift();
      if (!begin?.args?.frame_reporter) continue;
      const { state, frame_sequence: sequence } = begin.args.frame_reporter;
      if (/PRESENTED/.test(state)) {
        shown.set(sequence, Math.max(shown.get(sequence) ?? 0, e.ts / 1000));
      } else if (state === 'STATE_DROPPED') {
        dropped.add(sequence);
      }
    }
    for (const sequence of shown.keys()) dropped.delete(sequence);
    const times = [...shown.values()].sort((a, b) => a - b);
    const intervals = times.slice(1).map((t, i) => t - times[i]);
    const span = (times[times.length - 1] - times[0]) / 1000;
    console.log(`Frames shown at 540x960 (autoplay, the browser's normal settings), over ${span.toFixed(1)} s: ` +
      `${times.length} frames, ${(intervals.length / span).toFixed(1)} a second; between them p50 ` +
      `${percentile(intervals, 0.5).toFixed(1)} ms, p99 ${percentile(intervals, 0.99).toFixed(1)} ms, longest ` +
      `${Math.max(...intervals).toFixed(1)} ms; ${dropped.size} frames dropped; the game drew ${drawn} ` +
      `animation frames in the ${seconds} s`);
  } finally {
    await game.close();
  }
}

async function fixedSpeed(browser, url) {
  const game = await GamePage.open(browser);
  const started = Date.now();
  await game.goto(`${url}?autoplay&fixed&frames=3600&summary&seed=7`);
  await game.waitForEnd(300000);
  const web = JSON.parse((await game.summary()).split('\n').find((l) => l.startsWith('{')));
  const pageWall = (Date.now() - started) / 1000;
  await game.close();
  const dataDir = mkdtempSync(join(tmpdir(), 'skarn-measure-'));
  const began = process.hrtime.bigint();
  const run = spawnSync(desktop, ['--headless', '--autoplay', '--frames', '3600', '--seed', '7', '--summary', '--data-dir', dataDir],
    { encoding: 'utf8' });
  const desktopWall = Number(process.hrtime.bigint() - began) / 1e9;
  rmSync(dataDir, { recursive: true, force: true });
  const native = JSON.parse(run.stdout.split('\n').find((l) => l.startsWith('{')));
  console.log(`3600 fixed frames of autoplay: the page ${web.wallSeconds.toFixed(2)} s in the game ` +
    `(${pageWall.toFixed(2)} s from navigation to the summary), the desktop --headless ${native.wallSeconds.toFixed(2)} s ` +
    `in the game (${desktopWall.toFixed(2)} s for the process)`);
}

function desktopPicture(file, args) {
  const dataDir = mkdtempSync(join(tmpdir(), 'skarn-measure-'));
  spawnSync(desktop, ['--headless', '--seed', String(DOC_SEED), ...args, '--screenshot', file, '--data-dir', dataDir]);
  rmSync(dataDir, { recursive: true, force: true });
}

// The main menu of the same seed, a second after it opened, in both; and the same frame of a seeded
// autoplay run in both (a fixed run draws its last frame, which the canvas shows once it has ended).
async function pictures(browser, url) {
  const run = await GamePage.open(browser);
  await run.goto(`${url}?autoplay&fixed&frames=${DOC_RUN_FRAME}&seed=${DOC_SEED}`);
  await run.waitForEnd(300000);
  await run.screenshot(join(docs, 'web-page-run.png'));
  await run.close();
  desktopPicture(join(docs, 'web-desktop-run.png'),
    ['--autoplay', '--frames', String(DOC_RUN_FRAME), '--screenshot-frame', String(DOC_RUN_FRAME)]);
  console.log(`Pictures of frame ${DOC_RUN_FRAME} of an autoplay run (seed ${DOC_SEED}): ${docs}/web-page-run.png, ${docs}/web-desktop-run.png`);

  const menu = await GamePage.open(browser);
  await menu.goto(`${url}?progress&seed=${DOC_SEED}`);
  await menu.waitForLine(/screen=menu/);
  await new Promise((done) => setTimeout(done, 1000));
  await menu.screenshot(join(docs, 'web-page-menu.png'));
  await menu.close();
  // The desktop's frame a second after its own menu opened (its --progress line gives the time).
  const dataDir = mkdtempSync(join(tmpdir(), 'skarn-measure-'));
  const probe = spawnSync(desktop, ['--headless', '--seed', String(DOC_SEED), '--frames', '600', '--progress', '--data-dir', dataDir],
    { encoding: 'utf8' });
  rmSync(dataDir, { recursive: true, force: true });
  const opened = Number(/t=\s*([\d.]+)s screen=menu/.exec(probe.stdout)[1]);
  const frame = Math.round(opened * 60) + 60;
  desktopPicture(join(docs, 'web-desktop-menu.png'), ['--frames', String(frame), '--screenshot-frame', String(frame)]);
  console.log(`Pictures of the main menu (seed ${DOC_SEED}): ${docs}/web-page-menu.png, ${docs}/web-desktop-menu.png`);
}

const { server, url } = await startServer(dist);
const browser = await launchBrowser();
try {
  if (docs) {
    await pictures(browser, url);
  } else if (!framesOnly && !shownOnly) {
    sizes();
    await startup(browser, url);
    await fixedSpeed(browser, url);
  }
  if (!docs) await presentedFrames(browser, url);
} finally {
  await browser.close();
}
if (!docs && !shownOnly) await frameTimes(url);
server.close();
