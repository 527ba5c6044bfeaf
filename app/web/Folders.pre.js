// The browser build's folders, set before main (after the page's own preRun callbacks):
// - the content is packed into skarn.data at /content: the program finds it there as a desktop program
//   finds $SKARN_CONTENT_DIR;
// - the data directory /skarn holds the stores and the best run's recording as localStorage keys
//   (platform/backend/web), and the app's other files there (a fault's recording) in the page's memory
//   file system, for the page's life: the folder is made so that they can be written.
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  ENV['SKARN_CONTENT_DIR'] = '/content';
  FS.mkdirTree('/skarn');
});
