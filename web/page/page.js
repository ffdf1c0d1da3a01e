// The page's flows: has a worker make the report of the two inputs with the packet filter's core
// and check the expectations, and shows them; the page's address links to the inputs (the
// configuration to compare with too, and the page's mode) and the expectations, which the
// browser keeps too, and the page copies a link to them, or to an exercise of them. The state
// that changes has two owners here, run_state (the report being made) and link_state (the link
// and what is kept); the inputs, the expectations and the mode have theirs (inputs.js,
// expectations.js, mode.js). Dispatches "packet-filter-change" on the document whenever the
// inputs of the report or the expectations change, and "packet-filter-report" once a report is
// shown or cannot be.
import { mebibytes } from './views/bytes_view.js';
import { CASE_LINK_LIMIT, decode_case, encode_case, keep_case, kept_case } from './case.js';
import { expect_state } from './expectations.js';
import { expect_view } from './views/expect_view.js';
import { INPUT_LIMIT, input_of, inputs, source_of, take_file, use_bytes } from './inputs.js';
import { failure_words, run_job, stop_job } from './jobs.js';
import { is_exercise, is_pinned, mode_part, pinned_part, set_exercise } from './mode.js';
import { pin_view } from './views/pin_view.js';
import { records_view } from './views/records_view.js';
import { report_view } from './views/report_view.js';

// How long typing must pause before the report is made again, in milliseconds.
const TYPING_PAUSE = 150;
// The longest case's text that is kept in the browser (case.js); inputs that give a longer one
// are not kept.
const KEPT_LIMIT = 2 * 1024 * 1024;

const status_line = document.getElementById('status');
const copy_fallback = document.getElementById('copy-fallback');
const undo_open_button = document.getElementById('undo-open');
const copy_field = document.getElementById('copy-field');

// The report being made: the timer of a run after typing, how many reports have been shown, and
// whether one is being made.
const run_state = { typing: null, runs: 0, reporting: false };
// The link: the current inputs as a case's text, once made (null if too long); how many times it
// has been asked for, so that only the newest counts; whether it is kept (not after a damaged
// link, until the user acts); whether the user has typed or chosen anything yet; and what the
// link opened last replaced (a case's parts), or null.
const link_state = { text: null, made: 0, keeping: true, touched: false, replaced: null };
// Whether the page is being left (a reload, a link followed): from then on it leaves its address
// alone, since some engines (Firefox) drop a navigation under way when the address changes.
const page_state = { leaving: false };
for (const leaving of ['beforeunload', 'pagehide']) {
  addEventListener(leaving, () => { page_state.leaving = true; });
}
addEventListener('pageshow', () => { page_state.leaving = false; });

export function say(text, state) {
  status_line.textContent = text;
  document.body.dataset.state = state;
}

function too_large(total) {
  say(`These inputs are too large for this page: it takes at most ${mebibytes(INPUT_LIMIT)} ` +
      `of input in all, and these are ${mebibytes(total)}. The console program reads inputs ` +
      'of any size.', 'error');
}

function stop_report() {
  clearTimeout(run_state.typing);
  stop_job('report');
  report_view.clear();
  records_view.clear();
  expect_view.clear();
}

// Whether a report is being made; once it is shown, or cannot be, "packet-filter-report" is
// dispatched on the document.
export function reporting() {
  return run_state.reporting;
}

function reported() {
  run_state.reporting = false;
  document.dispatchEvent(new Event('packet-filter-report'));
}

// Makes the report of the inputs as they are now; one still being made of earlier inputs is
// stopped, so that only the newest report is ever shown.
export async function run() {
  run_state.reporting = true;
  stop_report();
  document.dispatchEvent(new Event('packet-filter-change'));
  const sources = { config: source_of(inputs.config), packets: source_of(inputs.packets),
                    expect: { name: 'expectations', blob: expect_state.blob() },
                    fallback: { name: 'expectations', blob: expect_state.fallback() } };
  const total = sources.config.blob.size + sources.packets.blob.size;
  if (total > INPUT_LIMIT) {
    update_case();
    too_large(total);
    reported();
    return;
  }
  say('Making the report\u2026', 'working');
  let answer = null;
  try {
    answer = await run_job('report', sources);
  } catch (failure) {
    update_case();
    say(failure_words(failure, INPUT_LIMIT), 'error');
    reported();
    return;
  }
  // A later run reports instead.
  if (answer === null) return;
  const taken = expect_state.take_pending(answer);
  if (taken.words) expect_view.say(taken.words);
  // The link is made once the report is drawn (update_case), so that packing the inputs does not
  // hold it up.
  update_case();
  report_view.show(answer.report);
  const blocked = records_view.show(answer);
  expect_view.show(answer, taken.checked, taken.task);
  run_state.runs += 1;
  document.body.dataset.core = answer.core;
  document.body.dataset.runs = String(run_state.runs);
  say(`Report ready: ${blocked} of ${answer.records.length} packet records blocked.`, 'ready');
  reported();
}

// Makes the report again once typing has paused.
export function run_after_typing() {
  clearTimeout(run_state.typing);
  run_state.typing = setTimeout(run, TYPING_PAUSE);
}

