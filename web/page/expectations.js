// The page's expectations: the lines of their expectations file (one "verdict field..." line
// each, as the user's README describes it), in order, each the expectation of a packet record,
// by its key (worker.js: its six fields' texts), or a line that is none, a comment or a blank
// line, kept as it is. A file opened and saved with nothing changed gives the same bytes; a
// changed expectation changes its own line; new ones are added at the end. expect_state is the
// expectations' one owner.

const LINE_FEED = 10;
const ENCODER = new TextEncoder();

// A key's fields as the expectations file writes them: up to the last that holds text (at least
// one), an empty one as a NUL byte, each after a space. A key's characters are its bytes.
function key_line(word, key) {
  const fields = key.split('\0');
  while (fields.length > 1 && fields[fields.length - 1] === '') fields.pop();
  const line = `${word} ${fields.map((field) => field || '\0').join(' ')}\n`;
  const bytes = new Uint8Array(line.length);
  for (let i = 0; i < line.length; ++i) bytes[i] = line.charCodeAt(i);
  return bytes;
}

// The lines of a file's bytes, each with its line feed (the last may have none).
function lines_of(bytes) {
  const lines = [];
  for (let at = 0; at < bytes.length;) {
    const end = bytes.indexOf(LINE_FEED, at);
    const next = end < 0 ? bytes.length : end + 1;
    lines.push(bytes.subarray(at, next));
    at = next;
  }
  return lines;
}

// The comment lines that packet-filter-check writes of the rules: --strength's "# catches: ...",
// --compare's "# FIRST gives V, SECOND gives W: ..." and its older "# second: V". Each stands in
// its check's cases (tests/check_cases), which the page's test opens.
const VERDICT = '(passes|blocked-by-[1-3])';
const TOOL_LINE = new RegExp(
  `^[ \t]*#[ \t]*(catches: |second: |.* gives ${VERDICT}, .* gives ${VERDICT}: )`);

// Enough of a line to tell whether the checker wrote it, which it did in ASCII.
const TOOL_LINE_HEAD = 4096;
const LATIN1 = new TextDecoder('latin1');

function tool_line(line) {
  return line.key === undefined &&
    TOOL_LINE.test(LATIN1.decode(bytes_of(line).subarray(0, TOOL_LINE_HEAD)));
}

// The lines as an expectations file, byte for byte; a line that follows one without a line
// feed (the file's last) starts on a line of its own.
function file_of(lines) {
  const pieces = [];
  for (const line of lines) {
    const last = pieces[pieces.length - 1];
    if (last && last[last.length - 1] !== LINE_FEED) pieces.push(ENCODER.encode('\n'));
    pieces.push(bytes_of(line));
  }
  return new Blob(pieces, { type: 'text/plain' });
}

// The bytes of a line: as it was read, or as its expectation is written once changed.
function bytes_of(line) {
  return line.bytes || key_line(line.word, line.key);
}

export const expect_state = {
  // Each line of the file: { bytes } for one that is no expectation, { key, word, bytes } for
  // one that is, bytes null once it has changed.
  lines: [],
  // An expectations file (bytes) that the next report reads in place of the lines, and what it
  // is ("the file x.txt", "the link"), or null.
  pending: null,
  // The lines as they were before each time they were replaced, the latest last, for undo.
  replaced: [],

  // The expectation lines, in order.
  expectations() {
    return this.lines.filter((line) => line.key !== undefined);
  },

  // The words that the lines of key expect, in their order; none for a key without one.
  words_of(key) {
    return this.expectations().filter((line) => line.key === key).map((line) => line.word);
  },

  // Expects word of key: its first line changes to it, and its other lines go; a key without one
  // gets a new line at the end. No word ('') drops every line of the key.
  set(key, word) {
    const first = this.lines.find((line) => line.key === key);
    this.lines = this.lines.filter((line) => line.key !== key || (word && line === first));
    if (!word) return;
    if (!first) this.lines.push({ key, word, bytes: null });
    else if (first.word !== word) Object.assign(first, { word, bytes: null });
  },

  // Sets many at once ([key, word] each), as one change that undo can take back.
  set_all(verdicts) {
    this.replaced.push(this.lines.map((line) => ({ ...line })));
    for (const [key, word] of verdicts) this.set(key, word);
  },

  // Brings back the lines as they were before the latest replacement; false when none was.
  undo() {
    const before = this.replaced.pop();
    if (!before) return false;
    this.lines = before;
    return true;
  },

  // The expectations file that the worker reads: the pending one, or the lines'.
  blob() {
    return this.pending ? new Blob([this.pending.bytes]) : this.file();
  },

  // What the worker reads in place of a pending file that is refused: the lines' file, or
  // nothing when none is pending.
  fallback() {
    return this.pending ? this.file() : new Blob();
  },

  // The lines as an expectations file, byte for byte.
  file() {
    return file_of(this.lines);
  },

  // The expectations file of an exercise: the file that the next report reads, or the lines,
  // without the comment lines that packet-filter-check wrote of the rules, which would tell
  // them; the user's own comments stay.
  exercise_file() {
    const lines = this.pending ?
      lines_of(this.pending.bytes).map((bytes) => ({ bytes })) : this.lines;
    return file_of(lines.filter((line) => !tool_line(line)));
  },

  // Reads the file (bytes) that the next report takes in place of the lines.
  read_next(bytes, what) {
    this.pending = { bytes, what };
  },

  clear() {
    this.lines = [];
    this.pending = null;
    this.replaced = [];
  },

  // Takes the lines of the pending file, with the expectations that the report that read it
  // found on them (worker.js), unless it is not an expectations file: the lines are then left
  // as they were. The lines it replaces can be brought back with undo. Gives { words, checked,
  // task }: what became of the file in words (null when none was pending), and the expectations
  // checked that stand now, the file's or the page's own, and that file's task.
  take_pending(answer) {
    if (!this.pending) return { words: null, checked: answer.expectations, task: answer.task };
    const { bytes, what } = this.pending;
    this.pending = null;
    if (answer.expect_error) {
      return { words: `The expectations were not taken from ${what}: ` +
                      `${answer.expect_error}. The page's expectations are as they were.`,
               checked: answer.fallback, task: answer.fallback_task };
    }
    const lines = lines_of(bytes).map((line) => ({ bytes: line }));
    for (const e of answer.expectations) {
      Object.assign(lines[e.line - 1], { key: e.key, word: e.verdict });
    }
    this.replaced.push(this.lines);
    this.lines = lines;
    const count = answer.expectations.length;
    return { words: `${count} expectation${count === 1 ? '' : 's'} taken from ${what}.`,
             checked: answer.expectations, task: answer.task };
  },
};
