// The first of the page's scripts, written so that old engines run it too (no syntax newer than
// ES5): it looks for every feature of the browser that the page needs, and where one is missing
// it says so in the page's status line, sets packet_filter_missing to the list of what is
// missing, and turns the page's controls off, so that page.js does not start. The oldest releases
// that have them all are Chromium 103, Firefox 113 and Safari 16.4 (CompressionStream's
// deflate-raw, the youngest of them); the user's README names them too. Defines
// packet_filter_missing; uses nothing of the other scripts.
(function () {
  'use strict';
  var missing = [];
  function needs(what, test) {
    var found = false;
    try {
      found = Boolean(test());
    } catch (error) {
      found = false;
    }
    if (!found) missing.push(what);
  }
  needs('WebAssembly', function () {
    return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
  });
  needs('workers made from a Blob', function () {
    return typeof Worker === 'function' && typeof URL.createObjectURL === 'function';
  });
  needs('raw DEFLATE streams (CompressionStream)', function () {
    return new CompressionStream('deflate-raw') && new DecompressionStream('deflate-raw');
  });
  needs('strict UTF-8 decoding (TextDecoder)', function () {
    return new TextDecoder('utf-8', { fatal: true });
  });
  needs('reading files in parts (Blob.arrayBuffer and Blob.stream)', function () {
    return typeof Blob.prototype.arrayBuffer === 'function' &&
        typeof Blob.prototype.stream === 'function';
  });
  needs('Element.replaceChildren', function () {
    return typeof Element.prototype.replaceChildren === 'function';
  });
  if (missing.length === 0) return;

  window.packet_filter_missing = missing;
  var status = document.getElementById('status');
  status.textContent = 'This browser is too old for this page: it lacks ' + missing.join(', ') +
      '. The page runs in Chrome, Edge or another Chromium browser from version 103, in ' +
      'Firefox from version 113, and in Safari from version 16.4. The console program, ' +
      'packet-filter, needs no browser at all.';
  document.body.setAttribute('data-state', 'unsupported');
  var controls = document.querySelectorAll('button, textarea, input');
  for (var i = 0; i < controls.length; ++i) controls[i].disabled = true;
}());