// Resolves once the page has drawn what it shows, or after DRAWN_AT_MOST milliseconds where it
// draws nothing (a hidden tab): packing a large case keeps some engines' main thread busy, and
// would hold up the report that it follows.
const DRAWN_AT_MOST = 500;
function drawn() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve));
    setTimeout(resolve, DRAWN_AT_MOST);
  });
}

// The case of parts as text (encode_case), or null where it is longer than most characters or
// the browser could not pack it.
async function case_text(parts, most) {
  try {
    return await encode_case(parts, most);
  } catch (error) {
    return null;
  }
}

// Makes the case of the inputs and the expectations, and puts it in the page's address, so that
// the address is a link to them, and in the browser's storage. A case too long for a link leaves
// the address without one; an empty one needs none, and inputs over the page's limit get none,
// since no page would open it. The body's data-case is "making" until both hold the newest case.
export async function update_case() {
  const mine = ++link_state.made;
  // A link copied by hand is of the case before.
  copy_fallback.hidden = true;
  document.body.dataset.case = 'making';
  await drawn();
  if (mine !== link_state.made) return;
  const [config, packets, compare] = [inputs.config, inputs.packets, inputs.compare].map(input_of);
  // A file still to be read counts as it is, so that a link opened is never left without it.
  const expect = expect_state.blob();
  const text = config.size + packets.size + compare.size <= INPUT_LIMIT ?
    await case_text({ config, packets, expect, compare, mode: mode_part(), pinned: pinned_part() },
                    KEPT_LIMIT) : null;
  if (mine !== link_state.made) return;
  const empty = config.size + packets.size + expect.size + compare.size === 0;
  link_state.text = text;
  const link = text !== null && !empty && text.length <= CASE_LINK_LIMIT;
  if (!page_state.leaving) {
    history.replaceState(null, '', link ? `#${text}` : location.pathname + location.search);
  }
  if (link_state.keeping) keep_case(empty ? null : text);
  document.body.dataset.case = 'made';
}

// The parts of a case that the page holds, as bytes, by the names of CASE_PARTS.
const PART_NAMES = ['config', 'packets', 'expect', 'compare', 'mode', 'pinned'];

// The case as the page holds it now, as decode_case gives one.
async function case_now() {
  const blobs = { ...Object.fromEntries(['config', 'packets', 'compare'].map(
    (name) => [name, input_of(inputs[name])])), expect: expect_state.blob(), mode: mode_part(),
    pinned: pinned_part() };
  const parts = {};
  for (const name of PART_NAMES) parts[name] = new Uint8Array(await blobs[name].arrayBuffer());
  return parts;
}

function same_bytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

function empty_case(parts) {
  return PART_NAMES.every((name) => parts[name].length === 0);
}

// What opening the case found would replace: the inputs as they stand, in a page that is open
// already, else those kept from last time; null for none, or one that cannot be read.
async function replaced_by(found, kept) {
  let before = await case_now();
  if (empty_case(before) && kept) {
    try {
      before = await decode_case(kept, INPUT_LIMIT);
    } catch (error) {
      return null;
    }
  }
  return empty_case(before) || PART_NAMES.every((name) => same_bytes(before[name], found[name])) ?
    null : before;
}

// Puts the parts of a case in the page's inputs and expectations, and makes its report.
function use_case(parts, from) {
  use_bytes(inputs.config, parts.config, from);
  use_bytes(inputs.packets, parts.packets, from);
  use_bytes(inputs.compare, parts.compare, from);
  set_exercise(is_exercise(parts.mode), is_pinned(parts.pinned));
  expect_state.clear();
  if (parts.expect.length > 0) expect_state.read_next(parts.expect, `the ${from}`);
  run();
}

// Whether a case is the exercise that before is in: the same packets and expectations, without
// rules, as an exercise.
function same_exercise(found, before) {
  return is_exercise(found.mode) && is_exercise(before.mode) && found.config.length === 0 &&
    ['packets', 'expect'].every((name) => same_bytes(before[name], found[name]));
}

// Opens the case of the page's link, or else the one kept in the browser, unless the user has
// typed or chosen something meanwhile; the body's data-opened then says what became of it: used,
// refused (it could not be read) or ignored (the user came first). A link that replaces other
// inputs keeps them, for undo_open to bring back; the link of the exercise that the page is in
// keeps the student's rules.
export async function open_case() {
  const link = location.hash.slice(1);
  const kept = kept_case();
  const text = link || kept;
  if (!text) {
    run();
    return;
  }
  const from = link ? 'link' : 'last session';
  say(`Opening the ${from}\u2026`, 'working');
  try {
    const found = await decode_case(text, INPUT_LIMIT);
    const before = link ? await replaced_by(found, kept) : null;
    document.body.dataset.opened = link_state.touched ? 'ignored' : 'used';
    if (link_state.touched) return;
    if (before && same_exercise(found, before)) {
      use_case({ ...found, config: before.config }, from);
      return;
    }
    link_state.replaced = before;
    undo_open_button.hidden = before === null;
    use_case(found, from);
  } catch (error) {
    document.body.dataset.opened = link_state.touched ? 'ignored' : 'refused';
    if (link_state.touched) return;
    // What is kept stays as it was until the user changes the inputs.
    link_state.keeping = !link;
    if (!page_state.leaving) history.replaceState(null, '', location.pathname + location.search);
    say(link ? 'This link could not be opened: it is damaged or cut short, or it was made by ' +
               'a newer page than this one, or its inputs are larger than this page takes. ' +
               'The inputs are empty; type or open new ones.' :
               'The inputs kept from last time could not be read; type or open new ones.',
        'error');
  }
}

