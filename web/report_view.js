// The report view: the report's whole text, kept as a Blob to copy and save byte for byte, and at
// most REPORT_DRAWN characters of it drawn in #report, so that what the page lays out does not
// grow with the report.
import { append_bytes, mebibytes } from './bytes_view.js';

// The most characters of a report that are drawn, a byte shown as \xHH counting four.
const REPORT_DRAWN = 64 * 1024;

export const report_view = {
  blob: null,  // the last report's text, whole; null when there is none
  text: document.getElementById('report'),
  note: document.getElementById('report-note'),
  buttons: [document.getElementById('copy'), document.getElementById('save')],

  // Keeps the report of the pieces of its text (Uint8Array) and draws its start.
  show(pieces) {
    this.blob = new Blob(pieces, { type: 'text/plain' });
    const start = new Uint8Array(Math.min(this.blob.size, REPORT_DRAWN));
    let at = 0;
    for (const piece of pieces) {
      if (at === start.length) break;
      const part = piece.subarray(0, start.length - at);
      start.set(part, at);
      at += part.length;
    }
    this.text.replaceChildren();
    const drawn = append_bytes(this.text, start, () => true, REPORT_DRAWN);
    this.note.hidden = drawn === this.blob.size;
    this.note.textContent = `The report is ${this.blob.size} bytes long: only its first ` +
        `${drawn < 1024 * 1024 ? `${drawn} bytes` : mebibytes(drawn)} are shown here. Copy ` +
        'report and Save report give all of it.';
    for (const button of this.buttons) button.disabled = false;
  },

  clear() {
    this.blob = null;
    this.text.textContent = '';
    this.note.hidden = true;
    for (const button of this.buttons) button.disabled = true;
  },
};
