// The calls the game's host makes into its page (the page's half is pre.js).
mergeInto(LibraryManager.library, {
  ulvaro_web_keep: function (bytes, size, calls) {
    // A copy now, while the store stands between two steps; the page stores it later.
    ulvaroPage.keep(HEAPU8.slice(bytes, bytes + size), calls);
  },
  // SDL's Web Audio needs these, and resumes on the first tap through them.
  ulvaro_web_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  ulvaro_web_frame: function (inCall, onTitle) {
    ulvaroPage.frame(!!inCall, !!onTitle);
  },
  ulvaro_web_texts: function (download, load, loadBad, loaded) {
    ulvaroPage.texts(UTF8ToString(download), UTF8ToString(load), UTF8ToString(loadBad), UTF8ToString(loaded));
  },
  ulvaro_web_open: function (address) {
    window.open(UTF8ToString(address), '_blank', 'noopener');
  },
});
