// The pin view: whether the expectations that hold pin the rules, as the worker found it
// (worker.js, task "compare"), in the checker's words; where they do not, the nearest
// configuration that meets them and decides some packet otherwise, its changed fields marked,
// and such a packet with what each gives it.
import { field_view, fields_view } from './bytes_view.js';

export const pin_view = {
  section: document.getElementById('pin'),
  words: document.getElementById('pin-words'),
  config: document.getElementById('pin-config'),
  record: document.getElementById('pin-record'),
  pin_the_rest: document.getElementById('pin-the-rest'),
  // The records that would pin the rules, each {verdict, key, fields}.
  pinning: [],

  // The newest answer's name ("true", "blocked", "false", "unknown"), or null for none.
  pinned() {
    return this.section.dataset.pinned || null;
  },

  show(pin) {
    this.clear();
    this.section.dataset.pinned = pin.pinned;
    this.words.textContent = `${pin.words[0].toUpperCase()}${pin.words.slice(1)}.`;
    this.pinning = pin.pinning;
    this.pin_the_rest.hidden = pin.pinning.length === 0;
    if (pin.other === null) return;
    this.section.dataset.changes = String(pin.changes);
    this.config.hidden = false;
    this.config.append(...config_view(pin.other, pin.changed));
    this.record.hidden = false;
    this.record.append('Such as ', fields_view(pin.example.fields),
                       `\u2014 these rules give ${pin.example.second}, yours give ` +
                       `${pin.example.first}.`);
  },

  // Says why it is not known whether the expectations pin the rules.
  fail(text) {
    this.clear();
    this.words.textContent = text;
  },

  clear() {
    delete this.section.dataset.pinned;
    delete this.section.dataset.changes;
    this.words.textContent = '';
    this.config.hidden = true;
    this.config.replaceChildren();
    this.record.hidden = true;
    this.record.replaceChildren();
    this.pinning = [];
    this.pin_the_rest.hidden = true;
  },
};

// The configuration as three lines of six fields, an empty one as *, each changed one marked
// with its place.
function config_view(fields, changed) {
  const per_rule = fields.length / 3;
  return fields.map((field, pos) => {
    const end = (pos + 1) % per_rule === 0 ? '\n' : ' ';
    const shown = field.size === 0 ? '*' : field_view(field);
    const piece = document.createDocumentFragment();
    if (!changed[pos]) {
      piece.append(shown, end);
      return piece;
    }
    const mark = document.createElement('ins');
    mark.append(shown);
    mark.title = `rule ${Math.floor(pos / per_rule) + 1}, field ${pos % per_rule + 1}`;
    piece.append(mark, end);
    return piece;
  });
}
