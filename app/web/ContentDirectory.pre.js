// The browser build's content is packed into skarn.data at /content: the program finds it there as a
// desktop program finds $SKARN_CONTENT_DIR (set before main, after the page's own preRun callbacks).
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  ENV['SKARN_CONTENT_DIR'] = '/content';
});
