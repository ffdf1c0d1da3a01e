#!/usr/bin/env python3
"""packet-filter-check on random cases, against the model of filter_model.py.

    check_random.py WORK_DIR EOL COMMAND...

COMMAND runs the program (as harness.sh makes it: under an emulator or Wine where it must), in
WORK_DIR, whose line ends are EOL. A check must end with status 0 when every expectation holds
and 1 when one fails or there is none, with a line for each that fails and then "N of M
expectations hold". A solve must find the fewest changes that the model finds, or none where it
finds none, its configuration must meet every expectation, and it must name each field that it
changes.
"""
import pathlib
import random
import subprocess
import sys

sys.dont_write_bytecode = True
import filter_model as model  # noqa: E402

WORK = pathlib.Path(sys.argv[1])
EOL = sys.argv[2].encode()
COMMAND = sys.argv[3:]
ROUNDS = 40  # of each kind, so that a run under an emulator or Wine stays short
RULE_TOKENS = (b"a", b"b", b"ab", b"ba", b"*", b"a*", b"b*x", b"\0a", b"aa", b"c")
LINE_ENDS = (b"\n", b"\r\n", b"  \n")
NOTHING_EXPECTED = b"packet-filter-check: expected holds no expectations" + EOL


def run(*args):
    done = subprocess.run(COMMAND + list(args), cwd=WORK, stdin=subprocess.DEVNULL,
                          capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr


def expectations_file(expectations, rng):
    """The expectations as a file, with a comment or a blank line here and there; an empty field
    before one that holds text is a NUL byte, as the program writes them."""
    lines = []
    for verdict, record in expectations:
        if rng.random() < 0.2:
            lines.append(rng.choice((b"# a comment", b"", b"\t")))
        last = max([k for k in range(6) if record[k]] + [0])
        fields = [field or b"\0" for field in record[:last + 1]]
        lines.append(b" ".join([verdict.encode()] + fields))
    return b"".join(line + rng.choice(LINE_ENDS) for line in lines)


def random_case(rng):
    config = [rng.choice(RULE_TOKENS) for _ in range(18)]
    expectations = []
    for _ in range(rng.randint(0, 6)):
        record = [b""] * 6
        for k in model.VARIED:
            record[k] = rng.choice(model.RECORD_VALUES)
        expectations.append((rng.choice(model.VERDICTS), record))
    (WORK / "config").write_bytes(b"".join(b" ".join(config[r * 6:r * 6 + 6]) + b"\n"
                                           for r in range(3)))
    (WORK / "expected").write_bytes(expectations_file(expectations, rng))
    return config, expectations


def check_one(rng, round_):
    rules, expectations = random_case(rng)
    rules = [field.split(b"\0")[0] for field in rules]
    status, out, err = run("config", "expected")
    held = sum(model.holds(v, model.deciding(rules, record)) for v, record in expectations)
    lines = [b"", b""] + out.split(EOL)
    want_status = 0 if held == len(expectations) and expectations else 1
    want_err = b"" if expectations else NOTHING_EXPECTED
    problems = []
    if status != want_status or err != want_err:
        problems.append(f"status {status}, expected {want_status}; stderr {err!r}")
    if lines[-1] != b"" or lines[-2] != f"{held} of {len(expectations)} expectations hold".encode():
        problems.append(f"last line {lines[-2:]!r}, expected {held} of {len(expectations)}")
    if len(lines) - 4 != len(expectations) - held:
        problems.append(f"{len(lines) - 4} lines of failures, expected {len(expectations) - held}")
    return problems


def solve_one(rng, round_):
    rules, expectations = random_case(rng)
    rules = [field.split(b"\0")[0] for field in rules]
    status, out, err = run("--solve", "config", "expected")
    if not expectations:
        return [] if (status, out, err) == (1, b"", NOTHING_EXPECTED) else [
            f"status {status}, out {out!r}, stderr {err!r}, expected nothing to meet"]
    fewest = model.fewest_changes(rules, expectations)
    if fewest is None:
        return [] if status == 1 and not out else [f"status {status}, out {out!r}, expected none"]
    proposed = model.tokens(out, 19)
    if proposed[18] or out.count(EOL) != 3:
        return [f"not three lines of six tokens: {out!r}"]
    said = b"".join(b"rule %d, field %d: %s becomes %s" % (
        pos // 6 + 1, pos % 6 + 1, rules[pos] or b"(empty)", proposed[pos]) + EOL
        for pos in range(18) if model.compared(proposed[pos]) != model.compared(rules[pos]))
    said += f"{fewest} field{'' if fewest == 1 else 's'} changed".encode() + EOL
    if status != 0 or err != said:
        return [f"status {status}, stderr {err!r}, expected {said!r}"]
    changed = sum(model.compared(a) != model.compared(b) for a, b in zip(proposed, rules))
    failing = [v for v, record in expectations
               if not model.holds(v, model.deciding(proposed[:18], record))]
    if changed != fewest or failing:
        return [f"{out!r} changes {changed}, fails {failing}"]
    return []


def main():
    rng = random.Random(20261225)
    failed = 0
    for kind in (check_one, solve_one):
        for round_ in range(ROUNDS):
            problems = kind(rng, round_)
            if problems:
                failed += 1
                print(f"{kind.__name__} round {round_}:", *problems, sep="\n  ")
                print("  config:", (WORK / "config").read_bytes())
                print("  expectations:", (WORK / "expected").read_bytes())
    print(f"{2 * ROUNDS - failed} of {2 * ROUNDS} random cases as the model says")
    sys.exit(1 if failed else 0)


main()