export function use_file(input) {
  const chosen = input.picker.files[0];
  if (!chosen) return;
  if (chosen.size > INPUT_LIMIT) {
    stop_report();
    too_large(chosen.size);
    input.picker.value = '';
    reported();
    return;
  }
  // The page reads the file byte for byte for the worker.
  take_file(input, chosen, run);
}

// The user's own work: from now on it is kept, and nothing kept or linked replaces it, nor does
// what a link replaced come back over it.
export function user_acts() {
  // A page still used is not being left (a beforeunload that no navigation followed).
  page_state.leaving = false;
  link_state.touched = true;
  link_state.keeping = true;
  link_state.replaced = null;
  undo_open_button.hidden = true;
}

export async function copy_report() {
  const report = report_view.blob();
  if (!report) return;
  const text = await report.text();
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    // Without the clipboard's interface (some pages opened from disk), the drawn report is
    // selected and copied as a selection.
    window.getSelection().selectAllChildren(report_view.text);
    if (!document.execCommand('copy')) {
      say('The browser did not let the page copy: the report is selected, for Ctrl+C.', 'ready');
      return;
    }
  }
  say('The report is copied.', 'ready');
}

// Copies a link, and says what it opens; where the browser does not let the page copy, the link
// stands in a read-only field, selected, for the user to copy.
async function copy_link(link, what) {
  copy_fallback.hidden = true;
  try {
    await navigator.clipboard.writeText(link);
    say(`The ${what} is copied.`, 'ready');
  } catch (error) {
    copy_fallback.hidden = false;
    copy_field.value = link;
    copy_field.focus();
    copy_field.select();
    say(`The browser did not let the page copy: the ${what} stands in the field below, ` +
        'selected, to copy with Ctrl+C.', 'ready');
  }
}

export async function share_link() {
  if (link_state.text === null || link_state.text.length > CASE_LINK_LIMIT) {
    say('These inputs are too large for a link: it would not hold all of their bytes. Save ' +
        'them as files instead.', 'error');
    return;
  }
  await copy_link(location.href, 'link to the inputs and the expectations, which opens them ' +
                  'and their report in any browser,');
}


const share_check = document.getElementById('share-exercise-check');
const share_check_words = document.getElementById('share-exercise-words');

// Copies a link that opens the packets and the expectations, without the rules, as an exercise,
// once it is known that the expectations pin the rules; else first says whether they do, and
// offers to expect the records that would (main.js) or to copy the link as it is
// (share_exercise_as_it_is).
export async function share_exercise() {
  const pinned = pin_view.pinned();
  if (pinned !== 'true') {
    share_check.hidden = false;
    share_check_words.textContent = pinned === null ?
      'Whether the expectations pin the rules is not known yet.' : pin_view.words.textContent;
    document.getElementById('pin-and-share').hidden = pin_view.pinning.length === 0;
    return;
  }
  await copy_exercise(true);
}

// Copies the exercise's link without saying that its expectations pin the rules.
export async function share_exercise_as_it_is() {
  await copy_exercise(false);
}

// Hides the offer of share_exercise.
export function close_share_check() {
  share_check.hidden = true;
}

// Copies the exercise's link, saying that the expectations pin the rules where pinned is set.
async function copy_exercise(pinned) {
  close_share_check();
  const packets = input_of(inputs.packets);
  const text = packets.size <= INPUT_LIMIT ?
    await case_text({ packets, expect: expect_state.exercise_file(), mode: mode_part(true),
                      pinned: pinned_part(pinned) }, CASE_LINK_LIMIT) : null;
  if (text === null) {
    say('These packets and expectations are too large for a link: it would not hold all of ' +
        'their bytes. Save them as files instead.', 'error');
    return;
  }
  await copy_link(`${location.href.split('#')[0]}#${text}`, 'exercise\'s link, which opens ' +
                  'these packets and expectations without the rules, for whoever opens it to ' +
                  `write them${pinned ? ', and says that the expectations pin the rules' : ''},`);
}

// Gives the page back as it is otherwise, keeping everything in it: the report and the
// expectations stay in view, now to be changed.
export function leave_exercise() {
  user_acts();
  set_exercise(false);
  expect_view.mode_changed();
  update_case();
}

// Brings back what the link opened last replaced.
export function undo_open() {
  const before = link_state.replaced;
  if (!before) return;
  user_acts();
  use_case(before, 'inputs before the link');
}

// Opens a link opened in a page that is open already, where only its fragment changes.
export function open_new_link() {
  link_state.touched = false;
  open_case();
}
