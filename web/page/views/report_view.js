// The report view: the report's whole text, kept to copy and save byte for byte, and at most
// REPORT_DRAWN characters of it drawn in #report, so that what the page lays out does not grow
// with the report. The text is made a Blob only when it is first copied or saved: some engines
// take as long to make a Blob of a large report as the core took to make it.
import { append_bytes, mebibytes } from './bytes_view.js';

// The most characters of a report that are drawn, a byte shown as \xHH counting four: many
// screens of the report's box, and as many as WebKit lays out in a few tens of milliseconds (a
// line of 64 Ki took it 100 ms).
const REPORT_DRAWN = 16 * 1024;

export const report_view = {
  pieces: null,  // the last report's text, whole, in pieces; null when there is none
  kept: null,  // the Blob of them, once made
  text: document.getElementById('report'),
  note: document.getElementById('report-note'),
  buttons: [document.getElementById('copy'), document.getElementById('save')],

  // Keeps the report of the pieces of its text (Uint8Array) and draws its start.
  show(pieces) {
    this.pieces = pieces;
    this.kept = null;
    const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
    const start = new Uint8Array(Math.min(size, REPORT_DRAWN));
    let at = 0;
    for (const piece of pieces) {
      if (at === start.length) break;
      const part = piece.subarray(0, start.length - at);
      start.set(part, at);
      at += part.length;
    }
    this.text.replaceChildren();
    const drawn = append_bytes(this.text, start, () => true, REPORT_DRAWN);
    this.note.hidden = drawn === size;
    this.note.textContent = `The report is ${size} bytes long: only its first ` +
        `${drawn < 1024 * 1024 ? `${drawn} bytes` : mebibytes(drawn)} are shown here. Copy ` +
        'report and Save report give all of it.';
    for (const button of this.buttons) button.disabled = false;
  },

  // The report's whole text as a Blob, or null when there is none.
  blob() {
    if (this.pieces && !this.kept) this.kept = new Blob(this.pieces, { type: 'text/plain' });
    return this.kept;
  },

  clear() {
    this.pieces = null;
    this.kept = null;
    this.text.textContent = '';
    this.note.hidden = true;
    for (const button of this.buttons) button.disabled = true;
  },
};
