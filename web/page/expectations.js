// The page's expectations: the lines of their expectations file (one "verdict field..." line
// each, as the user's README describes it), in order, as the core read them: each the
// expectation of a packet record, by its key (worker.js: its six fields' texts), a comment line
// that packet-filter-check wrote of the rules, or the lines between, comments and blank lines,
// kept as they are. A file opened and saved with nothing changed gives the same bytes; a changed
// expectation changes its own line; new ones are added at the end. expect_state is the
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

// The lines of a file's bytes as the core read them (protocol.js: checked): each expectation and
// each comment line that the checker wrote, with the bytes between and after as lines of none,
// each with how many lines it holds (line_count).
function lines_of(bytes, file) {
  const places = [...file.expectations, ...file.checker_lines.map((line) => (
    { ...line, checker: true }))].sort((a, b) => a.start - b.start);
  const lines = [];
  let at = 0;
  let line_number = 1;
  const between = (end, next_line) => {
    if (end <= at) return;
    lines.push({ bytes: bytes.subarray(at, end), line_count: next_line - line_number });
  };
  for (const place of places) {
    between(place.start, place.line);
    const line = { bytes: bytes.subarray(place.start, place.end) };
    if (place.checker) line.checker = true;
    else Object.assign(line, { key: place.key, word: place.verdict });
    lines.push(line);
    at = place.end;
    line_number = place.line + 1;
  }
  between(bytes.length, file.lines + 1);
  return lines;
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
  // Each line of the file: { key, word, bytes } for an expectation, bytes null once it has
  // changed; { bytes, checker: true } for a comment line that the checker wrote; { bytes,
  // line_count } for lines that are neither, as many as line_count says.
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

  // The number of the file's line that line (one of lines) begins, from 1.
  line_number(line) {
    const before = this.lines.slice(0, this.lines.indexOf(line));
    return 1 + before.reduce(
      (count, other) => count + (other.line_count === undefined ? 1 : other.line_count), 0);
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

  // The expectations file of an exercise: the lines without the comment lines that
  // packet-filter-check wrote of the rules, which would tell them; the user's own comments stay.
  // A file that the next report reads, and no report has read yet, is given as it is.
  exercise_file() {
    if (this.pending) return new Blob([this.pending.bytes]);
    return file_of(this.lines.filter((line) => !line.checker));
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

  // Takes the lines of the pending file, as the report that read it found them (worker.js),
  // unless it is not an expectations file: the lines are then left as they were. The lines it
  // replaces can be brought back with undo. Gives { words, checked, task }: what became of the
  // file in words (null when none was pending), and the expectations checked that stand now,
  // the file's or the page's own, and that file's task.
  take_pending(answer) {
    const standing = (file) => ({ checked: file.expectations, task: file.task });
    if (!this.pending) return { words: null, ...standing(answer.checked) };
    const { bytes, what } = this.pending;
    this.pending = null;
    if (answer.expect_error) {
      return { words: `The expectations were not taken from ${what}: ` +
                      `${answer.expect_error}. The page's expectations are as they were.`,
               ...standing(answer.fallback) };
    }
    this.replaced.push(this.lines);
    this.lines = lines_of(bytes, answer.checked);
    const count = answer.checked.expectations.length;
    return { words: `${count} expectation${count === 1 ? '' : 's'} taken from ${what}.`,
             ...standing(answer.checked) };
  },
};
