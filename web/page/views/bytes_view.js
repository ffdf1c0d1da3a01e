// The byte rendering of the page: bytes shown as text where they are UTF-8, and as \xHH where
// they are not or would not show, and the core's words with the fields they name in place.

export function mebibytes(bytes) {
  return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
}

// The length of the UTF-8 sequence that starts at bytes[i], or 0 where none does: a byte that no
// UTF-8 text holds there, a sequence cut short, too long a form, or a surrogate.
function utf8_length(bytes, i) {
  const lead = bytes[i];
  if (lead < 0x80) return 1;
  let length = 0, low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  else if (lead >= 0xe0 && lead <= 0xef) length = 3;
  else if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  else return 0;
  if (lead === 0xe0) low = 0xa0;
  if (lead === 0xed) high = 0x9f;
  if (lead === 0xf0) low = 0x90;
  if (lead === 0xf4) high = 0x8f;
  for (let k = 1; k < length; ++k) {
    const b = bytes[i + k];
    if (b === undefined || b < (k === 1 ? low : 0x80) || b > (k === 1 ? high : 0xbf)) return 0;
  }
  return length;
}

// Appends bytes to view as text, where shown(byte) allows: UTF-8 as it is, every other byte as
// \\xHH in a mark of its own. Runs of text are decoded at once, so that a long text is quick.
// Stops before the text would pass limit characters, a byte shown as \\xHH counting four, and
// gives how many of the bytes it has shown.
export function append_bytes(view, bytes, shown, limit = Infinity) {
  const text = new TextDecoder('utf-8');
  const end = Math.min(bytes.length, limit);
  let plain = 0;  // where the text not yet appended starts
  let room = limit;
  let i = 0;
  while (i < end && room > 0) {
    const length = shown(bytes[i]) ? utf8_length(bytes, i) : 0;
    if (length > 0) {
      i += length;
      room -= 1;
      continue;
    }
    let j = i + 1;
    while (j < end && !(shown(bytes[j]) && utf8_length(bytes, j) > 0)) ++j;
    j = Math.min(j, i + Math.max(1, Math.floor(room / 4)));
    if (plain < i) view.append(text.decode(bytes.subarray(plain, i)));
    escape_bytes(view, bytes.subarray(i, j));
    room -= 4 * (j - i);
    plain = i = j;
  }
  if (plain < i) view.append(text.decode(bytes.subarray(plain, i)));
  return i;
}

// Shows a field's bytes as text: printable ASCII and UTF-8 as they are, every other byte as
// \xHH; a field cut short ends in its length.
export function field_view(field) {
  const view = document.createElement('code');
  if (field.size === 0) {
    view.className = 'empty';
    view.textContent = 'empty';
    return view;
  }
  append_bytes(view, field.start, (b) => b > 0x20 && b !== 0x7f);
  if (field.size > field.start.length) {
    const rest = document.createElement('span');
    rest.className = 'cut';
    rest.textContent = `\u2026 (${field.size} bytes)`;
    view.append(rest);
  }
  return view;
}

// Shows bytes as \\xHH in a mark, with a chance to break the line after every ESCAPES_A_LINE of
// them: one unbroken word of them would take some engines seconds to lay out.
const ESCAPES_A_LINE = 64;
function escape_bytes(view, bytes) {
  const mark = document.createElement('span');
  mark.className = 'byte';
  for (let i = 0; i < bytes.length; i += ESCAPES_A_LINE) {
    if (i > 0) mark.append(document.createElement('wbr'));
    mark.append(Array.from(bytes.subarray(i, i + ESCAPES_A_LINE),
                           (b) => `\\x${b.toString(16).toUpperCase().padStart(2, '0')}`).join(''));
  }
  view.append(mark);
}

export function fields_view(fields) {
  const list = document.createElement('span');
  list.className = 'fields';
  for (const field of fields) list.append(field_view(field), ' ');
  return list;
}

// The core's words (expect_core.h's placed_field) with each field they name shown in its place:
// "{R.K}" is field K of rules[R - 1], "{0.K}" field K of the record's fields.
export function words_view(words, rules, fields) {
  const view = document.createDocumentFragment();
  const parts = words.split(/\{(\d)\.(\d)\}/);
  for (let i = 0; i < parts.length; i += 3) {
    if (parts[i]) view.append(parts[i]);
    if (i + 2 >= parts.length) break;
    const [r, k] = [Number(parts[i + 1]), Number(parts[i + 2])];
    view.append(field_view(r === 0 ? fields[k - 1] : rules[r - 1][k - 1]));
  }
  return view;
}
