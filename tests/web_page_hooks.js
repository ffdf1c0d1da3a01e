// Loaded by the web page's test before the page's own scripts, in a copy of the page: keeps what
// the page does that the test reads back the same way in every engine. window.test_hooks holds
// every error and refusal of the content security policy, each file that the page saves (its
// name and bytes, in base64) and the text it copies. With "?refuse-worker" in its address, the
// page runs in a browser that refuses it a worker; with "?scalar", in one without WebAssembly SIMD;
// with "?lacking=NAME", in one that lacks the
// global NAME, as an older browser does; with "?no-clipboard", in one that refuses it the
// clipboard; with "?slow-pack", making a link takes a second more; without "?keep", nothing
// kept from before.
'use strict';
window.test_hooks = { errors: [], saved: {}, copied: null };
addEventListener('error', (event) => {
  test_hooks.errors.push(event.message || `could not load ${event.target.src || event.target.href}`);
}, true);
addEventListener('unhandledrejection', (event) => {
  test_hooks.errors.push(`unhandled: ${event.reason}`);
});
document.addEventListener('securitypolicyviolation', (event) => {
  test_hooks.errors.push(`refused by ${event.violatedDirective}: ${event.blockedURI}`);
});
const page_console_error = console.error.bind(console);
console.error = (...args) => {
  test_hooks.errors.push(args.join(' '));
  page_console_error(...args);
};
// The page saves a file by clicking a link to a Blob of it; the Blob is read rather than fetched,
// which the page's content security policy would refuse.
const blobs = new Map();
const create_object_url = URL.createObjectURL.bind(URL);
URL.createObjectURL = (blob) => {
  const url = create_object_url(blob);
  blobs.set(url, blob);
  return url;
};
HTMLAnchorElement.prototype.click = function click() {
  const name = this.download;
  blobs.get(this.href).arrayBuffer().then((bytes) => {
    let text = '';
    for (const b of new Uint8Array(bytes)) text += String.fromCharCode(b);
    test_hooks.saved[name] = btoa(text);
  });
};
// With "?no-clipboard", a browser that refuses the page its clipboard, as some do for a page
// opened from disk.
Object.defineProperty(navigator, 'clipboard', {
  value: {
    writeText: async (text) => {
      if (location.search === '?no-clipboard') throw new DOMException('refused', 'NotAllowedError');
      test_hooks.copied = text;
    },
  },
});
// Every test starts with nothing kept, but one that keeps "?keep" in the address.
if (!location.search.startsWith('?keep') && location.search !== '?no-storage') {
  localStorage.clear();
}
// With "?no-storage", a browser that refuses the page its storage, as private windows may.
if (location.search === '?no-storage') {
  Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('refused', 'SecurityError'); },
  });
}
// With "?keep&slow", a link or a kept case takes a second to unpack, so that the test can type
// before it is opened.
if (location.search === '?keep&slow') {
  const Unpack = DecompressionStream;
  window.DecompressionStream = function slow(format) {
    const unpack = new Unpack(format);
    const delay = new TransformStream({
      async transform(piece, out) {
        await new Promise((resolve) => { setTimeout(resolve, 1000); });
        out.enqueue(piece);
      },
    });
    return { writable: unpack.writable, readable: unpack.readable.pipeThrough(delay) };
  };
}
// With "?slow-pack", making a link takes a second more, so that the test can leave the page
// while one is being made.
if (location.search === '?slow-pack') {
  const Pack = CompressionStream;
  window.CompressionStream = function slow(format) {
    const pack = new Pack(format);
    const delay = new TransformStream({
      async flush() { await new Promise((resolve) => { setTimeout(resolve, 1000); }); },
    });
    return { writable: pack.writable, readable: pack.readable.pipeThrough(delay) };
  };
}
if (location.search.startsWith('?lacking=')) {
  delete window[location.search.slice('?lacking='.length)];
}
// With "?scalar", an engine without WebAssembly SIMD, where the page runs its scalar core.
if (location.search === '?scalar') {
  const validate = WebAssembly.validate;
  WebAssembly.validate = (bytes) => validate(bytes) && !new Uint8Array(bytes).includes(253);
}
if (location.search === '?refuse-worker') {
  window.Worker = function refused() { throw new DOMException('refused', 'SecurityError'); };
}
