// The actions on what the rules do to every packet: the worker (task "compare") compares them
// with the configuration to compare with, finds how many changes of them the expectations catch
// and whether the expectations pin them, on every edit of either configuration or of the
// expectations; the records that it finds can then be taken as expectations. The state that
// changes here has one owner, compare_state.
import { mebibytes } from './views/bytes_view.js';
import { comparison_view } from './views/comparison_view.js';
import { expect_state } from './expectations.js';
import { expect_view } from './views/expect_view.js';
import { INPUT_LIMIT, inputs, source_of, take_file } from './inputs.js';
import { failure_words, run_job, stop_job } from './jobs.js';
import { reporting, run, update_case, user_acts } from './page.js';
import { pin_view } from './views/pin_view.js';
import { strength_view } from './views/strength_view.js';

// How long typing must pause before the comparison is made again, in milliseconds.
const TYPING_PAUSE = 150;

// The timer of a comparison after typing.
const compare_state = { typing: null };

// Whether there is a configuration to compare with: text, or a file, even an empty one.
function comparing() {
  return inputs.compare.file !== null || inputs.compare.box.value !== '';
}

function fail(text) {
  document.body.dataset.compare = 'failed';
  strength_view.fail(text);
  pin_view.fail(text);
  if (comparing()) comparison_view.fail(text);
  else comparison_view.show(null);
}

// Stops what is under way, whose answer would be of inputs that are no longer the page's.
function waiting() {
  clearTimeout(compare_state.typing);
  stop_job('compare');
  document.body.dataset.compare = 'working';
}

// Compares the configurations, and weighs the expectations that stand; while a report is being
// made, its end does this instead (main.js), once the expectations of a file it reads are taken
// or refused, and its worker is done. The body's data-compare is "working" until the newest
// answer is shown ("ready"), or "failed".
export async function compare() {
  waiting();
  if (reporting()) return;
  const sources = { config: source_of(inputs.config),
                    expect: { name: 'expectations', blob: expect_state.file() },
                    compare: comparing() ? source_of(inputs.compare) : null };
  const total = Object.values(sources)
    .reduce((sum, source) => sum + (source ? source.blob.size : 0), 0);
  if (total > INPUT_LIMIT) {
    fail(`These configurations are too large for this page to compare: it takes at most ` +
         `${mebibytes(INPUT_LIMIT)}, and these are ${mebibytes(total)}.`);
    return;
  }
  let answer = null;
  try {
    answer = await run_job('compare', sources);
  } catch (failure) {
    fail(failure_words(failure, INPUT_LIMIT, 'comparison'));
    return;
  }
  if (answer === null) return;
  strength_view.show(answer.changes);
  if (answer.pin) pin_view.show(answer.pin);
  else pin_view.clear();
  comparison_view.show(answer.comparison);
  document.body.dataset.compare = 'ready';
}

// The configuration to compare with, typed: compared once typing has paused, and linked.
export function compare_typed() {
  user_acts();
  waiting();
  compare_state.typing = setTimeout(compare, TYPING_PAUSE);
  update_case();
}

export function compare_file() {
  const chosen = inputs.compare.picker.files[0];
  if (!chosen) return;
  user_acts();
  take_file(inputs.compare, chosen, () => {
    compare();
    update_case();
  });
}

// Expects of each record given (each {verdict, key}) its verdict, unless the record has an
// expectation already, as one change that Undo takes back; then checks them all again.
function expect_records(records) {
  user_acts();
  expect_state.set_all(records.filter(({ key }) => key !== null &&
                                      expect_state.words_of(key).length === 0)
    .map(({ key, verdict }) => [key, verdict]));
  expect_view.say('');
  run();
}

// Expects of each packet that the configurations decide differently what the first gives it.
export function expect_differences() {
  expect_records(comparison_view.shown.map((d) => ({ verdict: d.first, key: d.key })));
}

// Expects of each record that would catch a change not caught what the rules give it.
export function catch_the_rest() {
  expect_records(strength_view.not_caught.map((c) => c.catcher));
}

// Expects of each record that would pin the rules what the rules give it.
export function pin_the_rest() {
  expect_records(pin_view.pinning);
}
