// The report's worker: makes one report with the packet filter's core (the factory above it in
// this script) and posts it back to the page. It is sent the two inputs, each a Blob to read (a
// file, or the bytes of a text), and answers with the report's text in pieces, the rules' fields
// and the packet records the report's listing looks at, each with the number of the rule that
// blocks it (0 for none). A field is sent as its first SHOWN bytes and its length.
// An input that the core has no memory for is answered with {error: "memory"}, any other failure
// with its message.
'use strict';

const SHOWN = 120;

class out_of_memory extends Error {}

// Copies an input into the core's memory, piece by piece as it is read, so that it is never held
// twice, and gives where it is; the caller frees it. An empty input takes no memory (0).
async function hand_over(core, input) {
  const size = input.size;
  if (size === 0) return 0;
  const at = core._malloc(size);
  if (at === 0) throw new out_of_memory();
  try {
    const reader = input.stream().getReader();
    let filled = 0;
    for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
      if (filled + piece.value.length > size) throw new Error('the file grew while it was read');
      core.HEAPU8.set(piece.value, at + filled);
      filled += piece.value.length;
    }
    if (filled !== size) throw new Error('the file shrank while it was read');
  } catch (error) {
    core._free(at);
    throw error;
  }
  return at;
}

function field(core, rules, pos) {
  const size = core._field_size(rules, pos);
  const at = core._field_data(rules, pos);
  return { start: core.HEAPU8.slice(at, at + Math.min(size, SHOWN)), size };
}

async function make_report(config, packets) {
  const report = [];
  const core = await packet_filter_core({ report_text: (text) => report.push(text) });
  const config_at = await hand_over(core, config);
  try {
    const packets_at = await hand_over(core, packets);
    try {
      core._make_report(config_at, config.size, packets_at, packets.size);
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
