// What the browser tests share: the page served from a folder, Debian's chromium (or the one a setting
// names) started headless with WebGL 2 on SwiftShader and driven through the DevTools protocol, and a
// page wrapper that keeps the console, the game's lines and their times.
import { accessSync, constants, mkdirSync, writeFileSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../../web/serve.mjs';

// The checkout the tests run from.
export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// The value after name on the command line (--dist DIR), else fallback.
export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The browser named by $CHROMIUM, else the first chromium on PATH: users' browsers live in many places.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium found on PATH (set CHROMIUM to the browser to use)');
}

export function chromiumArgs(extra = []) {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--autoplay-policy=no-user-gesture-required',
    ...extra,
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

export async function launchBrowser(extraArgs = []) {
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args: chromiumArgs(extraArgs),
    // The defaults' --disable-gpu would leave WebGL 2 off.
    ignoreDefaultArgs: ['--disable-gpu'],
  });
}

export async function startServer(dir, { port = 0, mounts = {} } = {}) {
  const server = await serve(dir, { port, host: '127.0.0.1', mounts });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Runs in the page before its own scripts: the time (ms since navigation) of every console line, kept in
// the page, so that tests and measurements read when the game printed a line, not when it reached us.
function recordConsoleTimes() {
  const lines = [];
  window.__skarnLines = lines;
  for (const kind of ['log', 'info', 'warn', 'error']) {
    const original = console[kind].bind(console);
    console[kind] = (...args) => {
      lines.push({ kind, text: args.map(String).join(' '), at: performance.now() });
      original(...args);
    };
  }
}

// A page of the game in a browser context of its own (its own storage, service worker and cache).
export class GamePage {
  static async open(browser, { context = null, width = 540, height = 960 } = {}) {
    const ctx = context || await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
    await page.evaluateOnNewDocument(recordConsoleTimes);
    return new GamePage(ctx, page, context === null);
  }

  constructor(context, page, ownsContext) {
    this.context = context;
    this.page = page;
    this.ownsContext = ownsContext;
    this.console = [];   // { type, text } of every console message since open
    this.errors = [];    // page errors, failed requests and error-level console messages
    page.on('console', (message) => {
      this.console.push({ type: message.type(), text: message.text() });
      if (message.type() === 'error') this.errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => {
      this.errors.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
    });
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'domcontentloaded' });
  }

  state() {
    return this.page.evaluate(() => document.documentElement.dataset.state);
  }

  // The game's console lines (with their times in ms since navigation) as the page recorded them.
  lines() {
    return this.page.evaluate(() => window.__skarnLines || []);
  }

  // Waits for a console line matching the pattern and gives it ({ text, at }).
  async waitForLine(pattern, { timeout = 60000, after = -1 } = {}) {
    try {
      const handle = await this.page.waitForFunction((source, flags, since) => {
        const re = new RegExp(source, flags);
        return (window.__skarnLines || []).find((line) => line.at > since && re.test(line.text)) || false;
      }, { timeout, polling: 50 }, pattern.source, pattern.flags, after);
      return handle.jsonValue();
    } catch (error) {
      if (error?.name !== 'TimeoutError') throw error;
      throw new Error(`no line matching ${pattern} in ${timeout} ms: ${await this.describe()}`, { cause: error });
    }
  }

  // Where the page stands, for a failure's message: its address, state, message and last lines.
  async describe() {
    try {
      const seen = await this.page.evaluate(async () => ({
        url: location.href,
        locks: navigator.locks ? JSON.stringify(await navigator.locks.query()) : 'none',
        state: document.documentElement.dataset.state,
        message: document.getElementById('message')?.hidden ? '' : document.getElementById('message-text')?.textContent,
        lines: (window.__skarnLines || []).slice(-8).map((line) => `${Math.round(line.at)} ms ${line.kind}: ${line.text}`),
      }));
      return `${seen.url} is "${seen.state}"${seen.message ? `, saying "${seen.message}"` : ''}; ` +
        `locks: ${seen.locks}; its last lines:\n${seen.lines.join('\n')}\nerrors: ${this.errors.join('; ') || 'none'}`;
    } catch (error) {
      return `the page could not be read (${error.message})`;
    }
  }

  // Waits until the game's own time (the t= of its progress lines, under ?progress) reaches seconds, and
  // gives that line: a slow, loaded machine takes longer for it, and the game is never given less time.
  async waitForGameTime(seconds, { timeout = 60000 } = {}) {
    const handle = await this.page.waitForFunction((target) => (window.__skarnLines || []).find((line) => {
      const time = /^t=\s*([0-9.]+)s /.exec(line.text);
      return time !== null && Number(time[1]) >= target;
    }) || false, { timeout, polling: 50 }, seconds);
    return handle.jsonValue();
  }

  // Waits until the game has ended or the page has failed, and gives the state.
  async waitForEnd(timeout = 120000) {
    await this.page.waitForFunction(
      () => ['exited', 'failed'].includes(document.documentElement.dataset.state), { timeout, polling: 100 });
    return this.state();
  }

  summary() {
    return this.page.evaluate(() => document.getElementById('summary').textContent);
  }

  message() {
    return this.page.evaluate(() => {
      const box = document.getElementById('message');
      return box.hidden ? '' : document.getElementById('message-text').textContent;
    });
  }

  async screenshot(file) {
    const png = await this.page.screenshot({ type: 'png' });
    if (file) writeFileSync(file, png);
    return png;
  }

  async close() {
    await this.page.close();
    if (this.ownsContext) await this.context.close();
  }
}

// Pixels of a PNG, decoded by the browser itself: { width, height, at(x, y) -> [r, g, b] }.
export async function decodePng(browser, png) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const { width, height, data } = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context2d = canvas.getContext('2d');
      context2d.drawImage(image, 0, 0);
      const pixels = context2d.getImageData(0, 0, image.width, image.height).data;
      return { width: image.width, height: image.height, data: Array.from(pixels) };
    }, Buffer.from(png).toString('base64'));
    return {
      width,
      height,
      at(x, y) {
        const i = (y * width + x) * 4;
        return [data[i], data[i + 1], data[i + 2]];
      },
    };
  } finally {
    await context.close();
  }
}

// The game's time at a progress line ("t=  1.25s screen=menu"), in seconds.
export function gameTime(line) {
  const time = /^t=\s*([0-9.]+)s /.exec(line.text);
  if (time === null) throw new Error(`not a progress line: ${line.text}`);
  return Number(time[1]);
}

export function shotsDir(dir) {
  mkdirSync(dir, { recursive: true });
  return dir;
}
