// A case, the two inputs' exact bytes and the expectations file's, as text for the page's address
// and for the browser's storage. The text is "v2." followed by base64url (RFC 4648, section 5,
// without "=") of the raw DEFLATE (RFC 1951) of: the configuration's length in bytes and the
// packet input's, each as 4 bytes little-endian, then the configuration's bytes, the packet
// input's, and the expectations file's. Version 1, "v1.", had no expectations: its DEFLATE holds
// the configuration's length, the configuration and the packet input; it is still read. Made and
// read with the browser's own CompressionStream; a later version gets another "vN.". Defines
// encode_case, decode_case, kept_case, keep_case, CASE_LINK_LIMIT and CASE_KEPT (the storage's
// key); uses nothing of the other scripts.
'use strict';

const CASE_VERSION = 'v2';
// How many inputs' lengths lead the DEFLATE'd bytes, by version.
const CASE_LENGTHS = { v1: 1, v2: 2 };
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

// The case of the three Blobs as text, or null when it is longer than most characters.
async function encode_case(config, packets, expect, most) {
  const lengths = new Uint8Array(8);
  new DataView(lengths.buffer).setUint32(0, config.size, true);
  new DataView(lengths.buffer).setUint32(4, packets.size, true);
  const packed = new Blob([lengths, config, packets, expect]).stream()
    .pipeThrough(new CompressionStream('deflate-raw'));
  // base64url gives 4 characters for 3 bytes.
  const text = `${CASE_VERSION}.${base64url(await read_all(packed, Math.ceil(most * 3 / 4)))}`;
  return text.length <= most ? text : null;
}

// The two inputs and the expectations file of a case's text, { config, packets, expect }, as
// bytes; a text that is not a case of a version this page reads, is damaged, or would give more
// than most bytes of input and expectations throws bad_case.
async function decode_case(text, most) {
  const dot = text.indexOf('.');
  const lengths = dot < 0 ? undefined : CASE_LENGTHS[text.slice(0, dot)];
  if (lengths === undefined) throw new bad_case('not a version this page reads');
  let all = null;
  try {
    const unpacked = new Blob([from_base64url(text.slice(dot + 1))]).stream()
      .pipeThrough(new DecompressionStream('deflate-raw'));
    all = await read_all(unpacked, most + 4 * lengths);
  } catch (error) {
    throw error instanceof bad_case ? error : new bad_case('damaged');
  }
  const parts = [];
  let at = 4 * lengths;
  if (all.length < at) throw new bad_case('cut short');
  for (let i = 0; i < lengths; ++i) {
    const size = new DataView(all.buffer).getUint32(4 * i, true);
    if (at + size > all.length) throw new bad_case('cut short');
    parts.push(all.subarray(at, at + size));
    at += size;
  }
  // Version 1's packet input is the rest, and it has no expectations.
  if (lengths === 1) return { config: parts[0], packets: all.subarray(at), expect: all.subarray(0, 0) };
  return { config: parts[0], packets: parts[1], expect: all.subarray(at) };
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
