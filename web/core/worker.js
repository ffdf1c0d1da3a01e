// The page's worker: does one task with the packet filter's core (the factory before it in this
// worker's script: packet_filter_solver for the task "solve", else packet_filter_core_simd where
// the page found WebAssembly SIMD, else packet_filter_core) and posts back the answer, in the
// shape that the page's views show. The page sends the task, the sizes of its inputs in the
// task's order (below) and whether to use SIMD, {sizes, task, simd}, then their bytes in order as
// pieces (Uint8Array): every engine lets a page read a file, where some do not let a
// worker made from a string read one. Rules and fields are numbered from 1, and 0 is none
// (expect/expectations.h). The tasks and their answers:
//   report  the report of the configuration and the packet input, and the expectations of the
//     expectations file checked, and those of the fallback file:
//     report      the report's text, in pieces (Uint8Array); a field shown twice is copied out of
//                 the core once, and both its pieces are views of that copy
//     rules       the three rules, each its six fields
//     verdict_words  the verdicts' words, in the core's order
//     records     each packet record that the report's listing looks at: its six fields, the
//                 rule that decides it (blocked_by), the verdict it gets (outcome, in the order
//                 of verdict_words), for each rule the first field that disagrees with the
//                 record's (disagreeing_field), what each rule makes of it in words (rule_words),
//                 why it does not get each verdict, empty where it does (reasons), and its key
//                 (record_key), null for a record longer than KEY_LIMIT bytes
//     rule_fields_given  how many rule fields the configuration gave
//     warnings    each warning of the configuration, in the checker's words: that it does not
//                 hold 18 tokens, and of each rule that never decides (expect/explain.h)
//     expectations  each expectation of the expectations file, against the rules: {verdict,
//                   line, key, fields, why, name}, verdict being its word, why why it fails,
//                   empty where it holds, and name its name as the checker shows it, empty for
//                   none
//     task        the expectations file's task: its comment lines before its first
//                 expectation but the one that names it, each as the checker shows a name and
//                 followed by a line feed (expectation_reader::task)
//     fallback    the same of the fallback file, which the page shows where it refuses the other,
//                 and fallback_task its task
//     core        which core made it: "simd" or "scalar"; "solver" for solve
//   solve   the configuration with the fewest changes that meets every expectation of the
//     expectations file, the third input (the second is not read):
//     proposal    {result, changes, config, tokens, changed, why}: result as the solver's status
//                 (0: fewest, 1: best found, 2: none, 3: not found), config the configuration
//                 file's bytes, tokens its 18 fields' (Uint8Array), changed those that change
//                 (bit pos for field pos), why the reason for none, naming the Nth expectation
//                 (from 0) as "{N}"
//     rules       the rules as they are, as for report
//   compare  what the rules do to every record (expect/compare.h, expect/strength.h), of the
//     configuration, the expectations file and, where sizes has a third, a second configuration:
//     changes     each change of the rules that is counted: {words, text, caught, catcher},
//                 words naming its cut's text (a field) as "{0.1}", catcher null where it is
//                 caught, else {verdict, key, fields} of a record that would catch it
//     comparison  null without a second configuration, else {relation, words, differences}:
//                 the relation's name and words, and each differing pair of verdicts as
//                 {first, second, key, fields}, first the word of what the configuration gives
//                 the record, second what the second gives it
//     core        as for report
// An expectations file that is not one is answered with {expect_error: "line N: why"}. The core's
// words name fields as expect_core.h's placed_field does. A field is {start, size}: its first
// SHOWN bytes and its length. An input that the core has no memory for is answered with
// {error: "memory"}, any other failure with {error: "failed"}.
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
    warning: (words) => { answer.warnings.push(words); },
    verdict_words: (words) => { answer.verdict_words = words; },
    record: (blocked_by, outcome, disagreeing_field, words) => {
      const rule_count = disagreeing_field.length;
      described.push({ blocked_by, outcome, disagreeing_field,
                       rule_words: words.slice(0, rule_count), reasons: words.slice(rule_count) });
    },
    expectation: (verdict, line, heap, places, why, name) => {
      answer.expectations.push({ verdict, line, ...record_at(heap, places), why, name });
    },
    expect_error: (why) => { answer.expect_error = why; },
    expect_task: (task) => { answer.task = task; },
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
  };
  const names = hook_list.split('\n').filter((name) => name && !name.startsWith('#'));
  if (names.some((name) => !hooks[name]) || Object.keys(hooks).length !== names.length) {
    throw new Error('the worker and core_hooks.txt name other hooks');
  }
  return hooks;
}

async function answer_task() {
  const { sizes, task, simd } = await next_message();
  const [config_size, packet_size, expect_size, fallback_size] = sizes;
  const report = [];
  const described = [];
  const answer = { expectations: [], changes: [], comparison: null, warnings: [] };
  const inputs = [];
  const hooks = hooks_for(answer, report, described, inputs);
  // Only the factory of this worker's script is defined.
  let factory = null;
  if (task === 'solve') factory = packet_filter_solver;
  else factory = simd ? packet_filter_core_simd : packet_filter_core;
  // The inputs by their numbers (input_file.h): 0 the configuration, 1 the packet input, 2 the
  // expectations file, 3 its fallback.
  const core = await with_inputs(factory, hooks, sizes, inputs, (core) => {
    if (task === 'solve') {
      core._load_rules(config_size);
      core._solve_expectations(2, expect_size);
      return;
    }
    if (task === 'compare') {
      core._load_rules(config_size);
      core._measure_strength(1, sizes[1]);
      if (sizes.length > 2) core._compare_configurations(2, sizes[2]);
      return;
    }
    core._make_report(config_size, packet_size);
    core._describe_records();
    core._check_expectations(2, expect_size);
    const [checked, checked_task] = [answer.expectations, answer.task];
    answer.expectations = [];
    core._check_expectations(3, fallback_size);
    [answer.fallback, answer.fallback_task] = [answer.expectations, answer.task];
    [answer.expectations, answer.task] = [checked, checked_task];
  });
  if (task === 'report') Object.assign(answer, { report, ...views(core, described) });
  if (task === 'solve') answer.rules = rules_of(core);
  if (task !== 'report') {
    delete answer.expectations;
    delete answer.task;
    delete answer.warnings;
  }
  if (task !== 'compare') {
    delete answer.changes;
    delete answer.comparison;
  }
  answer.core = task === 'solve' ? 'solver' : (simd ? 'simd' : 'scalar');
  return answer;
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
  // Pieces of one field's copy share its buffer, which is handed over once.
  self.postMessage(answer, [...new Set((answer.report || []).map((text) => text.buffer))]);
})();
