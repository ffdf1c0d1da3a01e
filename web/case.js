// A case, the two inputs' exact bytes, as text for the page's address and for the browser's
// storage. The text is "v1." followed by base64url (RFC 4648, section 5, without "=") of the
// raw DEFLATE (RFC 1951) of: the configuration's length in bytes, as 4 bytes little-endian,
// then the configuration's bytes, then the packet input's. Made and read with the browser's own
// CompressionStream; a later version gets another "vN.". Defines encode_case, decode_case,
// kept_case, keep_case, CASE_LINK_LIMIT and CASE_KEPT (the storage's key); uses nothing of the
// other scripts.
'use strict';

const CASE_VERSION = 'v1';
// The longest text a link holds: an address of this length is taken by every engine, and by
// the places where links are sent.
const CASE_LINK_LIMIT = 64 * 1024;
const CASE_KEPT = 'packet-filter-case';

class bad_case extends Error {}

function base64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function from_base64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new bad_case('not base64url');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// All that a stream gives, in one array; more than most bytes fails while it is read, before
// the rest is read.
async function read_all(stream, most) {
  const reader = stream.getReader();
  const pieces = [];
  let size = 0;
  for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
    size += piece.value.length;
    if (size > most) {
      reader.cancel();
      throw new bad_case('too large');
    }
    pieces.push(piece.value);
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

// The case of the two Blobs as text, or null when it is longer than most characters.
async function encode_case(config, packets, most) {
  const length = new Uint8Array(4);
  new DataView(length.buffer).setUint32(0, config.size, true);
  const packed = new Blob([length, config, packets]).stream()
    .pipeThrough(new CompressionStream('deflate-raw'));
  // base64url gives 4 characters for 3 bytes.
  const text = `${CASE_VERSION}.${base64url(await read_all(packed, Math.ceil(most * 3 / 4)))}`;
  return text.length <= most ? text : null;
}

// The two inputs of a case's text, { config, packets }, as bytes; a text that is not a case of
// this version, is damaged, or would give more than most bytes of input throws bad_case.
async function decode_case(text, most) {
  const dot = text.indexOf('.');
  if (dot < 0 || text.slice(0, dot) !== CASE_VERSION) throw new bad_case('not this version');
  let all = null;
  try {
    const unpacked = new Blob([from_base64url(text.slice(dot + 1))]).stream()
      .pipeThrough(new DecompressionStream('deflate-raw'));
    all = await read_all(unpacked, most + 4);
  } catch (error) {
    throw error instanceof bad_case ? error : new bad_case('damaged');
  }
  if (all.length < 4) throw new bad_case('cut short');
  const config_size = new DataView(all.buffer).getUint32(0, true);
  if (4 + config_size > all.length) throw new bad_case('cut short');
  return { config: all.subarray(4, 4 + config_size), packets: all.subarray(4 + config_size) };
}

// The case kept in the browser's storage, or null; where the browser refuses storage there is
// none.
function kept_case() {
  try {
    return localStorage.getItem(CASE_KEPT);
  } catch (error) {
    return null;
  }
}

// Keeps the case's text, or forgets the kept one for null; where the browser refuses storage,
// nothing is kept.
function keep_case(text) {
  try {
    if (text === null) localStorage.removeItem(CASE_KEPT);
    else localStorage.setItem(CASE_KEPT, text);
  } catch (error) {
    // private windows, a full store, or a page from disk in some engines
  }
}
