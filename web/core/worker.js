// The page's worker: does one task with the packet filter's core (the factory before it in this
// worker's script: packet_filter_solver for the task "solve", else packet_filter_core_simd where
// the page found WebAssembly SIMD, else packet_filter_core) and posts back the answer, in the
// shape that the page's views show. The tasks, their inputs and their answers are those of the
// protocol (web/protocol.js), which the page follows too.
import { TASKS, task_inputs } from '../protocol.js';
import hook_list from './core_hooks.txt';


const SHOWN = 120;
// The longest record, in bytes, that is given a key.
const KEY_LIMIT = 1024 * 1024;

// The messages from the page, taken one at a time in the order they came.
const messages = [];
let message_came = null;
self.onmessage = (event) => {
  messages.push(event.data);
  if (message_came) message_came();
};
async function next_message() {
  while (messages.length === 0) await new Promise((resolve) => { message_came = resolve; });
  message_came = null;
  return messages.shift();
}

// An input as its pieces come, each kept as it is, with where each starts in the input, so that
// the core can copy each part of it as it reads it (input_file.cpp) and the input is never held
// twice.
async function take(size) {
  const pieces = [];
  for (let filled = 0; filled < size;) {
    const piece = await next_message();
    if (filled + piece.length > size) throw new Error('an input grew while it was read');
    pieces.push({ at: filled, bytes: piece });
    filled += piece.length;
  }
  return pieces;
}

// Copies the bytes of the input's pieces from at on into into (a Uint8Array).
function read_input(pieces, at, into) {
  let n = pieces.findIndex((piece) => piece.at + piece.bytes.length > at);
  for (let done = 0; done < into.length; ++n) {
    const { at: start, bytes } = pieces[n];
    const part = bytes.subarray(at + done - start, at + done - start + into.length - done);
    into.set(part, done);
    done += part.length;
  }
}

// The bytes of the input's pieces from at on, size of them, as views of the pieces.
function input_views(pieces, at, size) {
  const views = [];
  for (let n = pieces.findIndex((piece) => piece.at + piece.bytes.length > at); size > 0; ++n) {
    const { at: start, bytes } = pieces[n];
    const view = bytes.subarray(at - start, at - start + size);
    views.push(view);
    at += view.length;
    size -= view.length;
  }
  return views;
}

// Field pos of a table, as data(pos) and size(pos) of the core give it.
function field(core, data, size, pos) {
  const at = data(pos);
  return field_of(core.HEAPU8.subarray(at, at + size(pos)));
}

// A record's key: its six fields' texts (Uint8Array), one character a byte, each after a NUL but
// the first. No text holds a NUL, so two records have one key when their texts are the same.
function record_key(texts) {
  const parts = [];
  for (const text of texts) {
    let part = '';
    for (let i = 0; i < text.length; i += 0x8000) {
      part += String.fromCharCode(...text.subarray(i, i + 0x8000));
    }
    parts.push(part);
  }
  return parts.join('\0');
}

// The key of record number record of the packet table, or null past KEY_LIMIT bytes.
function packet_record_key(core, per_record, record) {
  const places = Array.from({ length: per_record }, (_, k) => (
    { at: core._packet_field_data(record * per_record + k),
      size: core._packet_field_size(record * per_record + k) }));
  if (places.reduce((sum, place) => sum + place.size, 0) > KEY_LIMIT) return null;
  return record_key(places.map((place) => core.HEAPU8.subarray(place.at, place.at + place.size)));
}

// A text of the core's memory as a field of the answer.
function field_of(text) {
  return { start: text.slice(0, SHOWN), size: text.length };
}

// A record that the core hands over, as the fields' places in its memory (expect_core.h's
// field_places): its key and its fields.
function record_at(heap, places) {
  const texts = [];
  for (let k = 0; k < places.length; k += 2) {
    texts.push(heap.subarray(places[k], places[k] + places[k + 1]));
  }
  return { key: record_key(texts), fields: texts.map(field_of) };
}

// The fields of a table from first on, a record's or a rule's worth.
function fields_of(core, data, size, first) {
  return Array.from({ length: core._fields_per_record() },
                    (_, k) => field(core, data, size, first + k));
}

// The rules of the rule table, each its fields.
function rules_of(core) {
  return Array.from({ length: core._rule_count() }, (_, r) => fields_of(
      core, core._rule_field_data, core._rule_field_size, r * core._fields_per_record()));
}

// What the page shows besides the report, from the tables as the report left them and what the
// core made of each record (core.cpp's record hook, in described).
function views(core, described) {
  const per_rule = core._fields_per_record();
  const records = described.map((record, r) => ({
    ...record,
    fields: fields_of(core, core._packet_field_data, core._packet_field_size, r * per_rule),
    key: packet_record_key(core, per_rule, r),
  }));
  return { rules: rules_of(core), records, rule_fields_given: core._rule_fields_given() };
}

// Does the task once every input has come, with the core's hooks; the core reads the inputs
// through the hook read_input.
async function with_inputs(factory, hooks, sizes, inputs, task) {
  const core = await factory(hooks);
  for (const size of sizes) inputs.push(await take(size));
  task(core);
  return core;
}

