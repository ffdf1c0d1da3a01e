// The comparison view: how the configuration and a second one relate over every packet, as the
// worker found it (worker.js, task "compare"), and each pair of verdicts that some packet gets
// from them, with one of its shortest packets.
import { fields_view } from './bytes_view.js';
import { verdict_shown } from './expect_view.js';

export const comparison_view = {
  section: document.getElementById('comparison'),
  words: document.getElementById('comparison-words'),
  differences: document.getElementById('comparison-differences'),
  expect: document.getElementById('expect-differences'),
  // The differences shown, each with its record's key and fields.
  shown: [],

  // Shows the answer's comparison, or nothing for none (no second configuration).
  show(comparison) {
    this.shown = comparison ? comparison.differences : [];
    this.section.hidden = comparison === null;
    if (comparison === null) {
      delete this.section.dataset.relation;
      this.words.textContent = '';
      this.differences.replaceChildren();
      return;
    }
    this.section.dataset.relation = comparison.relation;
    const words = comparison.words;
    this.words.textContent = `${words[0].toUpperCase()}${words.slice(1)}.`;
    this.differences.replaceChildren(...this.shown.map(difference_item));
    this.expect.hidden = this.shown.length === 0;
  },

  // Says why there is no comparison.
  fail(text) {
    this.show(null);
    this.section.hidden = false;
    this.words.textContent = text;
    this.expect.hidden = true;
  },
};

function difference_item(d) {
  const item = document.createElement('li');
  item.dataset.first = d.first;
  item.dataset.second = d.second;
  item.append(fields_view(d.fields), `\u2014 the configuration gives ${verdict_shown(d.first)}, ` +
              `the second configuration gives ${verdict_shown(d.second)}`);
  return item;
}
