// The page: takes the two inputs from the text areas or from files, has a worker make the report
// with the packet filter's core (core.js holds the worker's script), and shows the report, the
// packet records with why each is blocked or not, and the rules that never decide. The core does
// all the reading, matching and printing; this only shows it. The page's address links to the
// inputs, which the browser keeps too (case.js).
'use strict';

// The most input the page takes, both inputs together: the core holds a copy of each input as
// well as its fields, and its memory stops at 1 GiB (web/CMakeLists.txt).
const INPUT_LIMIT = 256 * 1024 * 1024;
// A larger file's text is not put in the text area, and a report whose text is longer, in
// characters, is shown in part.
const TEXT_SHOWN = 1024 * 1024;
const REPORT_SHOWN = 2 * 1024 * 1024;
// How long typing must pause before the report is made again, in milliseconds.
const TYPING_PAUSE = 150;
// The longest case's text that is kept in the browser (case.js); inputs that give a longer one
// are not kept.
const KEPT_LIMIT = 2 * 1024 * 1024;

const by_id = (id) => document.getElementById(id);
const inputs = {
  config: { box: by_id('config'), picker: by_id('config-file'), note: by_id('config-source'),
            save: by_id('save-config'), name: 'kivconfg.txt', what: 'configuration',
            file: null },
  packets: { box: by_id('packets'), picker: by_id('packets-file'), note: by_id('packets-source'),
             save: by_id('save-packets'), name: 'kivinput.txt', what: 'packet input',
             file: null },
};
const status_line = by_id('status');
const report_view = by_id('report');
const report_note = by_id('report-note');
const records_body = by_id('records').tBodies[0];
const records_note = by_id('records-note');
const warnings_section = by_id('warnings-section');
const warnings_list = by_id('warnings');
const copy_button = by_id('copy');
const save_button = by_id('save');
const share_button = by_id('share');

const worker_url = URL.createObjectURL(
    new Blob([packet_filter_worker_source], { type: 'text/javascript' }));
let worker = null;     // the one making a report, if any
let report = null;     // the last report, a Blob
let typing = null;     // the timer of a run after typing
let runs = 0;
let case_text = null;  // the current inputs as a case's text, once made; null if too long
let case_made = 0;     // how many times it has been asked for, so that only the newest counts
let keeping = true;    // whether the case is kept; not after a damaged link, until the user acts
let touched = false;   // whether the user has typed or chosen anything yet

function mebibytes(bytes) {
  return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
}

// What the worker reads, as a Blob: the file chosen, or the text's UTF-8.
function input_of(input) {
  return input.file || new Blob([input.box.value]);
}

