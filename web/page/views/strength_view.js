// The strength view: how many of the changes of the rules that change what some packet gets the
// expectations catch, as the worker found it (worker.js, task "compare"), and each change that
// they do not, with a record that would catch it.
import { fields_view, words_view } from './bytes_view.js';
import { verdict_shown } from './expect_view.js';

export const strength_view = {
  summary: document.getElementById('strength'),
  changes: document.getElementById('strength-changes'),
  catch_the_rest: document.getElementById('catch-the-rest'),
  // The changes not caught, each with its catcher.
  not_caught: [],

  show(changes) {
    this.not_caught = changes.filter((c) => !c.caught);
    const counted = changes.length;
    const caught = counted - this.not_caught.length;
    this.summary.dataset.caught = String(caught);
    this.summary.dataset.counted = String(counted);
    let words = `${caught} of ${counted} changes of the rules are caught`;
    if (counted === 0) words += ': none of those tried changes what any packet gets.';
    else if (caught === counted) words += ': every one of them.';
    else words += '; these are not, each with a record that would catch it:';
    this.summary.textContent = words;
    this.changes.replaceChildren(...this.not_caught.map(change_item));
    this.catch_the_rest.hidden = this.not_caught.length === 0;
  },

  // Says why the strength is not known.
  fail(text) {
    this.not_caught = [];
    delete this.summary.dataset.caught;
    delete this.summary.dataset.counted;
    this.summary.textContent = text;
    this.changes.replaceChildren();
    this.catch_the_rest.hidden = true;
  },
};

// A change not caught, with its catcher's verdict as data-verdict.
function change_item(c) {
  const item = document.createElement('li');
  item.dataset.verdict = c.catcher.verdict;
  const change = document.createElement('span');
  change.className = 'change';
  change.append(words_view(c.words, [], [c.text]));
  item.append(change, `: expecting ${verdict_shown(c.catcher.verdict)} of `,
              fields_view(c.catcher.fields), 'would catch it.');
  return item;
}
