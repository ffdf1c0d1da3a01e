#!/usr/bin/env python3
"""packet-filter-check as a program: why expectations fail (the words of failure_cases.py, which
the page says too), what its messages show of long fields and tokens, its help, and (on a POSIX
system) its output when the reader goes away or the disk is full.

    check_program.py WORK_DIR EOL README POSIX COMMAND...

COMMAND runs the program (as harness.sh makes it: under an emulator or Wine where it must), in
WORK_DIR, whose line ends are EOL. README is the user's README as it ships for Linux, whose
sections on the checker --help prints. POSIX is "yes" where the program runs on a POSIX system.
"""
import os
import pathlib
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the checkout for the module below
import failure_cases  # noqa: E402

WORK = pathlib.Path(sys.argv[1])
EOL = sys.argv[2].encode()
README = pathlib.Path(sys.argv[3]).read_bytes()
POSIX = sys.argv[4] == "yes"
COMMAND = sys.argv[5:]
PROGRAM = b"packet-filter-check: "
# What a message shows of a field at least, and of a word where a verdict should be.
FIELD_SHOWN = 4096
WORD_SHOWN = 32
NOT_A_VERDICT = b" is not a verdict: passes, blocked, blocked-by-1, blocked-by-2 or blocked-by-3"


def run(*args, stdout=subprocess.PIPE):
    done = subprocess.run(COMMAND + list(args), cwd=WORK, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, check=False)
    return done.returncode, done.stdout, done.stderr


def lines(*each):
    return b"".join(line + EOL for line in each)


def differs(rule_field, shown):
    """The check's output for a record expected to be blocked by rule 1, which rule 2 decides:
    rule 1's first field against the record's, as shown."""
    return (1, lines(b"line 1: expected blocked-by-1, got blocked-by-2: rule 1: field 1 differs, "
                     + rule_field + b" against " + shown, b"0 of 1 expectations hold"), b"")


def not_a_verdict(shown):
    return 2, b"", lines(PROGRAM + b'expectations: line 1: "' + shown + b'"' + NOT_A_VERDICT)


# (what, configuration, expectations, (status, standard output, standard error)). The
# configuration's rule 1 disagrees with each record; its rules 2 and 3, left empty, block all.
LONGEST_RULE = b"r" * 5000
CUTS = [
    ("a field as long as a message shows", b"x", b"blocked-by-1 " + b"a" * FIELD_SHOWN,
     differs(b"x", b"a" * FIELD_SHOWN)),
    ("a field one byte longer", b"x", b"blocked-by-1 " + b"a" * (FIELD_SHOWN + 1),
     differs(b"x", b"a" * FIELD_SHOWN + b"...")),
    ("a field one byte longer, shown from its first byte", b"x",
     b"blocked-by-1 b" + b"a" * FIELD_SHOWN, differs(b"x", b"b" + b"a" * (FIELD_SHOWN - 1) + b"...")),
    ("a field as long as the longest rule field and one more", LONGEST_RULE,
     b"blocked-by-1 " + b"s" * 5001, differs(LONGEST_RULE, b"s" * 5001)),
    ("a field two bytes longer than the longest rule field", LONGEST_RULE,
     b"blocked-by-1 " + b"s" * 5002, differs(LONGEST_RULE, b"s" * 5001 + b"...")),
    ("a word as long as a message shows", b"x", b"v" * WORD_SHOWN + b" a",
     not_a_verdict(b"v" * WORD_SHOWN)),
    ("a word one byte longer", b"x", b"v" * (WORD_SHOWN + 1) + b" a",
     not_a_verdict(b"v" * WORD_SHOWN + b"...")),
]


def check_cuts():
    problems = []
    for what, config, expectations, want in CUTS:
        (WORK / "config").write_bytes(config)
        (WORK / "expectations").write_bytes(expectations)
        got = run("config", "expectations")
        if got != want:
            problems.append(f"{what}: got {got!r:.300}, expected {want!r:.300}")
    return problems


def check_failure_words():
    (WORK / "config").write_bytes(failure_cases.CONFIG)
    (WORK / "expectations").write_bytes(failure_cases.expectations_file())
    want = lines(*(b"line %d: expected %s, got %s: %s" % (n, line.split(b" ")[0], got,
                                                          words.encode())
                   for n, (line, got, words) in enumerate(failure_cases.CASES, 1)),
                 b"0 of %d expectations hold" % len(failure_cases.CASES))
    got = run("config", "expectations")
    return [] if got == (1, want, b"") else [f"got {got!r}, expected {(1, want, b'')!r}"]


def sections(text, headings):
    """Each section of the README that headings name: its heading, its underline and its lines, up
    to the next heading, less the blank lines at its end."""
    found = {}
    all_lines = text.split(b"\n")
    for n, line in enumerate(all_lines):
        if line in headings and all_lines[n + 1] == b"-" * len(line):
            end = n + 2
            while end + 1 < len(all_lines) and not (
                    all_lines[end] and set(all_lines[end + 1]) == {ord("-")}):
                end += 1
            found[line] = b"\n".join(all_lines[n:end]).rstrip(b"\n")
    return found


def check_help():
    headings = [b"Options of packet-filter-check", b"Exit status of packet-filter-check",
                b"Grading a class", b"Grading and guarding rules"]
    status, out, err = run("--help")
    out = out.replace(EOL, b"\n")
    problems = [] if status == 0 and not err else [f"--help: status {status}, stderr {err!r}"]
    if not out.startswith(b"packet-filter-check: checks the rules of a packet-filter"):
        problems.append(f"--help begins {out[:80]!r}")
    shown = sections(README, headings)
    for heading in headings:
        if heading not in shown or shown[heading] not in out:
            problems.append(f"--help does not hold the README's section {heading!r}")
    return problems


def check_output_faults():
    """A reader that has gone away, and a full disk under a proposal longer than stdio's buffer:
    each is said, and the status is 2, not a signal's."""
    problems = []
    (WORK / "config").write_bytes(b"TCP * * * * *\n")
    (WORK / "expectations").write_bytes(b"passes UDP\n")
    read_end, write_end = os.pipe()
    os.close(read_end)
    got = run("config", "expectations", stdout=write_end)[::2]
    os.close(write_end)
    if got != (2, PROGRAM + b"standard output: Broken pipe\n"):
        problems.append(f"a reader gone away: {got!r}")

    long_rules = b"".join(b" ".join([b"a" * 300] * 6) + b"\n" for _ in range(3))
    (WORK / "config").write_bytes(long_rules)
    (WORK / "expectations").write_bytes(b"passes zzz\n")
    with open("/dev/full", "wb") as full:
        status, _, err = run("--solve", "config", "expectations", stdout=full)
    if status != 2 or not err.endswith(PROGRAM + b"standard output: No space left on device\n"):
        problems.append(f"a proposal of {len(long_rules)} bytes to a full disk: {status}, {err!r}")
    return problems


def main():
    failed = 0
    checks = [check_failure_words, check_cuts, check_help] + ([check_output_faults] if POSIX else [])
    for check in checks:
        problems = check()
        for problem in problems:
            print(f"{check.__name__}: {problem}")
        failed += bool(problems)
    print(f"{len(checks) - failed} of {len(checks)} checks hold")
    sys.exit(1 if failed else 0)


main()
