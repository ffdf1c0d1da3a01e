// The page: takes the two inputs from the text areas or from files, has a worker make the report
// with the packet filter's core (core.js holds the worker's script), and shows the report and the
// packet records. The core does all the reading, matching and printing; this only shows it.
'use strict';

// The most input the page takes, both inputs together: the core holds a copy of each input as
// well as its fields, and its memory stops at 1 GiB (web/CMakeLists.txt).
const INPUT_LIMIT = 256 * 1024 * 1024;
// A larger file's text is not put in the text area, and a larger report is shown in part.
const TEXT_SHOWN = 1024 * 1024;
const REPORT_SHOWN = 2 * 1024 * 1024;
// How long typing must pause before the report is made again, in milliseconds.
const TYPING_PAUSE = 150;

const by_id = (id) => document.getElementById(id);
const inputs = {
  config: { box: by_id('config'), picker: by_id('config-file'), note: by_id('config-source'),
            what: 'configuration', file: null },
  packets: { box: by_id('packets'), picker: by_id('packets-file'), note: by_id('packets-source'),
             what: 'packet input', file: null },
};
const status_line = by_id('status');
const report_view = by_id('report');
const report_note = by_id('report-note');
const records_body = by_id('records').tBodies[0];
const records_note = by_id('records-note');
const copy_button = by_id('copy');
const save_button = by_id('save');

const worker_url = URL.createObjectURL(
    new Blob([packet_filter_worker_source], { type: 'text/javascript' }));
let worker = null;     // the one making a report, if any
let report = null;     // the last report, a Blob
let typing = null;     // the timer of a run after typing
let runs = 0;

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

// Shows a field's bytes as text: printable ASCII and valid UTF-8 as they are, every other byte as
// \xHH in a mark of its own; a field cut short ends in its length.
function field_view(field) {
  const view = document.createElement('code');
  if (field.size === 0) {
    view.className = 'empty';
    view.textContent = 'empty';
    return view;
  }
  const strict = new TextDecoder('utf-8', { fatal: true });
  const bytes = field.start;
  let i = 0;
  while (i < bytes.length) {
    let j = i;
    if (bytes[i] > 0x20 && bytes[i] < 0x7f) {
      while (j < bytes.length && bytes[j] > 0x20 && bytes[j] < 0x7f) ++j;
      view.append(String.fromCharCode(...bytes.subarray(i, j)));
    } else if (bytes[i] >= 0x80) {
      while (j < bytes.length && bytes[j] >= 0x80) ++j;
      let text = null;
      try { text = strict.decode(bytes.subarray(i, j)); } catch (error) { text = null; }
      if (text !== null) view.append(text); else escape_bytes(view, bytes.subarray(i, j));
    } else {
      j = i + 1;
      escape_bytes(view, bytes.subarray(i, j));
    }
    i = j;
  }
  if (field.size > bytes.length) {
    const rest = document.createElement('span');
    rest.className = 'cut';
    rest.textContent = `\u2026 (${field.size} bytes)`;
    view.append(rest);
  }
  return view;
}

function escape_bytes(view, bytes) {
  const mark = document.createElement('span');
  mark.className = 'byte';
  mark.textContent = Array.from(bytes, (b) => `\\x${b.toString(16).toUpperCase().padStart(2, '0')}`).join('');
  view.append(mark);
}

function fields_view(fields) {
  const list = document.createElement('span');
  list.className = 'fields';
  for (const field of fields) list.append(field_view(field), ' ');
  return list;
}

function show_records(records, rules) {
  const rows = records.map((record, r) => {
    const row = document.createElement('tr');
    row.dataset.rule = String(record.rule);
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
    row.append(number, fields, blocked);
    return row;
  });
  records_body.replaceChildren(...rows);
  const blocked = records.filter((record) => record.rule !== 0).length;
  records_note.hidden = records.length !== 0;
  records_note.textContent = 'The packet input holds no record: its first field is empty.';
  return blocked;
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
  report_view.textContent = new TextDecoder('utf-8').decode(shown);
  report_note.hidden = report.size <= REPORT_SHOWN;
  report_note.textContent = `The report is ${report.size} bytes long: only its first ` +
      `${mebibytes(REPORT_SHOWN)} are shown here. Save report gives all of it.`;
  copy_button.disabled = save_button.disabled = false;
}

function clear_report() {
  report = null;
  report_view.textContent = '';
  report_note.hidden = true;
  records_body.replaceChildren();
  records_note.hidden = true;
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

// Makes the report of the inputs as they are now, in a new worker; one still at work on
// earlier inputs is stopped, so that only the newest report is ever shown.
function run() {
  clearTimeout(typing);
  stop_worker();
  clear_report();
  const config = input_of(inputs.config);
  const packets = input_of(inputs.packets);
  const total = config.size + packets.size;
  if (total > INPUT_LIMIT) {
    too_large(total);
    return;
  }
  try {
    worker = new Worker(worker_url);
  } catch (error) {
    say('This browser does not let the page start the worker that makes the report ' +
        `(${error.message}). Open the page from a web server instead of from disk.`, 'error');
    return;
  }
  const mine = worker;
  say('Making the report\u2026', 'working');
  worker.onmessage = (event) => {
    if (worker !== mine) return;
    stop_worker();
    const answer = event.data;
    if (answer.error === 'memory') {
      say('There is not enough memory for these inputs: the page could not make their ' +
          `report. It takes at most ${mebibytes(INPUT_LIMIT)} of input in all, and less ` +
          'where the browser has less memory to give.', 'error');
    } else if (answer.error) {
      say(`The report could not be made: ${answer.error}`, 'error');
    } else {
      show_report(answer.report);
      const blocked = show_records(answer.records, answer.rules);
      runs += 1;
      document.body.dataset.runs = String(runs);
      say(`Report ready: ${blocked} of ${answer.records.length} packet records blocked.`, 'ready');
    }
  };
  worker.onerror = (event) => {
    if (worker !== mine) return;
    event.preventDefault();
    stop_worker();
    say(`The report could not be made: ${event.message || 'the worker failed'}`, 'error');
  };
  worker.postMessage({ config, packets });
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
  // The worker reads the file itself, byte for byte; its text is shown here only to see.
  input.file = chosen;
  const shown = chosen.size <= TEXT_SHOWN;
  input.box.value = '';
  input.note.textContent = `The ${input.what} is the file ${chosen.name} (${chosen.size} ` +
      `bytes), read byte for byte${shown ? '' : '; it is too long to show above'}. ` +
      'Typing in the box above uses the text instead.';
  run();
  if (shown) {
    try {
      const text = new TextDecoder('utf-8').decode(await chosen.arrayBuffer());
      if (input.file === chosen) input.box.value = text;
    } catch (error) {
      say(`The file ${chosen.name} could not be read: ${error.message}`, 'error');
    }
  }
}

for (const input of Object.values(inputs)) {
  input.box.addEventListener('input', () => {
    use_text(input);
    clearTimeout(typing);
    typing = setTimeout(run, TYPING_PAUSE);
  });
  input.picker.addEventListener('change', () => use_file(input));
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

save_button.addEventListener('click', () => {
  if (!report) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(report);
  link.download = 'report.txt';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

run();
