// The page's inputs, the configuration and the packet file, and a second configuration to
// compare the first with: each is the text of its box, or a file's bytes (a file chosen, or bytes
// that the text area could not hold exactly). inputs is their one owner.

// The most input the page takes, both inputs together: the core holds a copy of each input as
// well as its fields, and its memory stops at 1 GiB (web/CMakeLists.txt).
export const INPUT_LIMIT = 256 * 1024 * 1024;

const by_id = (id) => document.getElementById(id);
export const inputs = {
  config: { box: by_id('config'), picker: by_id('config-file'), note: by_id('config-source'),
            save: by_id('save-config'), name: 'kivconfg.txt', what: 'configuration',
            file: null },
  packets: { box: by_id('packets'), picker: by_id('packets-file'), note: by_id('packets-source'),
             save: by_id('save-packets'), name: 'kivinput.txt', what: 'packet file',
             file: null },
  compare: { box: by_id('compare-config'), picker: by_id('compare-file'),
             note: by_id('compare-source'), save: by_id('save-compare'), name: 'kivconfg.txt',
             what: 'second configuration', file: null },
};

// A larger file's text is not put in the text area.
const TEXT_SHOWN = 1024 * 1024;

// What the worker reads, as a Blob: the file chosen, or the text's UTF-8.
export function input_of(input) {
  return input.file || new Blob([input.box.value]);
}

// The input as a source of a job of the worker (jobs.js): its file's name, or the one it saves
// as.
export function source_of(input) {
  return { name: input.file ? input.file.name : input.name, blob: input_of(input) };
}

export function use_text(input) {
  input.file = null;
  input.note.textContent = `The text above is the ${input.what}.`;
}

// Puts text in an input's box, in place of any file chosen.
export function set_text(input, text) {
  input.box.value = text;
  input.picker.value = '';
  use_text(input);
}

// Puts bytes from a link, the browser's storage or a proposal into an input: as its text where
// the text area holds them exactly, else as a file's would be, byte for byte; from names where
// they came from.
export function use_bytes(input, bytes, from) {
  let text = null;
  try {
    text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch (error) {
    text = null;
  }
  if (text !== null && !/[\r\0\uFEFF]/.test(text)) {
    set_text(input, text);
    return;
  }
  input.picker.value = '';
  input.file = new File([bytes], input.name);
  input.box.value = '';
  input.note.textContent = `The ${input.what} is the ${from}'s, ${bytes.length} bytes, kept ` +
      'byte for byte; they are not plain text, so they are not shown above. Typing in the box ' +
      'above uses the text instead.';
}

// Makes the file chosen the input, and then, while its text is read to be shown, has used() use
// it. Its text is shown only to see, and only if it is UTF-8 text: a picture or a program chosen
// by mistake would take some browsers seconds to lay out.
export async function take_file(input, chosen, used) {
  input.file = chosen;
  input.box.value = '';
  const about = `The ${input.what} is the file ${chosen.name} (${chosen.size} bytes), read ` +
      'byte for byte';
  const typing_note = 'Typing in the box above uses the text instead.';
  input.note.textContent = `${about}. ${typing_note}`;
  used();
  if (chosen.size > TEXT_SHOWN) {
    input.note.textContent = `${about}; it is too long to show above. ${typing_note}`;
    return;
  }
  let text = null;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(await chosen.arrayBuffer());
  } catch (error) {
    text = null;
  }
  if (input.file !== chosen) return;
  if (text === null) {
    input.note.textContent = `${about}; it is not UTF-8 text, so it is not shown above. ` +
        typing_note;
  } else {
    input.box.value = text;
  }
}

// An input as it is, to bring back with restore.
export function input_as_it_is(input) {
  return { text: input.box.value, file: input.file, note: input.note.textContent };
}

export function restore(input, before) {
  input.box.value = before.text;
  input.picker.value = '';
  input.file = before.file;
  input.note.textContent = before.note;
}

// Saves the bytes of blob as a file of the name given, as a download.
export function save_as(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
