// The expectations view: in each row of the records table, the verdict the record is expected to
// get, whether it holds and why not; how many hold; and the expectations of records that are no
// longer in the packet input, each still checked. Defines expect_view, which the user's choices
// change through expect_state (expectations.js) before they call expect_view.changed (set by
// page.js); uses field_view and fields_view (bytes_view.js) and the rows of records_view
// (records_view.js). It is fed the worker's answer to a report (worker.js).
'use strict';

const expect_view = {
  summary: document.getElementById('expect-summary'),
  note: document.getElementById('expect-note'),
  only_failures: document.getElementById('only-failures'),
  missing_section: document.getElementById('expect-missing-section'),
  missing: document.getElementById('expect-missing'),
  answer: null,
  // Called after the user has changed the expectations.
  changed: () => {},

  // Adds the expectations to the rows that records_view has just shown for the answer.
  show(answer) {
    this.answer = answer;
    Array.from(records_view.body.rows, (row, r) => row.append(expect_cell(answer.records[r], r)));
    this.refresh();
  },

  // Says what became of the user's action on the expectations; no text hides what was said.
  say(text) {
    this.note.textContent = text;
    this.note.hidden = !text;
  },

  clear() {
    this.answer = null;
    this.summary.textContent = '';
    this.missing.replaceChildren();
    this.missing_section.hidden = true;
  },

  // Shows every expectation as expect_state has it now.
  refresh() {
    const answer = this.answer;
    if (!answer) return;
    Array.from(records_view.body.rows, (row, r) => update_row(row, answer.records[r], answer));
    const missing = missing_expectations(answer);
    this.missing.replaceChildren(...missing.map((e) => missing_item(e, answer)));
    this.missing_section.hidden = missing.length === 0;
    this.summary.textContent = summary_words(answer, missing);
  },

  // The name of the expectation of key, as the page shows it: "record N" for the first record
  // that has the key, else its place in the list of missing ones.
  name_of(key) {
    const answer = this.answer;
    const record = answer ? answer.records.findIndex((r) => r.key === key) : -1;
    if (record >= 0) return `record ${record + 1}`;
    const place = answer ? missing_expectations(answer).findIndex((e) => e.key === key) : -1;
    return place >= 0 ? `missing expectation ${place + 1}` : 'an expectation';
  },

  // Expects of each record the verdict that it gets now.
  copy_verdicts() {
    if (!this.answer) return;
    for (const record of this.answer.records) {
      if (record.key !== null) {
        expect_state.set(record.key,
                         record.blocked_by === null ? 'passes' : `blocked-by-${record.blocked_by}`);
      }
    }
    this.refresh();
    this.changed();
  },

  choose(key, word) {
    expect_state.set(key, word);
    this.say('');
    this.refresh();
    this.changed();
  },
};

// The expectations whose record is not in the answer's, each as the answer's check has it.
function missing_expectations(answer) {
  const present = new Set(answer.records.map((record) => record.key));
  const checked = new Map(answer.expectations.map((e) => [e.key, e]));
  const missing = [];
  for (const [key, word] of expect_state.verdicts) {
    if (!present.has(key) && checked.has(key)) missing.push({ ...checked.get(key), word });
  }
  return missing;
}

const VERDICT_SHOWN = { '': 'no expectation', passes: 'passes', blocked: 'blocked',
                        'blocked-by-1': 'blocked by rule 1', 'blocked-by-2': 'blocked by rule 2',
                        'blocked-by-3': 'blocked by rule 3' };

// The cell of record number r + 1: its select, and the words of its result.
function expect_cell(record, r) {
  const cell = document.createElement('td');
  cell.className = 'expect';
  const select = document.createElement('select');
  select.setAttribute('aria-label', `Expected verdict of record ${r + 1}`);
  for (const word of ['', ...VERDICT_WORDS]) select.append(new Option(VERDICT_SHOWN[word], word));
  if (record.key === null) {
    select.disabled = true;
    select.title = 'This record is too long to be given an expectation in the page.';
  }
  select.addEventListener('change', () => expect_view.choose(record.key, select.value));
  const result = document.createElement('div');
  result.className = 'result';
  cell.append(select, result);
  return cell;
}

