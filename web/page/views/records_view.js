// The records view: the packet records of a report, each with the rule that blocks it and why
// each rule blocks it or not, and the rules that never decide. It is fed the worker's answer
// (worker.js).
import { fields_view, words_view } from './bytes_view.js';

export const records_view = {
  body: document.getElementById('records').tBodies[0],
  empty_note: document.getElementById('records-note'),
  warnings_section: document.getElementById('warnings-section'),
  first_use: document.getElementById('first-use'),
  warnings: document.getElementById('warnings'),

  // Shows the answer's records and warnings; gives how many records are blocked.
  show(answer) {
    this.body.replaceChildren(...answer.records.map(
        (record, r) => record_row(record, r + 1, answer.rules)));
    this.empty_note.hidden = answer.records.length !== 0;
    this.empty_note.textContent = 'The packet file holds no record: its first field is empty.';
    // With no rules, the page says how to start in place of a warning for each empty rule.
    const no_rules = answer.rule_fields_given === 0;
    this.first_use.hidden = !no_rules;
    const warnings = no_rules ? [] :
      answer.warnings.map((words) => `${words[0].toUpperCase()}${words.slice(1)}.`);
    this.warnings.replaceChildren(...warnings.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    this.warnings_section.hidden = warnings.length === 0;
    return answer.records.filter((record) => record.blocked_by !== 0).length;
  },

  // Gives each cell of a row the name of its column, as its data-label.
  label(row) {
    const names = document.getElementById('records').tHead.rows[0].cells;
    Array.from(row.cells, (cell, n) => { cell.dataset.label = names[n].textContent; });
  },

  clear() {
    this.body.replaceChildren();
    this.empty_note.hidden = true;
    this.warnings.replaceChildren();
    this.warnings_section.hidden = true;
  },
};

// What rule (1 to 3) makes of the record, in the core's words; the rule that decides it stands
// out.
function rule_verdict_view(record, rule, rules) {
  const line = document.createElement('div');
  const words = words_view(record.rule_words[rule - 1], rules, record.fields);
  if (rule === record.blocked_by) {
    const decides = document.createElement('strong');
    decides.append(words);
    line.append(decides);
  } else {
    line.append(words);
  }
  return line;
}

// The row of record number n, marked with data-blocked-by and data-rule-1 to data-rule-3.
function record_row(record, n, rules) {
  const row = document.createElement('tr');
  row.dataset.blockedBy = record.blocked_by === 0 ? '' : String(record.blocked_by);
  record.disagreeing_field.forEach((field, r) => {
    row.setAttribute(`data-rule-${r + 1}`, field === 0 ? 'blocks' : String(field));
  });
  const number = document.createElement('th');
  number.scope = 'row';
  number.textContent = String(n);
  const fields = document.createElement('td');
  fields.append(fields_view(record.fields));
  const blocked = document.createElement('td');
  if (record.blocked_by === 0) {
    blocked.textContent = 'not blocked';
  } else {
    row.className = 'blocked';
    const name = document.createElement('strong');
    name.textContent = `rule ${record.blocked_by}`;
    blocked.append(name, ' ', fields_view(rules[record.blocked_by - 1]));
  }
  const why = document.createElement('td');
  why.className = 'why';
  why.append(...rules.map((_, r) => rule_verdict_view(record, r + 1, rules)));
  row.append(number, fields, blocked, why);
  return row;
}
