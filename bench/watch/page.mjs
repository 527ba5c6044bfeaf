// How long watching a long run takes to start in the page (a benchmark: it measures, it asserts
// nothing), on the skarn-server that bench/watch/run.sh started with the page's folder (WEB_ROOT) and a
// 10-minute session's late best run ranked first. Each watch is a fresh browser context (a new player)
// on a 540 x 960 page: the menu's leaderboard button, then rank 1's watch button. Prints per watch the
// game's own figure (from the tap to the run's first frame at its pace) and the page's (from the tap,
// as the page's clock saw it, to the console line of that frame), then the medians.
//
//   node bench/watch/page.mjs --origin http://127.0.0.1:PORT [--runs 5]
import { launchBrowser, GamePage } from '../../tests/web/lib/harness.mjs';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const origin = option('--origin', '');
const runs = Number(option('--runs', '5'));
const LEADERBOARD_BUTTON = { x: 333, y: 800 };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const browser = await launchBrowser();
const game = [];
const page = [];
try {
  for (let i = 0; i < runs; ++i) {
    const watcher = await GamePage.open(browser);
    try {
      await watcher.goto(`${origin}/?progress`);
      await watcher.page.waitForFunction(() => Object.keys(localStorage).some((key) => /online-account/.test(key)),
        { timeout: 30000, polling: 100 });
      await watcher.goto(`${origin}/?progress`);
      const menu = await watcher.waitForLine(/screen=menu/);
      await sleep(600);
      await watcher.page.touchscreen.tap(LEADERBOARD_BUTTON.x, LEADERBOARD_BUTTON.y);
      const row = await watcher.waitForLine(/board rank=1 .* watch=\d+,\d+/, { timeout: 30000, after: menu.at });
      const [x, y] = /watch=(\d+),(\d+)/.exec(row.text).slice(1).map(Number);
      await sleep(300);
      const tapped = await watcher.page.evaluate(() => performance.now());
      await watcher.page.touchscreen.tap(x, y);
      const started = await watcher.waitForLine(/Watching: the run starts at frame \d+, [0-9.]+ s after the tap/,
        { timeout: 120000, after: row.at });
      const seconds = Number(/, ([0-9.]+) s after the tap/.exec(started.text)[1]);
      game.push(seconds);
      page.push((started.at - tapped) / 1000);
      console.log(JSON.stringify({ watch: 'page', secondsFromTapToRun: seconds, pageSeconds: (started.at - tapped) / 1000 }));
    } finally {
      await watcher.close();
    }
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify({ medianPage: median(game), medianPageClock: median(page) }));
