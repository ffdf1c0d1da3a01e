// The worker behind one function: run_job(task, sources) does a task of the core ("report",
// "solve" or "compare", web/protocol.js) in a worker of its own, sources being a { name, blob }
// for each of its inputs, by the input's name in the protocol; it gives a promise of the
// worker's answer to the task (its shape the protocol's), or of null once a later job of the
// same task, or stop_job(task), has superseded it. A job that fails rejects it with a job_failure whose kind says what went wrong:
// "no_worker" (the browser refuses it), "memory", "failed", "browser_stopped" (the browser ended
// it) or "unreadable" (a file could not be read whole; file is its name); failure_words says it.
import { mebibytes } from './views/bytes_view.js';
import { core_simd_source, core_source, worker_source } from 'built/cores';
import { task_sources } from '../protocol.js';

// Whether the engine takes WebAssembly SIMD, by whether it takes a module that uses it (i8x16.splat
// and i8x16.popcnt): the worker then runs the core built for it, else the scalar one.
function takes_simd() {
  return WebAssembly.validate(new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253,
    15, 253, 98, 11]));
}

class job_failure extends Error {
  constructor(kind, file = null) {
    super(kind);
    this.kind = kind;
    this.file = file;
  }
}

// What a job_failure says to the user, by its kind, for a page that takes at most limit bytes of
// input, of what the worker was to make: made, "report", "proposal" or "comparison".
export function failure_words(failure, limit, made = 'report') {
  const subject = `The ${made}`;
  switch (failure.kind) {
    case 'no_worker':
      return `This browser does not let the page start the worker that makes the ${made}. Open ` +
          'the page from a web server instead of from disk, or in another browser.';
    case 'memory':
      return `There is not enough memory for these inputs: the page could not make the ${made}. ` +
          `It takes at most ${mebibytes(limit)} of input in all, and less where the browser ` +
          'has less memory to give.';
    case 'unreadable':
      return `The file ${failure.file} could not be read whole: it may have been moved, ` +
          'changed or deleted since it was chosen. Choose it again.';
    case 'browser_stopped':
      return `${subject} could not be made: the browser stopped the worker that makes it. ` +
          'Reload the page; if it happens again, open it from a web server instead of from disk.';
    default:
      return `${subject} could not be made: something went wrong in the page. Reload it and ` +
          'try again.';
  }
}

// The inputs' bytes go to the worker in pieces of PIECE bytes as they are read, each handed over
// rather than copied, so that a large file is never held twice and the messages are few.
const PIECE = 16 * 1024 * 1024;

// A piece of a source's bytes, or null where it cannot be read whole.
async function read_piece(blob, at) {
  try {
    const piece = new Uint8Array(await blob.slice(at, at + PIECE).arrayBuffer());
    return piece.length === Math.min(PIECE, blob.size - at) ? piece : null;
  } catch (error) {
    return null;
  }
}

// Sends the inputs' bytes in order, unless ended() says to stop; a piece that cannot be read
// whole fails with "unreadable". The pieces are read at once, the engine reading them side by
// side, and sent as each is read in its turn.
async function send_inputs(worker, sources, ended, fail) {
  const reads = sources.map(({ name, blob }) => ({
    name, pieces: Array.from({ length: Math.ceil(blob.size / PIECE) },
                             (_, n) => read_piece(blob, n * PIECE)) }));
  for (const { name, pieces } of reads) {
    for (const read of pieces) {
      const piece = await read;
      if (ended()) return;
      if (piece === null) {
        fail('unreadable', name);
        return;
      }
      worker.postMessage(piece, [piece.buffer]);
    }
  }
}

// The solver's factory (solver_source.js, which sets packet_filter_solver_source), loaded the
// first time that it is needed: a promise that it is.
let solver_loaded = null;
function load_solver() {
  if (solver_loaded === null) {
    solver_loaded = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'solver_source.js';
      script.onload = resolve;
      script.onerror = () => {
        solver_loaded = null;
        script.remove();
        reject(new job_failure('failed'));
      };
      document.head.append(script);
    });
  }
  return solver_loaded;
}

// The worker's scripts, each made once: the solver's core for the task "solve", else the core
// that the engine takes, and worker.js.
const worker_urls = new Map();
function worker_script(task, simd) {
  const core = task === 'solve' ? window.packet_filter_solver_source :
      (simd ? core_simd_source : core_source);
  if (!worker_urls.has(core)) {
    worker_urls.set(core, URL.createObjectURL(new Blob([core, '\n', worker_source],
                                                       { type: 'text/javascript' })));
  }
  return worker_urls.get(core);
}

// Starts the worker of the task on the sources, which ends through end(kind, file, answer);
// ended() says whether it has ended.
function start_worker(task, sources, end, ended) {
  const simd = takes_simd();
  let worker = null;
  try {
    worker = new Worker(worker_script(task, simd));
  } catch (error) {
    end('no_worker');
    return null;
  }
  worker.onmessage = (event) => end(event.data.error || null, null, event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    end('browser_stopped');
  };
  // The worker takes the pieces as they come, while it starts its core.
  worker.postMessage({ sizes: sources.map((source) => source.blob.size), task, simd });
  send_inputs(worker, sources, ended, (kind, file) => end(kind, file));
  return worker;
}

function start_job(task, sources) {
  let worker = null;
  let ended = false;
  let settle = null;
  const end = (kind, file, answer) => {
    if (ended) return;
    ended = true;
    if (worker) worker.terminate();
    settle(kind, file, answer);
  };
  const answer = new Promise((resolve, reject) => {
    settle = (kind, file, answer) => {
      if (kind === null) resolve(answer);
      else reject(new job_failure(kind, file));
    };
  });
  const start = () => {
    if (!ended) worker = start_worker(task, sources, end, () => ended);
  };
  if (task === 'solve') load_solver().then(start, () => end('failed'));
  else start();
  return { answer, stop: () => end('stopped') };
}

// The newest job of each task, while it runs.
const running = new Map();

// Stops the job of the task that runs, if one does: its promise gives null.
export function stop_job(task) {
  const job = running.get(task);
  running.delete(task);
  if (job) job.stop();
}

export function run_job(task, sources) {
  stop_job(task);
  const job = start_job(task, task_sources(task, sources));
  running.set(task, job);
  const newest = () => running.get(task) === job && running.delete(task);
  return job.answer.then((answer) => (newest() ? answer : null), (failure) => {
    if (!newest()) return null;
    throw failure;
  });
}
