// The actions on the expectations and on the proposal: opening and saving the expectations file,
// expecting what each record gets now, showing only the failures, and asking the worker's solver
// for the fewest changes to the rules, which the user can then use and undo. The state that
// changes here has one owner, solve_state. Uses the inputs and their functions (page.js),
// expect_state (expectations.js), expect_view (expect_view.js), proposal_view (proposal_view.js)
// and start_task and failure_words (report_worker.js).
'use strict';

// The solver's job while it works, and the configurations that the proposals used replaced, the
// latest last, for #undo, until the user changes the configuration.
const solve_state = { job: null, replaced: [] };

async function open_expectations(picker) {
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
  expect_state.read_next(new Blob([bytes]), `the file ${chosen.name}`);
  run();
}

function stop_solving() {
  if (solve_state.job) solve_state.job.stop();
  solve_state.job = null;
  proposal_view.clear();
}

async function solve() {
  stop_solving();
  const keys = Array.from(expect_state.verdicts.keys());
  if (keys.length === 0) {
    proposal_view.fail('There are no expectations to meet: choose what a record should get in ' +
                       'its row first.');
    return;
  }
  const config = input_of(inputs.config);
  if (config.size > INPUT_LIMIT) {
    proposal_view.fail('The configuration is too large for this page.');
    return;
  }
  proposal_view.working();
  const job = start_task('solve', [
    { name: inputs.config.file ? inputs.config.file.name : inputs.config.name, blob: config },
    { name: '', blob: new Blob() }, { name: 'expectations', blob: expect_state.file() }]);
  solve_state.job = job;
  let answer = null;
  try {
    answer = await job.answer;
  } catch (failure) {
    if (solve_state.job !== job) return;
    solve_state.job = null;
    proposal_view.fail(failure_words(failure, INPUT_LIMIT, 'proposal'));
    return;
  }
  if (solve_state.job !== job) return;
  solve_state.job = null;
  proposal_view.show(answer.proposal, answer.rules, (n) => expect_view.name_of(keys[n]));
}

// The configuration input as it is, to bring back.
function config_as_it_is() {
  const input = inputs.config;
  return { text: input.box.value, file: input.file, note: input.note.textContent };
}

function use_proposal() {
  if (!proposal_view.bytes) return;
  user_acts();
  solve_state.replaced.push(config_as_it_is());
  use_bytes(inputs.config, proposal_view.bytes, 'proposal');
  by_id('undo').disabled = false;
  run();
}

function undo() {
  const before = solve_state.replaced.pop();
  if (!before) return;
  user_acts();
  const input = inputs.config;
  input.box.value = before.text;
  input.picker.value = '';
  input.file = before.file;
  input.note.textContent = before.note;
  by_id('undo').disabled = solve_state.replaced.length === 0;
  run();
}

if (!window.packet_filter_missing) {
  by_id('expect-file').addEventListener('change', (event) => open_expectations(event.target));
  by_id('save-expect').addEventListener('click',
                                        () => save_as(expect_state.file(), 'expectations.txt'));
  by_id('copy-verdicts').addEventListener('click', () => expect_view.copy_verdicts());
  by_id('only-failures').addEventListener('change', () => expect_view.refresh());
  by_id('solve').addEventListener('click', solve);
  by_id('apply-proposal').addEventListener('click', use_proposal);
  by_id('undo').addEventListener('click', undo);
  // A proposal is for the inputs and the expectations it was made for.
  document.addEventListener('packet-filter-change', stop_solving);
  // The user's own change of the configuration is what Undo would otherwise throw away.
  for (const [id, event] of [['config', 'input'], ['config-file', 'change']]) {
    by_id(id).addEventListener(event, () => {
      solve_state.replaced = [];
      by_id('undo').disabled = true;
    });
  }
}
