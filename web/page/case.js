// A case, the page's inputs as exact bytes, as text for the page's address and for the browser's
// storage. The text is "v3." followed by base64url (RFC 4648, section 5, without "=") of the raw
// DEFLATE (RFC 1951) of a sequence of parts, each a tag byte, its length as 4 bytes
// little-endian, and its bytes (CASE_PARTS): 1 the configuration, 2 the packet input, 3 the
// expectations file, 4 a configuration to compare with, 5 the page's mode (one byte; 1: an
// exercise), 6 whether the expectations pin the rules (one byte; 1: they do, which an exercise's
// link says where they did when it was made). A part of a tag that this page does not know is
// skipped, so that a part added later needs no new version; a tag given twice or a length past
// the end is a damaged case. Versions 1 and 2 are still read: "v1." held the configuration's
// length and the configuration, then the packet input; "v2." the lengths of the configuration
// and the packet input, then both, then the expectations file. Made and read with the browser's
// own CompressionStream.

const CASE_VERSION = 'v3';
// The tag of each part of a case of version 3.
const CASE_PARTS = { config: 1, packets: 2, expect: 3, compare: 4, mode: 5, pinned: 6 };
// How many inputs' lengths lead the DEFLATE'd bytes of the versions before it.
const CASE_LENGTHS = { v1: 1, v2: 2 };
// The longest text a link holds: an address of this length is taken by every engine, and by
// the places where links are sent.
export const CASE_LINK_LIMIT = 64 * 1024;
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

// The case of parts (an object of Blobs, by the names of CASE_PARTS; those not given are empty)
// as text, or null when it is longer than most characters.
export async function encode_case(parts, most) {
  const pieces = [];
  for (const [name, tag] of Object.entries(CASE_PARTS)) {
    const blob = parts[name];
    if (!blob || blob.size === 0) continue;
    const head = new Uint8Array(5);
    head[0] = tag;
    new DataView(head.buffer).setUint32(1, blob.size, true);
    pieces.push(head, blob);
  }
  const packed = new Blob(pieces).stream().pipeThrough(new CompressionStream('deflate-raw'));
  // base64url gives 4 characters for 3 bytes.
  const text = `${CASE_VERSION}.${base64url(await read_all(packed, Math.ceil(most * 3 / 4)))}`;
  return text.length <= most ? text : null;
}

// The DEFLATE'd bytes of a case's text, no more than most; a text that is not base64url of
// raw DEFLATE throws bad_case.
async function unpack(text, most) {
  try {
    const unpacked = new Blob([from_base64url(text)]).stream()
      .pipeThrough(new DecompressionStream('deflate-raw'));
    return await read_all(unpacked, most);
  } catch (error) {
    throw error instanceof bad_case ? error : new bad_case('damaged');
  }
}

// The parts of version 3's bytes, by name, each known tag once.
function tagged_parts(all) {
  const view = new DataView(all.buffer, all.byteOffset, all.byteLength);
  const names = new Map(Object.entries(CASE_PARTS).map(([name, tag]) => [tag, name]));
  const parts = {};
  const seen = new Set();
  for (let at = 0; at < all.length;) {
    if (at + 5 > all.length) throw new bad_case('cut short');
    const tag = all[at];
    const size = view.getUint32(at + 1, true);
    if (seen.has(tag)) throw new bad_case('a part given twice');
    if (at + 5 + size > all.length) throw new bad_case('cut short');
    seen.add(tag);
    if (names.has(tag)) parts[names.get(tag)] = all.subarray(at + 5, at + 5 + size);
    at += 5 + size;
  }
  return parts;
}

// The parts of the bytes of versions 1 and 2, which lengths inputs' lengths lead.
function counted_parts(all, lengths) {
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
  if (lengths === 1) return { config: parts[0], packets: all.subarray(at) };
  return { config: parts[0], packets: parts[1], expect: all.subarray(at) };
}

// The parts of a case's text, as bytes, by the names of CASE_PARTS, a part that it does not hold
// being empty; a text that is not a case of a version this page reads, is damaged, or would give
// more than most bytes throws bad_case.
export async function decode_case(text, most) {
  const dot = text.indexOf('.');
  const version = dot < 0 ? '' : text.slice(0, dot);
  const lengths = CASE_LENGTHS[version];
  if (version !== CASE_VERSION && lengths === undefined) {
    throw new bad_case('not a version this page reads');
  }
  // Each part's tag and length count too.
  const overhead = version === CASE_VERSION ? 5 * Object.keys(CASE_PARTS).length : 4 * lengths;
  const all = await unpack(text.slice(dot + 1), most + overhead);
  const parts = version === CASE_VERSION ? tagged_parts(all) : counted_parts(all, lengths);
  const found = {};
  for (const name of Object.keys(CASE_PARTS)) found[name] = parts[name] || new Uint8Array(0);
  return found;
}

// The case kept in the browser's storage, or null; where the browser refuses storage there is
// none.
export function kept_case() {
  try {
    return localStorage.getItem(CASE_KEPT);
  } catch (error) {
    return null;
  }
}

// Keeps the case's text, or forgets the kept one for null; where the browser refuses storage,
// nothing is kept.
export function keep_case(text) {
  try {
    if (text === null) localStorage.removeItem(CASE_KEPT);
    else localStorage.setItem(CASE_KEPT, text);
  } catch (error) {
    // private windows, a full store, or a page from disk in some engines
  }
}
