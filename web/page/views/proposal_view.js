// The proposal view: the configuration with the fewest changed rule fields that meets every
// expectation, as the worker's solver found it (worker.js), shown as its changes against the
// rules as they are; or why there is none.
import { field_view } from './bytes_view.js';

// What the solver found, in the order of its statuses (worker.js), as #proposal's data-result;
// it is "working" while the solver works, and "failed" when it could not answer.
const PROPOSAL_RESULTS = ['fewest', 'best-found', 'none', 'not-found'];

export const proposal_view = {
  section: document.getElementById('proposal'),
  words: document.getElementById('proposal-words'),
  config: document.getElementById('proposal-config'),
  changes: document.getElementById('proposal-changes'),
  apply: document.getElementById('apply-proposal'),
  // The proposed configuration file's bytes, while one is shown.
  bytes: null,

  // Shows that the solver is at work.
  working() {
    this.clear();
    this.section.hidden = false;
    this.section.dataset.result = 'working';
    this.words.textContent = 'Looking for the fewest changes\u2026';
  },

  // Shows the solver's proposal (worker.js) against rules, the rules as they are, naming the Nth
  // expectation that the solver was given as name(N).
  show(proposal, rules, name) {
    this.clear();
    const result = PROPOSAL_RESULTS[proposal.result];
    this.section.hidden = false;
    this.section.dataset.result = result;
    if (result === 'none') {
      this.section.dataset.changes = 'none';
      this.words.textContent = 'No configuration of three rules meets every expectation: ' +
          `${proposal.why.replace(/\{(\d+)\}/g, (_, n) => name(Number(n)))}.`;
      return;
    }
    if (result === 'not-found') {
      this.words.textContent = 'The search found no configuration within its bound; one may ' +
          'still exist.';
      return;
    }
    this.section.dataset.changes = String(proposal.changes);
    this.bytes = proposal.config;
    this.apply.disabled = false;
    this.words.textContent = proposal_words(proposal, result);
    this.config.hidden = false;
    this.config.append(...config_view(proposal.tokens, proposal.changed, rules));
    this.changes.replaceChildren(...changes_view(proposal.tokens, proposal.changed, rules));
  },

  // Shows that the solver could not answer, in words.
  fail(text) {
    this.clear();
    this.section.hidden = false;
    this.section.dataset.result = 'failed';
    this.words.textContent = text;
  },

  clear() {
    this.section.hidden = true;
    delete this.section.dataset.result;
    delete this.section.dataset.changes;
    this.words.textContent = '';
    this.config.hidden = true;
    this.config.replaceChildren();
    this.changes.replaceChildren();
    this.bytes = null;
    this.apply.disabled = true;
  },
};

function proposal_words(proposal, result) {
  const n = proposal.changes;
  const bound = result === 'best-found' ?
      ' It is the best that the search found within its bound, not proven the fewest.' : '';
  if (n === 0) return `The rules meet every expectation already: no field needs to change.${bound}`;
  return `Change ${n} rule field${n === 1 ? '' : 's'}, as marked below, and the rules meet ` +
      `every expectation.${bound}`;
}

// The configuration's text, three lines of six tokens, each changed token marked with its place.
function config_view(tokens, changed, rules) {
  const text = new TextDecoder('utf-8', { ignoreBOM: true });
  const per_rule = rules[0].length;
  return tokens.map((token, pos) => {
    const end = (pos + 1) % per_rule === 0 ? '\n' : ' ';
    const shown = text.decode(token);
    if (!(changed & (1 << pos))) return shown + end;
    const mark = document.createElement('ins');
    mark.textContent = shown;
    mark.title = `rule ${Math.floor(pos / per_rule) + 1}, field ${pos % per_rule + 1}`;
    const piece = document.createDocumentFragment();
    piece.append(mark, end);
    return piece;
  });
}

// "rule R, field K: X becomes Y", for each changed field.
function changes_view(tokens, changed, rules) {
  const per_rule = rules[0].length;
  const items = [];
  tokens.forEach((token, pos) => {
    if (!(changed & (1 << pos))) return;
    const r = Math.floor(pos / per_rule);
    const k = pos % per_rule;
    const item = document.createElement('li');
    item.append(`rule ${r + 1}, field ${k + 1}: `, field_view(rules[r][k]), ' becomes ',
                field_view({ start: token, size: token.length }));
    items.push(item);
  });
  return items;
}
