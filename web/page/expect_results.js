// What each expectation gets, as the core's check of it says (expect_core.cpp's why_it_fails):
// by its record's key and its verdict's word, why it fails (empty where it holds) and its name.
// The one place that the expectations view reads a result from, for a row, for a record that is
// not in the packet input, and for the count of those that hold.

// The results of a report's answer: first the expectations that it checked (those of the file
// that stands now, expect_state.take_pending), each with its name; then, for a verdict of a
// listed record that none of them expects (one chosen since), the core's check of that record
// against every verdict, with no name.
export function expectation_results(answer, checked) {
  const by_key = new Map();
  const put = (key, word, result) => {
    if (!by_key.has(key)) by_key.set(key, new Map());
    const of_key = by_key.get(key);
    if (!of_key.has(word)) of_key.set(word, result);
  };
  for (const e of checked) put(e.key, e.verdict, { why: e.why, name: e.name, checked: e });
  for (const record of answer.records) {
    if (record.key === null) continue;
    answer.verdict_words.forEach((word, v) => {
      put(record.key, word, { why: record.reasons[v], name: '', checked: null });
    });
  }
  return {
    // {why, name, checked} of the expectation of word for the record of key, checked being the
    // expectation as the check read it, null for one chosen since; null where nothing checked it.
    of(key, word) {
      const of_key = by_key.get(key);
      return (of_key && of_key.get(word)) || null;
    },
  };
}

// "holds", "fails" or '' (no result), by a result of expectation_results.
export function result_word(result) {
  if (!result) return '';
  return result.why === '' ? 'holds' : 'fails';
}