// The core's hooks (core_hooks.txt), which read it the inputs and hand what it makes to the
// answer.
function hooks_for(answer, report, described, inputs) {
  const hooks = {
    read_input: (input, at, into) => read_input(inputs[input], at, into),
    report_text: (text) => report.push(text),
    report_input: (input, at, size) => report.push(...input_views(inputs[input], at, size)),
    warning: (words) => { answer.warnings.push(words); },
    verdict_words: (words) => { answer.verdict_words = words; },
    record: (blocked_by, outcome, disagreeing_field, words) => {
      const rule_count = disagreeing_field.length;
      described.push({ blocked_by, outcome, disagreeing_field,
                       rule_words: words.slice(0, rule_count), reasons: words.slice(rule_count) });
    },
    expectation: (verdict, line, start, end, heap, places, why, name) => {
      answer.file.expectations.push({ verdict, line, start, end, ...record_at(heap, places), why,
                                      name });
    },
    expect_error: (why) => { answer.expect_error = why; },
    expect_task: (task, lines) => { Object.assign(answer.file, { task, lines }); },
    checker_line: (line, start, end) => { answer.file.checker_lines.push({ line, start, end }); },
    proposal: (result, changes, config, tokens, changed, why) => {
      answer.proposal = { result, changes, config, tokens, changed, why };
    },
    relation: (relation, words) => {
      answer.comparison = { relation, words, differences: [] };
    },
    difference: (first, second, heap, places) => {
      answer.comparison.differences.push({ first, second, ...record_at(heap, places) });
    },
    rule_change: (words, text, caught, verdict, heap, places) => {
      answer.changes.push({ words, text: field_of(text), caught,
                            catcher: caught ? null : { verdict, ...record_at(heap, places) } });
    },
    pin: (pinned, words, changes, heap, other, changed, first, second, record) => {
      const open = other.length > 0;
      answer.pin = { pinned, words, changes, pinning: [],
                     other: open ? record_at(heap, other).fields : null,
                     changed: Array.from({ length: other.length / 2 }, (_, pos) =>
                       (changed >> pos & 1) === 1),
                     example: open ? { first, second, ...record_at(heap, record) } : null };
    },
    pinning: (verdict, heap, places) => {
      answer.pin.pinning.push({ verdict, ...record_at(heap, places) });
    },
  };
  const names = hook_list.split('\n').filter((name) => name && !name.startsWith('#'));
  if (names.some((name) => !hooks[name]) || Object.keys(hooks).length !== names.length) {
    throw new Error('the worker and core_hooks.txt name other hooks');
  }
  return hooks;
}

// An expectations file as the core reads it, to be filled by its hooks (protocol.js: checked).
function expect_file() {
  return { expectations: [], checker_lines: [], task: '', lines: 0 };
}

// Each task's work with the core, whose inputs, by name, are input.
const WORK = {
  report(core, input, answer) {
    core._make_report(input.config.number, input.config.size, input.packets.number,
                      input.packets.size);
    core._describe_records();
    core._check_expectations(input.expect.number, input.expect.size);
    answer.checked = answer.file;
    answer.file = expect_file();
    core._check_expectations(input.fallback.number, input.fallback.size);
    answer.fallback = answer.file;
  },
  solve(core, input) {
    core._load_rules(input.config.number, input.config.size);
    core._solve_expectations(input.expect.number, input.expect.size);
  },
  compare(core, input) {
    core._load_rules(input.config.number, input.config.size);
    core._weigh_expectations(input.expect.number, input.expect.size);
    if (input.compare) core._compare_configurations(input.compare.number, input.compare.size);
  },
};

async function answer_task() {
  const { sizes, task, simd } = await next_message();
  const report = [];
  const described = [];
  const answer = { file: expect_file(), changes: [], comparison: null, warnings: [] };
  const inputs = [];
  const hooks = hooks_for(answer, report, described, inputs);
  // Only the factory of this worker's script is defined.
  let factory = null;
  if (task === 'solve') factory = packet_filter_solver;
  else factory = simd ? packet_filter_core_simd : packet_filter_core;
  const core = await with_inputs(factory, hooks, sizes, inputs,
                                 (core) => WORK[task](core, task_inputs(task, sizes), answer));
  if (task === 'report') Object.assign(answer, { report, ...views(core, described) });
  if (task === 'solve') answer.rules = rules_of(core);
  answer.core = task === 'solve' ? 'solver' : (simd ? 'simd' : 'scalar');
  // The answer holds what the protocol says of the task, and what says why it failed.
  const shaped = {};
  for (const key of [...Object.keys(TASKS[task].answer), 'expect_error']) {
    if (key in answer) shaped[key] = answer[key];
  }
  return shaped;
}

(async () => {
  let answer;
  try {
    answer = await answer_task();
  } catch (error) {
    const memory = error instanceof RangeError || /memory/i.test(String(error));
    self.postMessage({ error: memory ? 'memory' : 'failed' });
    return;
  }
  // Pieces of the report that are views of one input's piece share its buffer, which is handed
  // over once.
  self.postMessage(answer, [...new Set((answer.report || []).map((text) => text.buffer))]);
})();
