// The page around the game: checks what the browser offers, turns the query into the game's command-line
// options, downloads and compiles the module with a progress bar, and routes the game's output (stdout:
// the summary and progress lines; stderr: log lines and the one-line messages starting with "skarn:").
//
// ?replay=URL plays a recording (a .skr file from `skarn --record`, or a best run) from the page's own
// site: it is downloaded, written into the module's memory file system before main, and played with
// --replay (at the recorded pace, or as fast as it goes with ?fixed). ?replay=best plays the best run
// kept in this browser.
//
// The player's record has one writer: the tab that plays holds a Web Lock named after it. A second tab
// says the game is open in another tab and offers to play here instead; then the first tab saves, stops
// and says the game moved. Every option of the address except mute, summary and progress (which change
// nothing the game does) plays on a scratch record that is thrown away at the end, as a replay does: a
// link someone sends cannot spend the player's gems or claim their daily gems.
//
// State for people and for tests: <html data-state> is "loading", "running", "exited", "failed" or
// "elsewhere" (the game is played in another tab), and data-exit-code holds the game's exit code once it
// has ended.
'use strict';

(() => {
  // Query parameters that are switches (?autoplay, ?autoplay=1, ?autoplay=0) and that carry a value.
  const SWITCHES = ['autoplay', 'summary', 'progress', 'offline', 'mute', 'fixed'];
  const VALUED = ['seed', 'frames', 'bot-miss-rate', 'ad-fill-rate', 'clock-offset'];
  // Options that leave the session on the player's own record: the sound, and what is printed.
  const ON_THE_RECORD = ['mute', 'summary', 'progress'];
  // Where a downloaded recording is put for the game (the module's memory file system).
  const REPLAY_FILE = '/tmp/replay.skr';
  // The lock and the channel of the player's record (the game's data directory in the page).
  const RECORD_LOCK = 'skarn-record:/skarn';
  // How long a tab that asked to play waits for the playing tab to save and stop before it takes the
  // lock anyway (the other tab is then stuck, and no longer writes once it sees the lock gone).
  const HAND_OVER_MS = 8000;
  // Set for the next load of this tab when its "Play here" asked for the game back.
  const TAKE_OVER_KEY = 'skarn-take-over';
  const ON = ['', '1', 'true', 'yes', 'on'];
  const OFF = ['0', 'false', 'no', 'off'];

  const root = document.documentElement;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const barFill = document.getElementById('bar-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const messageButton = document.getElementById('message-button');
  const summary = document.getElementById('summary');

  function setState(state) { root.dataset.state = state; }

  // The message over the page; with a button when action is given ({ label, run }).
  function showMessage(text, action = null) {
    // A canvas in fullscreen (a phone's first tap asks for it) would hide the message.
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    loading.hidden = true;
    messageText.textContent = text;
    messageButton.hidden = !action;
    messageButton.onclick = null;
    if (action) {
      messageButton.textContent = action.label;
      messageButton.onclick = () => {
        messageButton.disabled = true;
        action.run();
      };
      messageButton.disabled = false;
    }
    message.hidden = false;
    if (action) messageButton.focus();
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
    let replaying = false;
    let scratch = false;
    let server;  // undefined: the page's own site when it is a game-services server; null: none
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
        replaying = true;
        if (value === '') {
          return { error: 'skarn: replay needs the address of a recording (replay=/runs/best.skr), or best for ' +
            'the best run kept in this browser' };
        }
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
          if (!ON_THE_RECORD.includes(name)) scratch = true;
        } else if (!OFF.includes(v)) {
          return { error: `skarn: ${name} is a switch (${name}, ${name}=1 or ${name}=0), not "${value}"` };
        }
      } else if (VALUED.includes(name)) {
        args.push('--' + name, value);
        scratch = true;
      } else {
        ignored.push(name);
      }
    }
    if (ignored.length > 0) {
      console.warn(`Skarn: query parameters ${ignored.join(', ')} are not options of the game; ` +
        `it takes ${SWITCHES.concat(VALUED).join(', ')}, replay`);
    }
    // A replay plays on the record its recording holds, in a workspace of its own.
    scratch = scratch && !replaying;
    if (scratch) args.push('--scratch-record');
    return { args, replayUrl, ownRecord: !scratch && !replaying, server };
  }

  // The game-services server to play with: the one the query names, else this site when it is one
  // (skarn-server marks the page's files with X-Skarn-Api), else none (the device's own services). A
  // replay plays without.
  async function chooseServer(parsed) {
    // A session on a scratch record or a replay's plays without: the player's account is part of the record.
    if (!parsed.ownRecord) return null;
    if (parsed.server !== undefined) return parsed.server;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 3000);
    try {
      // build.json is one of the page's own files (the service worker may answer it from its cache, with
      // the headers of the site it came from). Read whole: a response left unread is logged as aborted.
      const response = await fetch('build.json', { cache: 'no-store', signal: controller.signal });
      await response.text();
      return response.ok && response.headers.get('X-Skarn-Api') === '/v1' ? location.origin : null;
    } catch (e) {
      return null;  // offline, or the site cannot be reached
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
    // A page's best run is watched at an address of the page, not with the desktop program.
    line = line.split('skarn --replay best').join(`${location.origin}${location.pathname}?replay=best`);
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

  // The session is on the player's record (not a scratch one, not a replay's).
  let ownRecord = false;
  let ended = false;
  // Set once another tab asked for the game: its end is a move, not the player's quit.
  let movedAway = false;
  function onGameExit(code) {
    if (ended) return;
    ended = true;
    root.dataset.exitCode = String(code);
    if (putAway) return;  // shown again, the page loads afresh
    if (movedAway) {
      showMoved();
      return;
    }
    if (code === 0) {
      setState('exited');
      // The player quit (the exit question's "yes"): say so, rather than leave the last frame standing.
      if (ownRecord) showMessage('Skarn has ended.', { label: 'Play again', run: () => location.reload() });
      return;
    }
    fail(messages.length > 0 ? messages.join('\n') : `The game stopped with code ${code}.`);
  }

  // --- One writer per record -------------------------------------------------------------------------

  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(RECORD_LOCK) : null;
  let module = null;        // the game's module, once it is made
  let running = false;      // main has run: the game is playing
  let releaseLock = null;   // gives the lock back (the held lock's callback resolves)

  function showMoved() {
    setState('elsewhere');
    releaseLock?.();
    releaseLock = null;
    showMessage('Skarn moved to another tab: the game is played there now.', { label: 'Play here', run: playHereAgain });
  }

  // This tab's "Play here" after the game moved away: a new page of the game, which asks for it back at once.
  function playHereAgain() {
    try {
      sessionStorage.setItem(TAKE_OVER_KEY, '1');
    } catch (e) {
      // No session storage: the reloaded page asks once more.
    }
    location.reload();
  }

  // Another tab asked for the game: the record is saved as on a quit and the game stops here.
  function stopForAnotherTab() {
    if (movedAway) return;
    movedAway = true;
    if (!running || ended) {
      // Not started yet (or over): nothing to save; the start sees movedAway and does not begin.
      showMoved();
      return;
    }
    try {
      module._skarn_web_stop();
    } catch (error) {
      // The runtime's exit unwinds the call with its ExitStatus; anything else is a fault of its own.
      if (!error || error.name !== 'ExitStatus') console.error(error);
    }
    if (!ended) onGameExit(0);
  }

  // The browser may keep a page it leaves, to show it again on "back" (the back-forward cache). Kept with
  // the record's lock, it would hold the record where no one sees it (a new page of the game would say it is
  // open in another tab), and shown again its game would go on from a record another page may have changed
  // since. So a page put away gives the lock back and writes no more (its game saved as the page was
  // hidden), and one shown again loads afresh from the record.
  let putAway = false;
  window.addEventListener('pagehide', (event) => {
    if (!event.persisted || !releaseLock) return;
    putAway = true;
    // The page is hidden only after this event: the game saves and stops now, as on a quit.
    if (running && !ended) {
      try {
        module._skarn_web_stop();
      } catch (error) {
        if (!error || error.name !== 'ExitStatus') console.error(error);
      }
    }
    if (module) module.storageRefused = 'the page was put away';
    releaseLock();
    releaseLock = null;
  });
  window.addEventListener('pageshow', (event) => {
    if (event.persisted && putAway) location.reload();
  });

  // Asks for the record's lock. Gives a function that releases it, or null when it is not available
  // (ifAvailable) or the request was given up (signal). A held lock that another tab took (steal) stops
  // this tab's game: from then on its storage refuses writes, so it cannot overwrite the other's saves.
  function requestLock(options) {
    return new Promise((resolve) => {
      navigator.locks.request(RECORD_LOCK, options, (lock) => {
        if (!lock) {
          resolve(null);
          return undefined;
        }
        return new Promise((release) => resolve(release));
      }).catch((error) => {
        if (error && error.name === 'AbortError' && options.signal?.aborted) {
          resolve(null);
          return;
        }
        // A browser that blocks the page's storage refuses its locks too: there is no record to share.
        if (error && error.name === 'SecurityError') {
          resolve(() => {});
          return;
        }
        // Taken by a tab that waited too long for this one: stop writing, say where the game went.
        if (module) module.storageRefused = 'the record is kept by another tab';
        stopForAnotherTab();
      });
    });
  }

  // The lock of the player's record, or false when this tab does not play (it waits for "Play here").
  async function holdRecord() {
    // No Web Locks (an old browser, or a page served over plain http to another machine: locks need a
    // secure context, as service workers do): the page cannot tell its tabs apart and plays.
    if (!navigator.locks) return true;
    let takeOver = false;
    try {
      takeOver = sessionStorage.getItem(TAKE_OVER_KEY) === '1';
      sessionStorage.removeItem(TAKE_OVER_KEY);
    } catch (e) {
      // No session storage.
    }
    if (!takeOver) {
      releaseLock = await requestLock({ ifAvailable: true });
      if (releaseLock) return true;
      setState('elsewhere');
      await new Promise((chosen) => showMessage('Skarn is open in another tab.',
        { label: 'Play here', run: chosen }));
      loading.hidden = false;
      message.hidden = true;
      setState('loading');
    }
    // The playing tab saves and stops when asked, and gives the lock back; one that does not answer in
    // time (frozen) loses it.
    channel?.postMessage({ type: 'play-here' });
    const waiting = new AbortController();
    const timer = setTimeout(() => waiting.abort(), HAND_OVER_MS);
    releaseLock = await requestLock({ signal: waiting.signal });
    clearTimeout(timer);
    if (!releaseLock) releaseLock = await requestLock({ steal: true });
    return true;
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

    ownRecord = parsed.ownRecord;
    if (ownRecord) {
      if (channel) {
        channel.onmessage = (event) => {
          if (event.data && event.data.type === 'play-here' && releaseLock) stopForAnotherTab();
        };
      }
      await holdRecord();
    }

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
    if (movedAway) return;

    module = {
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
        running = true;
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
