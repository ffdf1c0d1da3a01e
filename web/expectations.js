// The page's expectations: for each packet record, by its key (worker.js: its six fields' texts),
// the verdict it is expected to get, and their expectations file (one "verdict field..." line
// each, as the user's README describes it). Defines VERDICT_WORDS, verdict_holds and
// expect_state, the expectations' one owner; uses nothing of the other scripts.
'use strict';

// The verdicts in the words of the expectations file and of the page, in the core's order.
const VERDICT_WORDS = ['passes', 'blocked', 'blocked-by-1', 'blocked-by-2', 'blocked-by-3'];

// Whether a record that blocked_by (1 to 3, or null: it passes) decides gets the verdict word.
function verdict_holds(word, blocked_by) {
  if (word === 'passes') return blocked_by === null;
  if (word === 'blocked') return blocked_by !== null;
  return word === `blocked-by-${blocked_by}`;
}

// A key's fields as the expectations file writes them: up to the last that holds text (at least
// one), an empty one as a NUL byte, each after a space.
function key_line(word, key) {
  const fields = key.split('\0');
  while (fields.length > 1 && fields[fields.length - 1] === '') fields.pop();
  const line = `${word} ${fields.map((field) => field || '\0').join(' ')}\n`;
  const bytes = new Uint8Array(line.length);
  for (let i = 0; i < line.length; ++i) bytes[i] = line.charCodeAt(i);
  return bytes;
}

// Where two checked expectations (worker.js) expect one record to get different verdicts, in
// words; else null.
function conflict(expectations) {
  const first = new Map();
  for (const e of expectations) {
    const before = first.get(e.key);
    if (before === undefined) {
      first.set(e.key, e);
    } else if (before.verdict !== e.verdict) {
      return `line ${e.line} expects the record of line ${before.line} to get ` +
          `${VERDICT_WORDS[e.verdict]}, and line ${before.line} ${VERDICT_WORDS[before.verdict]}`;
    }
  }
  return null;
}

const expect_state = {
  // The verdict word of each key, in the order they were first set.
  verdicts: new Map(),
  // An expectations file (a Blob) that the next report reads in place of the verdicts, and what
  // it is ("the file x.txt", "the link"), or null.
  pending: null,

  // Sets the verdict of a key; no word ('') drops its expectation.
  set(key, word) {
    if (word) this.verdicts.set(key, word);
    else this.verdicts.delete(key);
  },

  // The expectations file that the worker reads: the pending one, or the verdicts'.
  blob() {
    return this.pending ? this.pending.blob : this.file();
  },

  // The verdicts as an expectations file, byte for byte.
  file() {
    return new Blob(Array.from(this.verdicts, ([key, word]) => key_line(word, key)),
                    { type: 'text/plain' });
  },

  // Reads the file that the next report takes in place of the verdicts.
  read_next(blob, what) {
    this.pending = { blob, what };
  },

  clear() {
    this.verdicts = new Map();
    this.pending = null;
  },

  // Takes the verdicts of the pending file from the report of it (worker.js), unless it is not
  // an expectations file or two of its lines expect one record to get different verdicts: the
  // verdicts are then left as they were. Gives null when no file was pending, else
  // { refused, words }: whether it was refused, and what became of it in words.
  take_pending(answer) {
    if (!this.pending) return null;
    const { what } = this.pending;
    this.pending = null;
    const why = answer.expect_error || conflict(answer.expectations);
    if (why) {
      return { refused: true, words: `The expectations were not taken from ${what}: ${why}. ` +
                                     'The page\'s expectations are as they were.' };
    }
    this.verdicts = new Map(answer.expectations.map((e) => [e.key, VERDICT_WORDS[e.verdict]]));
    const count = this.verdicts.size;
    return { refused: false,
             words: `${count} expectation${count === 1 ? '' : 's'} taken from ${what}.` };
  },
};