function say(text, state) {
  status_line.textContent = text;
  document.body.dataset.state = state;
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
function append_bytes(view, bytes, shown, limit = Infinity) {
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
function field_view(field) {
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

function fields_view(fields) {
  const list = document.createElement('span');
  list.className = 'fields';
  for (const field of fields) list.append(field_view(field), ' ');
  return list;
}

// What rule (1 to 3) makes of the record: it blocks it (the first that does decides), or the
// first field on which the two disagree, with both fields.
function verdict_view(record, rule, rules) {
  const line = document.createElement('div');
  const verdict = record.verdicts[rule - 1];
  const per_rule = record.fields.length;
  if (verdict === 0 && rule === record.rule) {
    const decides = document.createElement('strong');
    decides.textContent = `rule ${rule} blocks it and decides`;
    line.append(decides);
  } else if (verdict === 0) {
    line.append(`rule ${rule} blocks it too`);
  } else {
    line.append(`rule ${rule}: field ${verdict} differs, `,
                field_view(rules[(rule - 1) * per_rule + verdict - 1]), ' against ',
                field_view(record.fields[verdict - 1]));
  }
  return line;
}

function show_records(records, rules) {
  const rows = records.map((record, r) => {
    const row = document.createElement('tr');
    row.dataset.blockedBy = record.rule === 0 ? '' : String(record.rule);
    record.verdicts.forEach((verdict, k) => {
      row.setAttribute(`data-rule-${k + 1}`, verdict === 0 ? 'blocks' : String(verdict));
    });
    const number = document.createElement('th');
    number.scope = 'row';
    number.textContent = String(r + 1);
    const fields = document.createElement('td');
    fields.append(fields_view(record.fields));
    const blocked = document.createElement('td');
    if (record.rule === 0) {
      blocked.textContent = 'not blocked';
    } else {
      row.className = 'blocked';
      const name = document.createElement('strong');
      name.textContent = `rule ${record.rule}`;
      const first = (record.rule - 1) * record.fields.length;
      blocked.append(name, ' ', fields_view(rules.slice(first, first + record.fields.length)));
    }
    const why = document.createElement('td');
    why.className = 'why';
    why.append(...record.verdicts.map((_, k) => verdict_view(record, k + 1, rules)));
    row.append(number, fields, blocked, why);
    return row;
  });
  records_body.replaceChildren(...rows);
  const blocked = records.filter((record) => record.rule !== 0).length;
  records_note.hidden = records.length !== 0;
  records_note.textContent = 'The packet input holds no record: its first field is empty.';
  return blocked;
}

// The rules that can never decide: an empty one blocks every packet, and one that an earlier
// rule shadows blocks nothing that the earlier one has not blocked first.
function show_warnings(notes, fields_given, per_rule) {
  const warnings = [];
  notes.forEach((note, k) => {
    const rule = k + 1;
    if (note.empty) {
      const first = k * per_rule;
      const why = fields_given <= first ?
          `the configuration gives ${fields_given === 0 ? 'no' : `only ${fields_given} of the ` +
              `${notes.length * per_rule}`} rule fields, and rule ${rule} would be fields ` +
              `${first + 1} to ${first + per_rule}` :
          'each of its fields holds nothing before a NUL byte';
      warnings.push(`Rule ${rule} is empty, so it blocks every packet: ${why}.`);
    }
    if (note.shadowed_by !== 0) {
      warnings.push(`Rule ${rule} never decides: rule ${note.shadowed_by} comes first and ` +
                    `blocks every packet that rule ${rule} would block.`);
    }
  });
  warnings_list.replaceChildren(...warnings.map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
  warnings_section.hidden = warnings.length === 0;
}

function show_report(pieces) {
  report = new Blob(pieces, { type: 'text/plain' });
  const shown = new Uint8Array(Math.min(report.size, REPORT_SHOWN));
  let at = 0;
  for (const piece of pieces) {
    if (at === shown.length) break;
    const part = piece.subarray(0, shown.length - at);
    shown.set(part, at);
    at += part.length;
  }
  // Bytes that are not UTF-8 are shown as \xHH: laid out as U+FFFD, they would hold some
  // browsers up for seconds.
  report_view.replaceChildren();
  const bytes_shown = append_bytes(report_view, shown, () => true, REPORT_SHOWN);
  report_note.hidden = bytes_shown === report.size;
  report_note.textContent = `The report is ${report.size} bytes long: only its first ` +
      `${mebibytes(bytes_shown)} are shown here. Save report gives all of it.`;
  copy_button.disabled = save_button.disabled = false;
}

function clear_report() {
  report = null;
  report_view.textContent = '';
  report_note.hidden = true;
  records_body.replaceChildren();
  records_note.hidden = true;
  warnings_list.replaceChildren();
  warnings_section.hidden = true;
  copy_button.disabled = save_button.disabled = true;
}

function stop_worker() {
  if (worker) worker.terminate();
  worker = null;
}

function too_large(total) {
  say(`These inputs are too large for this page: it takes at most ${mebibytes(INPUT_LIMIT)} ` +
      `of input in all, and these are ${mebibytes(total)}. The console program reads inputs ` +
      'of any size.', 'error');
}

// Sends the inputs' bytes to the worker, the configuration's first, piece by piece as they are
// read, so that a large file is never held twice; stops once a newer report has taken over.
// Pieces of PIECE bytes, each handed over rather than copied, keep the messages few.
const PIECE = 4 * 1024 * 1024;
async function send_inputs(mine, sources) {
  for (const { input, blob } of sources) {
    for (let at = 0; at < blob.size; at += PIECE) {
      let piece = null;
      try {
        piece = new Uint8Array(await blob.slice(at, at + PIECE).arrayBuffer());
      } catch (error) {
        piece = null;
      }
      if (worker !== mine) return;
      if (piece === null || piece.length !== Math.min(PIECE, blob.size - at)) {
        stop_worker();
        clear_report();
        say(`The file ${input.file.name} could not be read whole: it may have been moved, ` +
            'changed or deleted since it was chosen. Choose it again.', 'error');
        return;
      }
      mine.postMessage(piece, [piece.buffer]);
    }
  }
}

// Makes the report of the inputs as they are now, in a new worker; one still at work on
// earlier inputs is stopped, so that only the newest report is ever shown.
function run() {
  clearTimeout(typing);
  stop_worker();
  clear_report();
  const sources = [inputs.config, inputs.packets].map((input) => ({ input, blob: input_of(input) }));
  const total = sources[0].blob.size + sources[1].blob.size;
  update_case(sources[0].blob, sources[1].blob);
  if (total > INPUT_LIMIT) {
    too_large(total);
    return;
  }
  try {
    worker = new Worker(worker_url);
  } catch (error) {
    say('This browser does not let the page start the worker that makes the report. Open the ' +
        'page from a web server instead of from disk, or in another browser.', 'error');
    return;
  }
  const mine = worker;
  say('Making the report\u2026', 'working');
  worker.onmessage = (event) => {
    if (worker !== mine) return;
    const answer = event.data;
    if (answer.ready) {
      send_inputs(mine, sources);
      return;
    }
    stop_worker();
    if (answer.error === 'memory') {
      say('There is not enough memory for these inputs: the page could not make their ' +
          `report. It takes at most ${mebibytes(INPUT_LIMIT)} of input in all, and less ` +
          'where the browser has less memory to give.', 'error');
    } else if (answer.error) {
      say('The report could not be made: something went wrong in the page. Reload it and ' +
          'try again.', 'error');
    } else {
      show_report(answer.report);
      const blocked = show_records(answer.records, answer.rules);
      show_warnings(answer.rule_notes, answer.rule_fields_given,
                    answer.rules.length / answer.rule_notes.length);
      runs += 1;
      document.body.dataset.runs = String(runs);
      say(`Report ready: ${blocked} of ${answer.records.length} packet records blocked.`, 'ready');
    }
  };
  worker.onerror = (event) => {
    if (worker !== mine) return;
    event.preventDefault();
    stop_worker();
    say('The report could not be made: the browser stopped the worker that makes it. Reload ' +
        'the page; if it happens again, open it from a web server instead of from disk.', 'error');
  };
  worker.postMessage({ sizes: sources.map((source) => source.blob.size) });
}

// Makes the case of the inputs, and puts it in the page's address, so that the address is a
// link to them, and in the browser's storage. Inputs whose case is too long for a link leave the
// address without one; empty inputs need none, and inputs over the page's limit get none, since
// no page would open it.
async function update_case(config, packets) {
  const mine = ++case_made;
  let text = null;
  if (config.size + packets.size <= INPUT_LIMIT) {
    try {
      text = await encode_case(config, packets, KEPT_LIMIT);
    } catch (error) {
      text = null;
    }
  }
  if (mine !== case_made) return;
  const empty = config.size + packets.size === 0;
  case_text = text;
  const link = text !== null && !empty && text.length <= CASE_LINK_LIMIT;
  history.replaceState(null, '', link ? `#${text}` : location.pathname + location.search);
  if (keeping) keep_case(empty ? null : text);
}

// Puts bytes from a link or the browser's storage into an input: as its text where the text
// area holds them exactly, else as a file's would be, byte for byte.
function use_bytes(input, bytes, from) {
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

// Opens the case of the page's link, or else the one kept in the browser, unless the user has
// typed or chosen something meanwhile.
async function open_case() {
  const link = location.hash.slice(1);
  const text = link || kept_case();
  if (!text) {
    run();
    return;
  }
  const from = link ? 'link' : 'kept case';
  say(`Opening the ${from}\u2026`, 'working');
  try {
    const found = await decode_case(text, INPUT_LIMIT);
    if (touched) return;
    use_bytes(inputs.config, found.config, from);
    use_bytes(inputs.packets, found.packets, from);
    run();
  } catch (error) {
    if (touched) return;
    // What is kept stays as it was until the user changes the inputs.
    keeping = !link;
    history.replaceState(null, '', location.pathname + location.search);
    say(link ? 'This link could not be opened: it is damaged or cut short, or it was made by ' +
               'a newer page than this one, or its inputs are larger than this page takes. ' +
               'The inputs are empty; type or open new ones.' :
               'The inputs kept from last time could not be read; type or open new ones.',
        'error');
  }
}

// Puts text in an input's box, in place of any file chosen.
function set_text(input, text) {
  input.box.value = text;
  input.picker.value = '';
  use_text(input);
}

function use_text(input) {
  input.file = null;
  input.note.textContent = `The text above is the ${input.what}.`;
}

async function use_file(input) {
  const chosen = input.picker.files[0];
  if (!chosen) return;
  if (chosen.size > INPUT_LIMIT) {
    stop_worker();
    clear_report();
    too_large(chosen.size);
    input.picker.value = '';
    return;
  }
  // The page reads the file byte for byte for the worker; its text is shown here only to see,
  // and only if it is UTF-8 text: a picture or a program chosen by mistake would take some
  // browsers seconds to lay out.
  input.file = chosen;
  input.box.value = '';
  const about = `The ${input.what} is the file ${chosen.name} (${chosen.size} bytes), read ` +
      'byte for byte';
  const typing_note = 'Typing in the box above uses the text instead.';
  input.note.textContent = `${about}. ${typing_note}`;
  run();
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

// The user's own work: from now on it is kept, and nothing kept or linked replaces it.
function user_acts() {
  touched = true;
  keeping = true;
}

for (const input of Object.values(inputs)) {
  input.box.addEventListener('input', () => {
    user_acts();
    use_text(input);
    clearTimeout(typing);
    typing = setTimeout(run, TYPING_PAUSE);
  });
  input.picker.addEventListener('change', () => {
    user_acts();
    use_file(input);
  });
}

copy_button.addEventListener('click', async () => {
  if (!report) return;
  const text = await report.text();
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    // Without the clipboard's interface (some pages opened from disk), the report is selected
    // and copied as a selection.
    const selection = window.getSelection();
    selection.selectAllChildren(report_view);
    if (!document.execCommand('copy')) {
      say('The browser did not let the page copy: the report is selected, for Ctrl+C.', 'ready');
      return;
    }
  }
  say('The report is copied.', 'ready');
});

// Saves the bytes of blob as a file of the name given, as a download.
function save_as(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

save_button.addEventListener('click', () => {
  if (report) save_as(report, 'report.txt');
});

// Each input as the console program would read it: the file's bytes, or the text's UTF-8.
for (const input of Object.values(inputs)) {
  input.save.addEventListener('click', () => save_as(input_of(input), input.name));
}

// The example of the packaged examples/ folder, which example.js holds.
by_id('example').addEventListener('click', () => {
  user_acts();
  set_text(inputs.config, packet_filter_example_config);
  set_text(inputs.packets, packet_filter_example_packets);
  run();
});

// Empties both inputs, and so what is kept (update_case keeps nothing for no input).
by_id('clear').addEventListener('click', () => {
  user_acts();
  for (const input of Object.values(inputs)) set_text(input, '');
  run();
});

share_button.addEventListener('click', async () => {
  if (case_text === null || case_text.length > CASE_LINK_LIMIT) {
    say('These inputs are too large for a link: it would not hold all of their bytes. Save ' +
        'them as files instead.', 'error');
    return;
  }
  try {
    await navigator.clipboard.writeText(location.href);
    say('The link is copied: it opens these inputs, and their report, in any browser.', 'ready');
  } catch (error) {
    say('The browser did not let the page copy: the link is the page\'s address, which holds ' +
        'both inputs.', 'ready');
  }
});

// A link opened in a page that is open already: only its fragment changes.
window.addEventListener('hashchange', () => {
  touched = false;
  open_case();
});

open_case();
