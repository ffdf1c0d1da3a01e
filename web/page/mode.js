// The page's mode: an exercise, where a link made as one opened it, or the page as it is
// otherwise. In an exercise the packet file and the expectations are shown but not editable,
// what would change them or give the answer away is not offered (the elements of class
// not-in-exercise, style.css), and a banner says what to do: the exercise's task and how far the
// student is, and whether the expectations pin the rules, where the exercise's link says so.
// mode_state is the mode's one owner.

// The byte of the link's mode part for an exercise, and of its pinned part for expectations that
// pin the rules (case.js).
const EXERCISE = 1;
const PINNED = 1;

const exercise_line = document.getElementById('exercise');
const exercise_task = document.getElementById('exercise-task');
const exercise_count = document.getElementById('exercise-count');
const packets_box = document.getElementById('packets');

// pinned: whether the exercise's link said that its expectations pin the rules.
export const mode_state = { exercise: false, pinned: false };

// Makes the page an exercise, whose expectations pin the rules where pinned is set, or the page
// as it is otherwise, keeping everything in it; the body's data-mode is "exercise" in one.
export function set_exercise(on, pinned = false) {
  mode_state.exercise = on;
  mode_state.pinned = on && pinned;
  if (on) document.body.dataset.mode = 'exercise';
  else delete document.body.dataset.mode;
  exercise_line.hidden = !on;
  packets_box.readOnly = on;
}

// Shows in the exercise's banner its task (the expectations file's, as the core gives it) and
// how many of its count expectations hold; once every one does, that it is done (data-done), and
// where its expectations pin the rules, that the student's rules decide every packet as the
// exercise's do.
export function show_progress(task, held, count) {
  exercise_task.textContent = task || '';
  exercise_task.hidden = !task;
  const done = count > 0 && held === count;
  const pinned = mode_state.pinned ?
    ', and they pin the rules: yours decide every packet as the exercise\'s do' : '';
  exercise_count.textContent = done ? `Done: all ${count} expectations hold${pinned}` :
    `${held} of ${count} expectations hold`;
  if (done) exercise_line.dataset.done = 'true';
  else delete exercise_line.dataset.done;
}

// The link's mode part, as a Blob: a byte for an exercise (the page's own mode unless exercise
// is given), else nothing.
export function mode_part(exercise = mode_state.exercise) {
  return new Blob(exercise ? [new Uint8Array([EXERCISE])] : []);
}

// Whether a link's mode part (bytes) makes an exercise.
export function is_exercise(part) {
  return part.length === 1 && part[0] === EXERCISE;
}

// The link's pinned part, as a Blob: a byte where the expectations pin the rules (in the page's
// own exercise unless pinned is given), else nothing.
export function pinned_part(pinned = mode_state.pinned) {
  return new Blob(pinned ? [new Uint8Array([PINNED])] : []);
}

// Whether a link's pinned part (bytes) says that its expectations pin the rules.
export function is_pinned(part) {
  return part.length === 1 && part[0] === PINNED;
}
