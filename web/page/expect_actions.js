// The actions on the expectations and on the proposal: opening the expectations file, and asking
// the worker's solver for the fewest changes to the rules, which the user can then use and undo.
// The state that changes here has one owner, solve_state.
import { mebibytes } from './views/bytes_view.js';
import { expect_state } from './expectations.js';
import { expect_view } from './views/expect_view.js';
import { INPUT_LIMIT, input_as_it_is, inputs, restore, source_of, use_bytes } from './inputs.js';
import { failure_words, run_job, stop_job } from './jobs.js';
import { run, user_acts } from './page.js';
import { proposal_view } from './views/proposal_view.js';

// The configurations that the proposals used replaced, the latest last, for #undo, until the
// user changes the configuration.
const solve_state = { replaced: [] };
const undo_button = document.getElementById('undo');

export async function open_expectations(picker) {
  const chosen = picker.files[0];
  picker.value = '';
  if (!chosen) return;
  user_acts();
  if (chosen.size > INPUT_LIMIT) {
    expect_view.say(`The file ${chosen.name} is too large for an expectations file: this page ` +
                    `takes at most ${mebibytes(INPUT_LIMIT)}. The page's expectations are as ` +
                    'they were.');
    return;
  }
  let bytes = null;
  try {
    bytes = await chosen.arrayBuffer();
  } catch (error) {
    expect_view.say(`The file ${chosen.name} could not be read. The page's expectations are as ` +
                    'they were.');
    return;
  }
  // The next report reads it, and its expectations replace the page's unless it is refused.
  expect_state.read_next(new Uint8Array(bytes), `the file ${chosen.name}`);
  run();
}

// Brings back the expectations as they were before they were last replaced (by a file, or by
// what each record gets), and checks them again.
export function undo_expectations() {
  if (!expect_state.undo()) return;
  user_acts();
  expect_view.say('');
  expect_view.refresh();
  run();
}

// Stops the proposal being made, and takes away the one shown: it is for the inputs and the
// expectations that it was made for.
export function stop_solving() {
  stop_job('solve');
  proposal_view.clear();
}

export async function solve() {
  stop_solving();
  const lines = expect_state.expectations();
  if (lines.length === 0) {
    proposal_view.fail('There are no expectations to meet: choose what a record should get in ' +
                       'its row first.');
    return;
  }
  const config = source_of(inputs.config);
  if (config.blob.size > INPUT_LIMIT) {
    proposal_view.fail('The configuration is too large for this page.');
    return;
  }
  proposal_view.working();
  let answer = null;
  try {
    answer = await run_job('solve', {
      config, expect: { name: 'expectations', blob: expect_state.file() } });
  } catch (failure) {
    proposal_view.fail(failure_words(failure, INPUT_LIMIT, 'proposal'));
    return;
  }
  if (answer !== null) {
    proposal_view.show(answer.proposal, answer.rules, (n) => expect_view.name_of(lines[n]));
  }
}

export function use_proposal() {
  if (!proposal_view.bytes) return;
  user_acts();
  solve_state.replaced.push(input_as_it_is(inputs.config));
  use_bytes(inputs.config, proposal_view.bytes, 'proposal');
  undo_button.disabled = false;
  undo_button.focus();
  run();
}

export function undo() {
  const before = solve_state.replaced.pop();
  if (!before) return;
  user_acts();
  restore(inputs.config, before);
  undo_button.disabled = solve_state.replaced.length === 0;
  run();
}

// The user's own change of the configuration, which Undo would otherwise throw away.
export function forget_replaced() {
  solve_state.replaced = [];
  undo_button.disabled = true;
}
