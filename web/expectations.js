// The page's expectations: for each packet record, by its key (worker.js: its six fields' texts),
// the verdict it is expected to get, and their expectations file (one "verdict field..." line
// each, as the user's README describes it). expect_state is the expectations' one owner.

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
          `${e.verdict}, and line ${before.line} ${before.verdict}`;
    }
  }
  return null;
}

export const expect_state = {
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

  // What the worker reads in place of a pending file that is refused: the verdicts' file, or
  // nothing when none is pending.
  fallback() {
    return this.pending ? this.file() : new Blob();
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

  // Takes the verdicts of the pending file from the answer of the report that read it
  // (worker.js), unless it is not an expectations file or two of its lines expect one record to
  // get different verdicts: the verdicts are then left as they were. Gives { words, checked }:
  // what became of the file in words (null when none was pending), and the expectations checked
  // that stand now, the file's or the page's own.
  take_pending(answer) {
    if (!this.pending) return { words: null, checked: answer.expectations };
    const { what } = this.pending;
    this.pending = null;
    const why = answer.expect_error || conflict(answer.expectations);
    if (why) {
      return { words: `The expectations were not taken from ${what}: ${why}. The page's ` +
                      'expectations are as they were.',
               checked: answer.fallback };
    }
    this.verdicts = new Map(answer.expectations.map((e) => [e.key, e.verdict]));
    const count = this.verdicts.size;
    return { words: `${count} expectation${count === 1 ? '' : 's'} taken from ${what}.`,
             checked: answer.expectations };
  },
};
