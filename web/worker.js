// The report's worker: makes one report with the packet filter's core (the factory above it in
// this script) and posts it back to the page. It is sent the two inputs, each a Blob to read (a
// file, or the bytes of a text), and answers with the report's text in pieces, the rules' fields
// and the packet records the report's listing looks at, each with the number of the rule that
// blocks it (0 for none). A field is sent as its first SHOWN bytes and its length.
// An input that the core has no memory for is answered with {error: "memory"}, any other failure
// with its message.
'use strict';

const SHOWN = 120;
const RULE_FIELDS = 18;  // three rules of six fields, as in the core
const FIELDS_PER_RECORD = 6;

class out_of_memory extends Error {}

// Copies an input into the core's memory for the time that load takes to read it, piece by piece
// as it is read, so that it is never held twice.
async function hand_over(core, load, input) {
  const size = input.size;
  const at = size > 0 ? core._malloc(size) : 0;
  if (size > 0 && at === 0) throw new out_of_memory();
  try {
    const reader = input.stream().getReader();
    let filled = 0;
    for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
      if (filled + piece.value.length > size) throw new Error('the file grew while it was read');
      core.HEAPU8.set(piece.value, at + filled);
      filled += piece.value.length;
    }
    if (filled !== size) throw new Error('the file shrank while it was read');
    load(at, size);
  } finally {
    if (size > 0) core._free(at);
  }
}

function field(core, rules, pos) {
  const size = core._field_size(rules, pos);
  const at = core._field_data(rules, pos);
  return { start: core.HEAPU8.slice(at, at + Math.min(size, SHOWN)), size };
}

async function make_report(config, packets) {
  const report = [];
  const core = await packet_filter_core({ report_text: (text) => report.push(text) });
  await hand_over(core, core._load_rules, config);
  await hand_over(core, core._load_packets, packets);
  core._write_whole_report();
  const rules = [];
  for (let pos = 0; pos < RULE_FIELDS; ++pos) rules.push(field(core, 1, pos));
  const records = [];
  const count = core._record_count();
  for (let r = 0; r < count; ++r) {
    const fields = [];
    for (let k = 0; k < FIELDS_PER_RECORD; ++k) fields.push(field(core, 0, r * FIELDS_PER_RECORD + k));
    records.push({ rule: core._record_rule(r), fields });
  }
  return { report, rules, records };
}

self.onmessage = async (event) => {
  let answer;
  try {
    answer = await make_report(event.data.config, event.data.packets);
  } catch (error) {
    const memory = error instanceof out_of_memory || error instanceof RangeError ||
        /memory/i.test(String(error));
    self.postMessage({ error: memory ? 'memory' : String(error) });
    return;
  }
  self.postMessage(answer, answer.report.map((text) => text.buffer));
};