// "holds", "fails" or '' (no expectation) for an expectation's word and its record's blocked_by.
function result_of(word, blocked_by) {
  if (!word) return '';
  return verdict_holds(word, blocked_by) ? 'holds' : 'fails';
}

function update_row(row, record, answer) {
  const word = record.key === null ? '' : expect_state.verdicts.get(record.key) || '';
  const result = result_of(word, record.blocked_by);
  const cell = row.querySelector('td.expect');
  cell.querySelector('select').value = word;
  row.dataset.expect = word;
  row.dataset.expectResult = result;
  cell.querySelector('.result').replaceChildren(result_view(word, result, record, answer.rules));
  row.hidden = expect_view.only_failures.checked && result !== 'fails';
}

// "holds", or why it fails; nothing for no expectation. checked is a record or a checked
// expectation (worker.js): its fields, blocked_by and disagreeing_field.
function result_view(word, result, checked, rules) {
  const view = document.createElement('span');
  view.className = result;
  if (result === 'holds') view.textContent = 'holds';
  if (result === 'fails') {
    view.append('fails: ', ...why_it_fails(word, checked, rules));
  }
  return view;
}

// "rule R: field K differs, X against Y", for rule R, which disagrees with the record first on
// its field K.
function differs(rule, checked, rules) {
  const k = checked.disagreeing_field[rule - 1];
  return [`rule ${rule}: field ${k} differs, `, field_view(rules[rule - 1][k - 1]), ' against ',
          field_view(checked.fields[k - 1])];
}

// Why the record does not get word: the rule that decides instead, or where the rule expected
// (each rule, for "blocked") disagrees with it.
function why_it_fails(word, checked, rules) {
  const decides = `rule ${checked.blocked_by} blocks it and decides`;
  if (word === 'passes') return [decides];
  if (word === 'blocked') {
    return ['no rule blocks it', ...rules.flatMap(
        (_, r) => [r === 0 ? ': ' : '; ', ...differs(r + 1, checked, rules)])];
  }
  const wanted = Number(word.slice(-1));
  if (checked.blocked_by !== null && checked.blocked_by < wanted) return [decides];
  return differs(wanted, checked, rules);
}

function missing_item(e, answer) {
  const item = document.createElement('li');
  const result = result_of(e.word, e.blocked_by);
  item.dataset.expect = e.word;
  item.dataset.expectResult = result;
  const drop = document.createElement('button');
  drop.type = 'button';
  drop.className = 'drop';
  drop.textContent = 'Drop';
  drop.addEventListener('click', () => expect_view.choose(e.key, ''));
  item.append(`${VERDICT_SHOWN[e.word]}: `, fields_view(e.fields), ' ',
              result_view(e.word, result, e, answer.rules), ' ', drop);
  return item;
}

function summary_words(answer, missing) {
  let count = 0;
  let held = 0;
  const counted = new Set();
  for (const record of answer.records) {
    const word = record.key === null ? undefined : expect_state.verdicts.get(record.key);
    if (word === undefined || counted.has(record.key)) continue;
    counted.add(record.key);
    count += 1;
    if (verdict_holds(word, record.blocked_by)) held += 1;
  }
  for (const e of missing) {
    count += 1;
    if (verdict_holds(e.word, e.blocked_by)) held += 1;
  }
  expect_view.summary.dataset.held = String(held);
  expect_view.summary.dataset.count = String(count);
  if (count === 0) return 'No expectations yet: choose what a record should get in its row.';
  return `${held} of ${count} expectations hold` + (held === count ? '.' : `; ${count - held} fail.`);
}
