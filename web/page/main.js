// The page's entry: wires each control to its flow, once browser_floor.js has found every feature
// of the browser that the page needs.
import { example_config, example_expectations, example_packets } from 'built/example';
import { catch_the_rest, compare, compare_file, compare_typed, expect_differences,
         pin_the_rest } from './compare_actions.js';
import { expect_state } from './expectations.js';
import { expect_view } from './views/expect_view.js';
import { forget_replaced, open_expectations, solve, stop_solving, undo, undo_expectations,
         use_proposal } from './expect_actions.js';
import { input_of, inputs, save_as, set_text, use_text } from './inputs.js';
import { close_share_check, copy_report, leave_exercise, open_case, open_new_link, run,
         run_after_typing, share_exercise, share_exercise_as_it_is, share_link, undo_open,
         update_case, use_file, user_acts } from './page.js';
import { report_view } from './views/report_view.js';

const by_id = (id) => document.getElementById(id);

function listen_to_inputs() {
  for (const input of [inputs.config, inputs.packets]) {
    input.box.addEventListener('input', () => {
      user_acts();
      use_text(input);
      run_after_typing();
    });
    input.picker.addEventListener('change', () => {
      user_acts();
      use_file(input);
    });
  }
  // Each input as the console program would read it: the file's bytes, or the text's UTF-8.
  for (const input of Object.values(inputs)) {
    input.save.addEventListener('click', () => save_as(input_of(input), input.name));
  }
  // The user's own change of the configuration is what Undo would otherwise throw away.
  inputs.config.box.addEventListener('input', forget_replaced);
  inputs.config.picker.addEventListener('change', forget_replaced);
}

function listen_to_report() {
  by_id('copy').addEventListener('click', copy_report);
  by_id('save').addEventListener('click', () => {
    const report = report_view.blob();
    if (report) save_as(report, 'report.txt');
  });
  // The example of the packaged examples/ folder, its expectations too, in place of those of
  // the page, which Undo brings back.
  by_id('example').addEventListener('click', () => {
    user_acts();
    set_text(inputs.config, example_config);
    set_text(inputs.packets, example_packets);
    expect_state.read_next(new TextEncoder().encode(example_expectations), 'the example');
    run();
  });
  // Empties the inputs and the expectations, and so what is kept (update_case keeps nothing for
  // an empty case).
  by_id('clear').addEventListener('click', () => {
    user_acts();
    for (const input of Object.values(inputs)) set_text(input, '');
    expect_state.clear();
    run();
  });
  by_id('share').addEventListener('click', share_link);
  by_id('share-exercise').addEventListener('click', share_exercise);
  by_id('share-as-it-is').addEventListener('click', share_exercise_as_it_is);
  by_id('share-check-close').addEventListener('click', close_share_check);
  // The records that pin the rules are expected; the link is copied once the user asks again.
  by_id('pin-and-share').addEventListener('click', () => {
    close_share_check();
    pin_the_rest();
  });
  by_id('leave-exercise').addEventListener('click', leave_exercise);
  by_id('undo-open').addEventListener('click', undo_open);
  // A link opened in a page that is open already: only its fragment changes.
  window.addEventListener('hashchange', open_new_link);
}

function listen_to_expectations() {
  expect_view.changed = () => {
    user_acts();
    update_case();
    document.dispatchEvent(new Event('packet-filter-change'));
  };
  by_id('expect-file').addEventListener('change', (event) => open_expectations(event.target));
  by_id('save-expect').addEventListener('click',
                                        () => save_as(expect_state.file(), 'expectations.txt'));
  by_id('copy-verdicts').addEventListener('click', () => expect_view.copy_verdicts());
  by_id('undo-expect').addEventListener('click', undo_expectations);
  by_id('only-failures').addEventListener('change', () => expect_view.refresh());
  by_id('solve').addEventListener('click', solve);
  by_id('apply-proposal').addEventListener('click', use_proposal);
  by_id('undo').addEventListener('click', undo);
  // A proposal is for the inputs and the expectations it was made for.
  document.addEventListener('packet-filter-change', stop_solving);
}

// The comparison with a second configuration, and the strength of the expectations, are made
// again whenever what they are of changes, after the report where one is being made.
function listen_to_comparison() {
  inputs.compare.box.addEventListener('input', () => {
    use_text(inputs.compare);
    compare_typed();
  });
  inputs.compare.picker.addEventListener('change', compare_file);
  document.addEventListener('packet-filter-change', compare);
  document.addEventListener('packet-filter-report', compare);
  by_id('expect-differences').addEventListener('click', expect_differences);
  by_id('catch-the-rest').addEventListener('click', catch_the_rest);
  by_id('pin-the-rest').addEventListener('click', pin_the_rest);
}

if (!window.packet_filter_missing) {
  listen_to_inputs();
  listen_to_report();
  listen_to_expectations();
  listen_to_comparison();
  open_case();
}
