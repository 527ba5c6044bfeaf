// Assembles the static folder of the web build: the page's files from web/ and the module's files
// (skarn.js, skarn.wasm, skarn.data) from the emscripten build, plus build.json (the version and the raw
// size of every file) and a service worker stamped with the version and the file list.
//
//   node web/build-dist.mjs MODULE_DIR DIST_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGE_FILES = ['index.html', 'page.js', 'style.css', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
const MODULE_FILES = ['skarn.js', 'skarn.wasm', 'skarn.data'];

const [moduleDir, distDir] = process.argv.slice(2);
if (!moduleDir || !distDir) {
  console.error('usage: node web/build-dist.mjs MODULE_DIR DIST_DIR');
  process.exit(2);
}
const pageDir = dirname(fileURLToPath(import.meta.url));

// The module may be linked straight into the folder; else the folder is made anew.
const inPlace = resolve(moduleDir) === resolve(distDir);
if (!inPlace) rmSync(distDir, { recursive: true, force: true });
mkdirSync(distDir, { recursive: true });
const hash = createHash('sha256');
const sizes = {};
for (const [dir, files] of [[pageDir, PAGE_FILES], [moduleDir, MODULE_FILES]]) {
  for (const file of files) {
    const from = join(dir, file);
    try {
      statSync(from);
    } catch {
      console.error(`build-dist: ${from} is missing`);
      process.exit(1);
    }
    if (!(inPlace && dir === moduleDir)) copyFileSync(from, join(distDir, file));
    const bytes = readFileSync(from);
    hash.update(file).update('\0').update(bytes);
    sizes[file] = bytes.length;
  }
}
const version = hash.digest('hex').slice(0, 16);
const build = { version, files: sizes };
writeFileSync(join(distDir, 'build.json'), JSON.stringify(build, null, 2) + '\n');

const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
const stamp = `const BUILD = ${JSON.stringify({ version, files: [...Object.keys(sizes), 'build.json'] })};`;
const stamped = worker.replace(/^const BUILD = .*;$/m, stamp);
if (stamped === worker) {
  console.error('build-dist: sw.js has no BUILD line to stamp');
  process.exit(1);
}
writeFileSync(join(distDir, 'sw.js'), stamped);
console.log(`build-dist: ${distDir} holds version ${version}`);
