// The report's worker: makes one report with the packet filter's core (the factory above it in
// this script) and posts it back to the page. The page sends the two inputs' sizes,
// {sizes: [config, packets]}, waits for {ready: true}, then sends their bytes in order, the
// configuration's first, as pieces (Uint8Array). Every engine lets a page read a file, where some
// do not let a worker made from a string read one. The worker answers with the report's text in
// pieces, the rules' fields and the packet records the report's listing looks at, each with the
// number of the rule that blocks it (0 for none) and, for each rule, 0 where it blocks the record
// or else the first field (1 to 6) that disagrees; then, for each rule, whether it is empty and
// which earlier rule makes it useless (0 for none), and how many rule fields the configuration
// gave. A field is sent as its first SHOWN bytes and its length. An input that the core has no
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

function field(core, rules, pos) {
  const size = core._field_size(rules, pos);
  const at = core._field_data(rules, pos);
  return { start: core.HEAPU8.slice(at, at + Math.min(size, SHOWN)), size };
}

async function make_report() {
  const report = [];
  const core = await packet_filter_core({ report_text: (text) => report.push(text) });
  const [config_size, packet_size] = (await next_message()).sizes;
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
  const rules = [];
  for (let pos = 0; pos < core._rule_field_count(); ++pos) rules.push(field(core, 1, pos));
  const records = [];
  const count = core._record_count();
  const per_record = core._fields_per_record();
  for (let r = 0; r < count; ++r) {
    const fields = [];
    for (let k = 0; k < per_record; ++k) fields.push(field(core, 0, r * per_record + k));
    const verdicts = [];
    for (let rule = 0; rule < core._rule_count(); ++rule) verdicts.push(core._record_verdict(rule, r));
    // The rule that blocks it is the first that agrees throughout.
    records.push({ rule: verdicts.indexOf(0) + 1, fields, verdicts });
  }
  const rule_notes = [];
  for (let rule = 0; rule < core._rule_count(); ++rule) {
    rule_notes.push({ empty: Boolean(core._rule_is_empty(rule)),
                      shadowed_by: core._rule_shadowed_by(rule) });
  }
  return { report, rules, records, rule_notes, rule_fields_given: core._rule_fields_given() };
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
  self.postMessage(answer, answer.report.map((text) => text.buffer));
})();
