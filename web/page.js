// The page around the game: checks what the browser offers, turns the query into the game's command-line
// options, downloads and compiles the module with a progress bar, and routes the game's output (stdout:
// the summary and progress lines; stderr: log lines and the one-line messages starting with "skarn:").
//
// ?replay=URL plays a recording (a .skr file from `skarn --record`, or a best run) from the page's own
// site: it is downloaded, written into the module's memory file system before main, and played with
// --replay (at the recorded pace, or as fast as it goes with ?fixed). ?replay=best plays the best run
// kept in this browser.
//
// State for people and for tests: <html data-state> is "loading", "running", "exited" or "failed", and
// data-exit-code holds the game's exit code once it has ended.
'use strict';

(() => {
  // Query parameters that are switches (?autoplay, ?autoplay=1, ?autoplay=0) and that carry a value.
  const SWITCHES = ['autoplay', 'summary', 'progress', 'offline', 'mute', 'fixed'];
  const VALUED = ['seed', 'frames', 'bot-miss-rate', 'ad-fill-rate', 'clock-offset'];
  // Where a downloaded recording is put for the game (the module's memory file system).
  const REPLAY_FILE = '/tmp/replay.skr';
  const ON = ['', '1', 'true', 'yes', 'on'];
  const OFF = ['0', 'false', 'no', 'off'];

  const root = document.documentElement;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const barFill = document.getElementById('bar-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const summary = document.getElementById('summary');

  function setState(state) { root.dataset.state = state; }

  function showMessage(text) {
    loading.hidden = true;
    messageText.textContent = text;
    message.hidden = false;
  }

  function fail(text) {
    setState('failed');
    showMessage(text);
  }

  // The query as command-line arguments (and the recording to download for ?replay=URL), or the one
  // message that says what is wrong with it. Values are passed on as they are: the game checks them and
  // answers a bad one as on the command line.
  function argumentsFrom(search) {
    const args = [];
    const ignored = [];
    let replayUrl = null;
    let server;  // undefined: the page's own server when it is one; null: none
    for (const [name, value] of new URLSearchParams(search)) {
      if (name === 'server') {
        const v = value.toLowerCase();
        if (v === '' || OFF.includes(v)) {
          server = null;
          continue;
        }
        let url;
        try {
          url = new URL(value, location.href);
        } catch (e) {
          return { error: `skarn: server needs the address of a game-services server, or 0, not "${value}"` };
        }
        // The page's policy lets it connect to its own site only.
        if (url.origin !== location.origin) {
          return { error: `skarn: the server ${url.origin} is another site; the page talks to its own site ` +
            `(${location.origin}) only` };
        }
        server = url.origin;
      } else if (name === 'replay') {
        if (value === 'best') {
          args.push('--replay', 'best');
          continue;
        }
        let url;
        try {
          url = new URL(value, location.href);
        } catch (e) {
          return { error: `skarn: replay needs the address of a recording, or best, not "${value}"` };
        }
        // The page's policy lets it fetch from its own site only; say so rather than fail in the fetch.
        if (url.origin !== location.origin) {
          return { error: `skarn: the recording ${url.href} is on another site (${url.origin}); ` +
            `the page plays recordings from its own site (${location.origin}) only` };
        }
        replayUrl = url.href;
        args.push('--replay', REPLAY_FILE);
      } else if (SWITCHES.includes(name)) {
        const v = value.toLowerCase();
        if (ON.includes(v)) {
          args.push('--' + name);
        } else if (!OFF.includes(v)) {
          return { error: `skarn: ${name} is a switch (${name}, ${name}=1 or ${name}=0), not "${value}"` };
        }
      } else if (VALUED.includes(name)) {
        args.push('--' + name, value);
      } else {
        ignored.push(name);
      }
    }
    if (ignored.length > 0) {
      console.warn(`Skarn: query parameters ${ignored.join(', ')} are not options of the game; ` +
        `it takes ${SWITCHES.concat(VALUED).join(', ')}, replay`);
    }
    return { args, replayUrl, server };
  }

  // The game-services server to play with: the one the query names, else this site when it is one (it
  // answers GET /v1/info as skarn-server), else none (the device's own services). A replay plays without.
  async function chooseServer(parsed) {
    if (parsed.server !== undefined || parsed.replayUrl || parsed.args.includes('--replay')) return parsed.server || null;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 3000);
    try {
      const response = await fetch('/v1/info', { cache: 'no-store', signal: controller.signal });
      if (!response.ok) return null;
      const info = await response.json();
      return info && info.service === 'skarn-server' ? location.origin : null;
    } catch (e) {
      return null;  // offline, or a plain static host
    } finally {
      clearTimeout(timer);
    }
  }

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  // No page gestures over the game: the game reads the touches itself.
  function keepGesturesForTheGame() {
    const stop = (event) => event.preventDefault();
    document.addEventListener('contextmenu', stop);
    document.addEventListener('selectstart', stop);
    document.addEventListener('dragstart', stop);
    document.addEventListener('gesturestart', stop);  // pinch zoom on iOS
    document.addEventListener('dblclick', stop);
    document.addEventListener('touchmove', stop, { passive: false });
    document.addEventListener('wheel', (event) => { if (event.ctrlKey) event.preventDefault(); }, { passive: false });
    document.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && ['+', '-', '=', '0'].includes(event.key)) event.preventDefault();
    });
  }

  function registerServiceWorker() {
    // Service workers need a secure context (https, or http on localhost).
    if (!('serviceWorker' in navigator)) {
      console.info('Skarn: no service worker here (it needs https or localhost): the game needs the network at every visit');
      return;
    }
    navigator.serviceWorker.register('sw.js', { scope: './' }).catch((error) => {
      console.warn('Skarn: the service worker did not register, so the game will not play offline:', error);
    });
  }

  // Progress over several downloads, weighted by their sizes.
  class Progress {
    constructor(sizes) {
      this.sizes = sizes;
      this.loaded = {};
    }
    add(name, bytes) {
      this.loaded[name] = (this.loaded[name] || 0) + bytes;
      this.show();
    }
    show() {
      let total = 0;
      let done = 0;
      for (const name of Object.keys(this.sizes)) {
        total += this.sizes[name];
        done += Math.min(this.loaded[name] || 0, this.sizes[name]);
      }
      const share = total > 0 ? done / total : 0;
      // The last tenth of the bar is the compile and the start.
      const percent = Math.round(share * 90);
      barFill.style.width = percent + '%';
      loading.setAttribute('aria-valuenow', String(percent));
      loadingText.textContent = share < 1 ? `Loading… ${Math.round(share * 100)} %` : 'Starting…';
    }
    finish() {
      barFill.style.width = '100%';
      loading.setAttribute('aria-valuenow', '100');
      loadingText.textContent = 'Starting…';
    }
  }

  async function fetchOk(name) {
    const response = await fetch(name, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    return response;
  }

  // The body of a response, with every chunk counted as it arrives.
  function countedBody(response, name, progress) {
    if (!response.body) return null;
    return response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        progress.add(name, chunk.byteLength);
        controller.enqueue(chunk);
      },
    }));
  }

  // The module compiles while it downloads where the browser can.
  async function compileModule(progress) {
    const response = await fetchOk('skarn.wasm');
    const body = countedBody(response, 'skarn.wasm', progress);
    if (body && WebAssembly.compileStreaming) {
      return WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
    }
    const bytes = body ? await new Response(body).arrayBuffer() : await response.arrayBuffer();
    return WebAssembly.compile(bytes);
  }

  // The recording's bytes, or an Error whose message says why there are none.
  async function downloadRecording(url) {
    let response;
    try {
      response = await fetch(url, { credentials: 'same-origin' });
    } catch (error) {
      throw new Error(`skarn: the recording ${url} could not be downloaded (${error.message})`);
    }
    if (!response.ok) throw new Error(`skarn: the recording ${url} could not be downloaded (HTTP ${response.status})`);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function downloadData(progress) {
    const response = await fetchOk('skarn.data');
    const body = countedBody(response, 'skarn.data', progress);
    return body ? new Response(body).arrayBuffer() : response.arrayBuffer();
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} did not load`));
      document.head.appendChild(script);
    });
  }

  // The raw sizes of the files, for the progress bar (a host that compresses sends other lengths).
  async function fileSizes() {
    try {
      const build = await (await fetchOk('build.json')).json();
      return { 'skarn.wasm': build.files['skarn.wasm'], 'skarn.data': build.files['skarn.data'] };
    } catch (e) {
      console.warn('Skarn: no build.json, the progress bar guesses', e);
      return { 'skarn.wasm': 1, 'skarn.data': 1 };
    }
  }

  function routeStdout(line) {
    console.log(line);
    if (line.startsWith('{')) {
      summary.textContent += (summary.textContent ? '\n' : '') + line;
      summary.hidden = false;
    }
  }

  const messages = [];
  let replayUrl = null;
  function routeStderr(line) {
    // The game names the recording by where the page put it; people know it by its address.
    if (replayUrl) line = line.split(REPLAY_FILE).join(replayUrl);
    if (line.startsWith('skarn:')) {
      messages.push(line);
      console.error(line);
    } else if (line.startsWith('[Error]') || line.startsWith('[Exception]') || line.startsWith('[Assert]')) {
      console.error(line);
    } else if (line.startsWith('[Warning]')) {
      console.warn(line);
    } else {
      console.log(line);
    }
  }

  let ended = false;
  function onGameExit(code) {
    if (ended) return;
    ended = true;
    root.dataset.exitCode = String(code);
    if (code === 0) {
      setState('exited');
      return;
    }
    fail(messages.length > 0 ? messages.join('\n') : `The game stopped with code ${code}.`);
  }

  async function start() {
    setState('loading');
    keepGesturesForTheGame();
    const parsed = argumentsFrom(location.search);
    if (parsed.error) {
      console.error(parsed.error);
      fail(parsed.error);
      return;
    }
    if (typeof WebAssembly !== 'object') {
      fail('Skarn needs WebAssembly, which this browser does not have. Try a current Chrome, Edge, Firefox or Safari.');
      return;
    }
    if (!hasWebGL2()) {
      fail('Skarn needs WebGL 2, which this browser does not offer or has turned off.\n\n' +
        'Try a current Chrome, Edge, Firefox or Safari, and make sure hardware acceleration is on.');
      return;
    }
    registerServiceWorker();

    replayUrl = parsed.replayUrl;
    const recording = replayUrl ? downloadRecording(replayUrl) : Promise.resolve(null);
    recording.catch(() => {});  // answered below, once the game's files are in
    const progress = new Progress(await fileSizes());
    progress.show();
    let wasm;
    let data;
    try {
      let server;
      [wasm, data, , server] = await Promise.all([compileModule(progress), downloadData(progress), loadScript('skarn.js'),
        chooseServer(parsed)]);
      if (server) parsed.args.push('--server', server);
    } catch (error) {
      console.error(error);
      fail(`The game's files could not be loaded (${error.message}).\nCheck the connection and reload the page.`);
      return;
    }
    let replayBytes = null;
    try {
      replayBytes = await recording;
    } catch (error) {
      console.error(error.message);
      fail(error.message);
      return;
    }
    progress.finish();

    const module = {
      arguments: parsed.args,
      canvas,
      print: routeStdout,
      printErr: routeStderr,
      setStatus: () => {},
      // Before main: the downloaded recording where --replay reads it.
      preRun: [() => { if (replayBytes) module.FS.writeFile(REPLAY_FILE, replayBytes); }],
      getPreloadedPackage: () => data,
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(wasm, imports).then((instance) => receiveInstance(instance, wasm), (error) => {
          console.error(error);
          fail(`The game could not start (${error.message}).`);
        });
        return {};
      },
      onRuntimeInitialized() {
        performance.mark('skarn-running');
        setState('running');
        loading.hidden = true;
        canvas.focus();
      },
      // The run's end (the frame budget spent, the game quit): the runtime exits with the run's code.
      onExit: onGameExit,
      // Also called when main returns while the frame loop lives on (code 0, not an end), and when main
      // returns an error code at once (a bad option): the runtime stays, but the game has stopped.
      quit(code, toThrow) {
        if (code !== 0) onGameExit(code);
        throw toThrow;
      },
      onAbort(what) {
        ended = true;
        fail(`The game stopped on an error${what ? ` (${what})` : ''}. Reload the page to start again.`);
      },
    };
    // eslint-disable-next-line no-undef
    createSkarn(module).catch((error) => {
      console.error(error);
      if (!ended) fail(`The game could not start (${error && error.message ? error.message : error}).`);
    });
  }

  start();
})();
