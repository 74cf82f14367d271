// A node program of the browser build (a test, the simulator) sees the
// environment node was started with, as it would on the desktop.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process !== 'undefined' && process.env) Object.assign(ENV, process.env);
});
