// The protocol between the page and its worker, which both import: each task, the inputs it
// takes by name, in the order that the page sends them and the core numbers them (input_file.h),
// and the shape of its answer. A new task is one entry here, a job of jobs.js for the page, and
// a function of worker.js for the worker.
//
// The page sends the task, the sizes of the inputs that it gives and whether to use SIMD,
// {sizes, task, simd}, then their bytes in order as pieces (Uint8Array): every engine lets a page
// read a file, where some do not let a worker made from a string read one. An optional input
// stands after those that are not, and one that the page does not give is not sent. Rules and
// fields are numbered from 1, and 0 is none (expect/expectations.h). A field is {start, size}:
// its first SHOWN bytes and its length. The core's words name fields as expect_core.h's
// placed_field does. An expectations file that is not one is answered with
// {expect_error: "line N: why"}; an input that the core has no memory for with
// {error: "memory"}, any other failure with {error: "failed"}.
export const TASKS = {
  // The report of the configuration and the packet input, and the expectations file checked, and
  // the fallback file, which the page shows where it refuses the other.
  report: {
    inputs: ['config', 'packets', 'expect', 'fallback'],
    answer: {
      report: "the report's text, in pieces (Uint8Array); the text of a long field is views of " +
        "the input's own pieces, which come back with it, however many times it is shown",
      rules: 'the three rules, each its six fields',
      verdict_words: "the verdicts' words, in the core's order",
      records: "each packet record that the report's listing looks at: its six fields, the " +
        'rule that decides it (blocked_by), the verdict it gets (outcome, in the order of ' +
        "verdict_words), for each rule the first field that disagrees with the record's " +
        '(disagreeing_field), what each rule makes of it in words (rule_words), why an ' +
        'expectation of each verdict fails, empty where it holds (reasons, in the order of ' +
        'verdict_words), and its key (record_key), null ' +
        'for a record longer than KEY_LIMIT bytes',
      rule_fields_given: 'how many rule fields the configuration gave',
      warnings: "each warning of the configuration, in the checker's words: that it does not " +
        'hold 18 tokens, and of each rule that never decides (expect/explain.h)',
      checked: 'the expectations file as the core read it, {expectations, checker_lines, ' +
        'task, lines}: each expectation against the rules, {verdict, line, start, end, key, ' +
        'fields, why, name}, verdict being its word, start and end where its line stands in ' +
        "the file (expectation's), why why it fails, empty where it holds, and name its name " +
        'as the checker shows it, empty for none; each comment line that the checker wrote ' +
        '(checker_comment), {line, start, end}; its task, its comment lines before its first ' +
        'expectation but the one that names it, each as the checker shows a name and followed ' +
        'by a line feed (expectation_reader::task); and its count of lines, once read whole',
      fallback: 'the fallback file, as checked',
      core: 'which core made it: "simd" or "scalar"',
    },
  },
  // The configuration with the fewest changes that meets every expectation of the expectations
  // file.
  solve: {
    inputs: ['config', 'expect'],
    answer: {
      proposal: "{result, changes, config, tokens, changed, why}: result as the solver's status " +
        '(0: fewest, 1: best found, 2: none, 3: not found), config the configuration ' +
        "file's bytes, tokens its 18 fields' (Uint8Array), changed those that change (bit pos " +
        'for field pos), why the reason for none, naming the Nth expectation (from 0) as "{N}"',
      rules: 'the rules as they are, as for report',
      core: '"solver"',
    },
  },
  // What the rules do to every record (expect/compare.h, expect/strength.h, expect/pin.h): the
  // strength of the expectations file, whether it pins the rules and, where the page gives a
  // second configuration, the comparison with it.
  compare: {
    inputs: ['config', 'expect', 'compare'],
    optional: ['compare'],
    answer: {
      changes: 'each change of the rules that is counted: {words, text, caught, catcher}, ' +
        "words naming its cut's text (a field) as \"{0.1}\", catcher null where it is caught, " +
        'else {verdict, key, fields} of a record that would catch it',
      pin: 'whether the expectations that hold pin the rules: {pinned, words, changes, other, ' +
        'changed, example, pinning}: pinned as data-pinned has it ("true", "blocked", "false" ' +
        'or "unknown"), words in the checker\'s words; for "false" and "blocked", other the ' +
        "18 fields of the nearest configuration that escapes them, changed whether each " +
        'changes, changes how many do, example {first, second, key, fields} a record that the ' +
        'rules (first) and it (second) decide otherwise, and pinning each {verdict, key, ' +
        'fields} that would pin the rules; else other and example null, pinning empty',
      comparison: 'null without a second configuration, else {relation, words, differences}: ' +
        "the relation's name and words, and each differing pair of verdicts as {first, " +
        'second, key, fields}, first the word of what the configuration gives the record, ' +
        'second what the second gives it',
      core: 'as for report',
    },
  },
};

// The sources that the page gives a task, by the names of its inputs, as the list that it
// sends: in the task's order, an optional one left out where it is not given.
export function task_sources(task, sources) {
  const { inputs, optional = [] } = TASKS[task];
  return inputs.filter((name) => sources[name] || !optional.includes(name))
    .map((name) => sources[name]);
}

// The inputs of a task as the worker takes them, by name: each one's number (as the core reads
// it, input_file.h) and size; an optional one that the page did not give is absent.
export function task_inputs(task, sizes) {
  const inputs = {};
  TASKS[task].inputs.forEach((name, number) => {
    if (number < sizes.length) inputs[name] = { number, size: sizes[number] };
  });
  return inputs;
}
