// The report's worker: makes one report with the packet filter's core (the factory above it in this
// script: packet_filter_core_simd where the page found WebAssembly SIMD, else packet_filter_core)
// and posts it back in the shape that the page's views show. The page sends the two inputs'
// sizes and whether to use SIMD, {sizes: [config, packets], simd}, waits for {ready: true}, then
// sends their bytes in
// order, the configuration's first, as pieces (Uint8Array): every engine lets a page read a file,
// where some do not let a worker made from a string read one. The answer:
//   report      the report's text, in pieces (Uint8Array); a field shown twice is copied out of
//               the core once, and both its pieces are views of that copy
//   rules       the three rules, each its six fields
//   records     each packet record that the report's listing looks at: its six fields, the rule
//               (1 to 3) that blocks it or null (blocked_by), and for each rule the first field
//               (1 to 6) that disagrees with the record's, or null where the rule blocks it
//               (disagreeing_field)
//   rule_notes  for each rule, whether it is empty and the earlier rule that makes it useless,
//               or null (shadowed_by)
//   rule_fields_given  how many rule fields the configuration gave
//   core        which core made it: "simd" or "scalar"
// A field is {start, size}: its first SHOWN bytes and its length. An input that the core has no
// memory for is answered with {error: "memory"}, any other failure with {error: "failed"}.
'use strict';

const SHOWN = 120;

class out_of_memory extends Error {}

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

// Room in the core's memory for an input of size bytes: where it starts, 0 for none.
function room(core, size) {
  if (size === 0) return 0;
  const at = core._malloc(size);
  if (at === 0) throw new out_of_memory();
  return at;
}

// Copies the pieces of an input into its room as they come, so that it is never held twice.
async function take(core, at, size) {
  for (let filled = 0; filled < size;) {
    const piece = await next_message();
    if (filled + piece.length > size) throw new Error('an input grew while it was read');
    core.HEAPU8.set(piece, at + filled);
    filled += piece.length;
  }
}

// Field pos of a table, as data(pos) and size(pos) of the core give it.
function field(core, data, size, pos) {
  const length = size(pos);
  const at = data(pos);
  return { start: core.HEAPU8.slice(at, at + Math.min(length, SHOWN)), size: length };
}

// What the page shows besides the report, from the tables as the report left them.
function views(core) {
  const per_rule = core._fields_per_record();
  const rule_count = core._rule_count();
  const fields = (data, size, first) =>
    Array.from({ length: per_rule }, (_, k) => field(core, data, size, first + k));
  const rules = Array.from({ length: rule_count },
                           (_, r) => fields(core._rule_field_data, core._rule_field_size,
                                            r * per_rule));
  const records = Array.from({ length: core._record_count() }, (_, record) => {
    const disagreeing_field = Array.from({ length: rule_count }, (_, r) =>
      core._record_disagreeing_field(r, record) || null);
    const blocks = disagreeing_field.indexOf(null);
    return { fields: fields(core._packet_field_data, core._packet_field_size, record * per_rule),
             blocked_by: blocks < 0 ? null : blocks + 1, disagreeing_field };
  });
  const rule_notes = Array.from({ length: rule_count }, (_, r) => (
    { empty: Boolean(core._rule_is_empty(r)), shadowed_by: core._rule_shadowed_by(r) || null }));
  return { rules, records, rule_notes, rule_fields_given: core._rule_fields_given() };
}

async function make_report() {
  const report = [];
  const { sizes: [config_size, packet_size], simd } = await next_message();
  const factory = simd ? packet_filter_core_simd : packet_filter_core;
  const core = await factory({ report_text: (text) => report.push(text) });
  const config_at = room(core, config_size);
  try {
    const packets_at = room(core, packet_size);
    try {
      self.postMessage({ ready: true });
      await take(core, config_at, config_size);
      await take(core, packets_at, packet_size);
      core._make_report(config_at, config_size, packets_at, packet_size);
    } finally {
      core._free(packets_at);
    }
  } finally {
    core._free(config_at);
  }
  return { report, ...views(core), core: simd ? 'simd' : 'scalar' };
}

(async () => {
  let answer;
  try {
    answer = await make_report();
  } catch (error) {
    const memory = error instanceof out_of_memory || error instanceof RangeError ||
        /memory/i.test(String(error));
    self.postMessage({ error: memory ? 'memory' : 'failed' });
    return;
  }
  // Pieces of one field's copy share its buffer, which is handed over once.
  self.postMessage(answer, [...new Set(answer.report.map((text) => text.buffer))]);
})();
