// The expectations view: in each row of the records table, the verdict the record is expected to
// get, its name, whether it holds and why not, in the core's words; how many hold; and the
// expectations of records that are no longer in the packet input, each still checked. Every
// result shown is read from expectation_results. The user's choices change expect_state before
// expect_view.changed (set by the page's entry) is called. It is fed the worker's answer to a
// report (worker.js).
import { fields_view, words_view } from './bytes_view.js';
import { expectation_results, result_word } from '../expect_results.js';
import { expect_state } from '../expectations.js';
import { mode_state, show_progress } from '../mode.js';
import { records_view } from './records_view.js';

export const expect_view = {
  summary: document.getElementById('expect-summary'),
  count: document.getElementById('expect-count'),
  note: document.getElementById('expect-note'),
  only_failures: document.getElementById('only-failures'),
  missing_section: document.getElementById('expect-missing-section'),
  missing: document.getElementById('expect-missing'),
  undo_button: document.getElementById('undo-expect'),
  // The answer shown, the results of its expectations (expectation_results), and the task of
  // its expectations file.
  answer: null,
  results: null,
  task: '',
  // Called after the user has changed the expectations.
  changed: () => {},

  // Adds the expectations to the rows that records_view has just shown for the answer, whose
  // expectations file has the task given.
  show(answer, checked, task) {
    this.answer = answer;
    this.results = expectation_results(answer, checked);
    this.task = task;
    Array.from(records_view.body.rows, (row, r) => {
      row.append(expect_cell(answer, r));
      records_view.label(row);
    });
    this.refresh();
  },

  // Lets the user choose, or not, each row's expectation, as the page's mode now has it.
  mode_changed() {
    if (!this.answer) return;
    Array.from(records_view.body.rows, (row, r) => {
      row.querySelector('td.expect select').disabled = !choosable(this.answer.records[r]);
    });
  },

  // Says what became of the user's action on the expectations; no text hides what was said.
  say(text) {
    this.note.textContent = text;
    this.note.hidden = !text;
  },

  clear() {
    this.answer = null;
    this.results = null;
    this.summary.textContent = '';
    this.count.textContent = '';
    delete this.summary.dataset.allHold;
    delete this.count.dataset.allHold;
    this.missing.replaceChildren();
    this.missing_section.hidden = true;
  },

  // Shows every expectation as expect_state has it now.
  refresh() {
    this.undo_button.disabled = expect_state.replaced.length === 0;
    const answer = this.answer;
    if (!answer) return;
    const results = this.results;
    Array.from(records_view.body.rows, (row, r) => {
      update_row(row, answer.records[r], answer.rules, results);
    });
    const missing = this.missing_expectations();
    this.missing.replaceChildren(...missing.map((e) => missing_item(e, results, answer.rules)));
    this.missing_section.hidden = missing.length === 0;
    const words = summary_words(results);
    show_progress(this.task, Number(this.summary.dataset.held), Number(this.summary.dataset.count));
    for (const view of [this.summary, this.count]) {
      view.textContent = words;
      if (this.summary.dataset.allHold) view.dataset.allHold = 'true';
      else delete view.dataset.allHold;
    }
  },

  // The expectation lines whose record is not in the answer's, in their order, each as the
  // answer's check read it.
  missing_expectations() {
    const present = new Set(this.answer.records.map((record) => record.key));
    return expect_state.expectations().filter((line) => !present.has(line.key))
      .map((line) => this.results.of(line.key, line.word)).filter((result) => result)
      .map((result) => result.checked);
  },

  // The name of an expectation line, as the page shows it: "record N" for the first record that
  // has its key, else its place in the list of missing ones; then its line in the file.
  name_of(line) {
    const answer = this.answer;
    const at = `line ${expect_state.line_number(line)}`;
    const record = answer ? answer.records.findIndex((r) => r.key === line.key) : -1;
    if (record >= 0) return `record ${record + 1} (${at})`;
    const place = answer ?
      this.missing_expectations().findIndex((e) => e.key === line.key) : -1;
    return place >= 0 ? `missing expectation ${place + 1} (${at})` : at;
  },

  // Expects of each record the verdict that it gets now, as one change that Undo takes back.
  copy_verdicts() {
    if (!this.answer) return;
    const verdicts = this.answer.records.filter((record) => record.key !== null)
      .map((record) => [record.key, this.answer.verdict_words[record.outcome]]);
    expect_state.set_all(verdicts);
    this.say('');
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

// A verdict as the page shows it: its word, as the expectations file writes it.
export function verdict_shown(word) {
  return word || 'no expectation';
}

// The cell of record number r + 1: its select, and the words of its result.
function expect_cell(answer, r) {
  const record = answer.records[r];
  const cell = document.createElement('td');
  cell.className = 'expect';
  const select = document.createElement('select');
  select.setAttribute('aria-label', `Expected verdict of record ${r + 1}`);
  for (const word of ['', ...answer.verdict_words]) {
    select.append(new Option(verdict_shown(word), word));
  }
  if (record.key === null) {
    select.title = 'This record is too long to be given an expectation in the page.';
  }
  select.disabled = !choosable(record);
  select.addEventListener('change', () => expect_view.choose(record.key, select.value));
  const result = document.createElement('div');
  result.className = 'result';
  cell.append(select, result);
  return cell;
}

// Whether the user may choose the record's expectation: not for a record too long to be given
// one, nor in an exercise, whose expectations are the exercise's.
function choosable(record) {
  return record.key !== null && !mode_state.exercise;
}

// Puts before a result what tells its line from the record's others: its verdict where the
// record has several, and its name where it has one.
function label_result(view, word, name, several) {
  if (!several && !name) return;
  const label = [several ? verdict_shown(word) : ''];
  if (name) {
    const shown = document.createElement('span');
    shown.className = 'expect-name';
    shown.textContent = name;
    label.push(several ? ' (' : '', shown, several ? ')' : '');
  }
  view.prepend(...label, ': ');
}

// A row shows each line that expects a verdict of its record, with its name: the menu the
// first's verdict, data-expect its word, and data-expect-result "fails" where any of them fails.
function update_row(row, record, rules, results) {
  const words = record.key === null ? [] : expect_state.words_of(record.key);
  const shown = words.map((word) => ({ word, ...results.of(record.key, word) }));
  const failing = shown.find((result) => result.why !== '');
  const cell = row.querySelector('td.expect');
  cell.querySelector('select').value = words.length ? words[0] : '';
  row.dataset.expect = words.length ? words[0] : '';
  row.dataset.expectResult = words.length === 0 ? '' : (failing ? 'fails' : 'holds');
  const views = shown.map((result) => {
    const view = result_view(result_word(result), result.why, record.fields, rules);
    label_result(view, result.word, result.name, shown.length > 1);
    return view;
  });
  cell.querySelector('.result').replaceChildren(...views);
  row.hidden = expect_view.only_failures.checked && row.dataset.expectResult !== 'fails';
}

// "holds", or "fails: " and why; nothing for no expectation.
function result_view(result, why, fields, rules) {
  const view = document.createElement('span');
  view.className = result;
  if (result === 'holds') view.textContent = 'holds';
  if (result === 'fails') view.append('fails: ', words_view(why, rules, fields));
  return view;
}

// A line of the list of expectations whose record is not in the packet input: e as the check
// read it, with its result.
function missing_item(e, results, rules) {
  const item = document.createElement('li');
  const result = result_word(results.of(e.key, e.verdict));
  item.dataset.expect = e.verdict;
  item.dataset.expectResult = result;
  const drop = document.createElement('button');
  drop.type = 'button';
  drop.className = 'drop not-in-exercise';
  drop.textContent = 'Drop';
  drop.addEventListener('click', () => expect_view.choose(e.key, ''));
  const name = document.createElement('span');
  name.className = 'expect-name';
  name.textContent = e.name;
  item.append(`${verdict_shown(e.verdict)}: `, fields_view(e.fields), ' ',
              ...(e.name ? ['(', name, ') '] : []),
              result_view(result, e.why, e.fields, rules), ' ', drop);
  return item;
}

// How many expectation lines hold, as the checker counts them, of those that have a result;
// data-all-hold says that each of at least one does.
function summary_words(results) {
  const shown = expect_state.expectations().map((line) => results.of(line.key, line.word))
    .filter((result) => result);
  const count = shown.length;
  const held = shown.filter((result) => result.why === '').length;
  const summary = expect_view.summary;
  summary.dataset.held = String(held);
  summary.dataset.count = String(count);
  if (count > 0 && held === count) summary.dataset.allHold = 'true';
  else delete summary.dataset.allHold;
  if (count === 0) {
    return mode_state.exercise ? 'This exercise holds no expectations.' :
      'No expectations yet: choose what a record should get in its row.';
  }
  if (held === count) return count === 1 ? 'The expectation holds.' : `All ${count} expectations hold.`;
  const failing = count - held;
  return `${held} of ${count} expectations hold; ${failing} fail${failing === 1 ? 's' : ''}.`;
}
