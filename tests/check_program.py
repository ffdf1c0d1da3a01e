#!/usr/bin/env python3
"""packet-filter-check as a program: why expectations fail (the words of failure_cases.py, which
the page says too), what its messages show of long fields and tokens, its help, its reports that
other tools read, read back by real parsers (--grade's CSV by Python's csv module, as RFC 4180
has it, and JSON by Python's json; the check's JUnit XML by ElementTree and by junitparser,
which reads it as CI servers do, each grade's record checked against the model of the rules),
and (on a POSIX system) its output when the reader goes away or the disk is full.

    check_program.py WORK_DIR EOL README POSIX COMMAND...

COMMAND runs the program (as harness.sh makes it: under an emulator or Wine where it must), in
WORK_DIR, whose line ends are EOL. README is the user's README as it ships for Linux, whose
sections on the checker --help prints. POSIX is "yes" where the program runs on a POSIX system.
"""
import codecs
import csv
import io
import json
import os
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import junitparser

sys.dont_write_bytecode = True  # no __pycache__ in the checkout for the module below
import failure_cases  # noqa: E402
import filter_model  # noqa: E402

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


# What the check says first of the configurations of CUTS, whose rule 2 blocks every packet.
SHADOWED = b"config: rule 3 never decides: rule 2 comes first and blocks every packet that rule 3 " \
    b"would block"


def differs(rule_field, shown):
    """The check's output for a record expected to be blocked by rule 1, which rule 2 decides:
    rule 1's first field against the record's, as shown."""
    return (1, lines(b"line 1: expected blocked-by-1, got blocked-by-2: rule 1: field 1 differs, "
                     + rule_field + b" against " + shown, b"0 of 1 expectations hold"),
            lines(SHADOWED))


def not_a_verdict(shown):
    return 2, b"", lines(SHADOWED,
                         PROGRAM + b'expectations: line 1: "' + shown + b'"' + NOT_A_VERDICT)


# (what, configuration, expectations, (status, standard output, standard error)). The
# configuration's rule 1 disagrees with each record; its rules 2 and 3, all "*", block all (its
# first field alone is given here, the other 17 tokens in check_cuts).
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
        (WORK / "config").write_bytes(config + b" *" * 17)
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
    (WORK / "config").write_bytes(b"TCP * * * * *\nUDP * * * * *\nICMP * * * * *\n")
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


COLUMNS = ["submission", "outcome", "held", "expectations", "record", "reference",
           "submission_verdict"]

REFERENCE = b"TCP * * 10.0.0.5 22 *\nUDP * * * 161 *\n* 192.168.99.* * * * *\n"
# Named expectations, one name with bytes that are no text and the characters XML escapes.
EXPECTATIONS = (b"# SSH to the server is blocked\n"
                b"blocked-by-1 TCP 10.0.0.9 5000 10.0.0.5 22 SYN\n"
                b"# SNMP & <guests> \"blocked\" \xff\x1b\n"
                b"blocked UDP 10.0.0.9 5000 10.0.0.7 161 DATA\n"
                b"\n"
                b"passes UDP 10.0.0.9 5000 8.8.8.8 53 DATA\n")
# Each submission's file name, its bytes (None: no such file; b"/": a folder) and its outcome.
SUBMISSIONS = [
    (b"alike.txt", b"TCP * * 10.0.0.5 22 *\nUDP * * * 161 *\n* 192.168.99. * * * *", "alike"),
    (b"a, b.txt", b"TCP * * 10.0.0.5 22 *\nUDP * * * 162 *\n* 192.168.99.* * * * *", "fails"),
    (b"same.txt", b"TCP * * 10.0.0.5 22 *\n* 192.168.99.* * * * *\nUDP * * * 161 *",
     "same-blocked"),
    (b"differs.txt", b"TCP * * 10.0.0.5 22 SYN\nUDP * * * 161 *\n* 192.168.99.* * * * *",
     "differs"),
    (b"missing.txt", None, "unreadable"),
    (b"folder", b"/", "unreadable"),
]
# A POSIX path may hold any byte but "/" and NUL; a file, any byte, which Windows reads in text
# mode only up to a byte 0x1A.
if POSIX:
    SUBMISSIONS += [
        (b'"quoted".txt', b"TCP * * 10.0.0.5 22 *\nUDP * * * 161 *\n* 192.168.99.* * * * SYN",
         "differs"),
        (b"noise.txt", bytes(range(256)) * 3, "fails"),
        (b"line\nfeed.txt", b"TCP * * 10.0.0.5 22 *\nUDP * * * 161 *\n* 192.168.99.*", "alike"),
        (b"caf\xc3\xa9 \xff.txt", b"", "fails"),
    ]


def run_paths(*args):
    """run, with paths as bytes, and the line ends of the output as line feeds."""
    status, out, err = run(*(os.fsdecode(arg) for arg in args))
    return status, out.replace(EOL, b"\n"), err.replace(EOL, b"\n")


def shown_record(text):
    """A record as a grade shows it, back to its six fields' bytes: \\xHH is a byte, \\x00 alone
    an empty field."""
    fields = [re.sub(rb"\\x([0-9A-F]{2})", lambda m: bytes([int(m.group(1), 16)]),
                     field.encode("utf-8", "surrogateescape")) for field in text.split(" ")]
    fields = [b"" if field == b"\0" else field for field in fields]
    return fields + [b""] * (6 - len(fields))


def as_json_text(raw):
    """What a JSON string of the program holds of bytes: UTF-8 text as it is, each other byte as
    the character of its value."""
    return raw.decode("utf-8", "byte_as_character")


codecs.register_error("byte_as_character",
                      lambda e: (e.object[e.start:e.start + 1].decode("latin-1"), e.start + 1))


def verdict_of(rules, record):
    rule = filter_model.deciding(rules, record)
    return "passes" if rule == 0 else f"blocked-by-{rule}"


def check_row(row, name, data, outcome):
    """What a row says of a submission, against the model."""
    problems = []
    want = {"submission": os.fsdecode(name), "outcome": outcome, "expectations": 3}
    got = {key: row[key] for key in want}
    if got != want:
        problems.append(f"{name!r}: {got}, expected {want}")
    if outcome in ("alike", "unreadable"):
        if (row["record"], row["reference"], row["submission_verdict"]) != (None, None, None):
            problems.append(f"{name!r}: a record where none is due: {row}")
        if (row["held"] is None) != (outcome == "unreadable"):
            problems.append(f"{name!r}: held {row['held']!r}")
        return problems
    record = shown_record(row["record"])
    reference = filter_model.tokens(REFERENCE, 18)
    submission = filter_model.tokens(data, 18)
    if (row["reference"], row["submission_verdict"]) != (verdict_of(reference, record),
                                                         verdict_of(submission, record)):
        problems.append(f"{name!r}: {record} does not get {row['reference']} and "
                        f"{row['submission_verdict']}")
    return problems


def write_report_inputs():
    (WORK / "reference").write_bytes(REFERENCE)
    (WORK / "expectations").write_bytes(EXPECTATIONS)
    for name, data, _ in SUBMISSIONS:
        path = WORK / os.fsdecode(name)
        if data == b"/":
            path.mkdir(exist_ok=True)
        elif data is not None:
            path.write_bytes(data)


def check_grade():
    """--grade's CSV and JSON, read back by Python's csv and json."""
    write_report_inputs()
    problems = []
    names = [name for name, _, _ in SUBMISSIONS]
    status, out, err = run_paths("--grade", "reference", "expectations", *names)
    table = list(csv.reader(io.StringIO(out.decode("utf-8", "surrogateescape"), newline="")))
    if status != 1 or table[0] != COLUMNS or len(table) != len(SUBMISSIONS) + 1:
        return [f"--grade: status {status}, {table!r:.500}"]
    rows = [{key: value or None for key, value in zip(COLUMNS, row)} for row in table[1:]]
    for row in rows:
        for key in ("held", "expectations"):
            row[key] = None if row[key] is None else int(row[key])
    for row, (name, data, outcome) in zip(rows, SUBMISSIONS):
        problems += check_row(row, name, data, outcome)
    counts = {outcome: sum(1 for _, _, o in SUBMISSIONS if o == outcome)
              for outcome in ("alike", "same-blocked", "differs", "fails", "unreadable")}
    last = (f"{counts['alike']} alike, {counts['same-blocked']} same-blocked, "
            f"{counts['differs']} differ, {counts['fails']} fail, {counts['unreadable']} "
            f"unreadable, of {len(SUBMISSIONS)} submissions\n").encode()
    if not err.endswith(last) or err.count(b"packet-filter-check: ") != counts["unreadable"]:
        problems.append(f"--grade says {err!r}")

    status, out, err = run_paths("--format=json", "--grade", "reference", "expectations", *names)
    objects = json.loads(out)
    if status != 1 or [list(o) for o in objects] != [COLUMNS] * len(SUBMISSIONS):
        return problems + [f"--format=json: status {status}, {objects!r:.500}"]
    for got, row in zip(objects, rows):
        want = dict(row, submission=as_json_text(os.fsencode(row["submission"])))
        if got != want:
            problems.append(f"--format=json: {got}, expected {want}")
    return problems


def check_junit():
    """The check's JUnit XML, read back by ElementTree and junitparser."""
    write_report_inputs()
    problems = []
    for config, failing in ((REFERENCE, 0), (SUBMISSIONS[1][1], 1)):
        (WORK / "config").write_bytes(config)
        status, text, _ = run_paths("config", "expectations")
        status_xml, xml, err = run_paths("--format=junit", "config", "expectations")
        if status_xml != status or err:
            problems.append(f"--format=junit: status {status_xml} where the check's is {status}")
        root = ElementTree.fromstring(xml)
        suites = junitparser.JUnitXml.fromstring(xml)
        suite = next(iter(suites))
        cases = list(suite)
        names = ["SSH to the server is blocked", 'SNMP & <guests> "blocked" \\xFF\\x1B', "line 6"]
        if (root.tag, suite.name, suite.tests, suite.failures) != (
                "testsuites", "expectations", 3, failing):
            problems.append(f"--format=junit: {root.tag} {suite.name} {suite.tests} "
                            f"{suite.failures}")
        if [c.name for c in cases] != names or {c.classname for c in cases} != {"expectations"}:
            problems.append(f"--format=junit names {[(c.name, c.classname) for c in cases]}")
        messages = [r.message for c in cases for r in c.result]
        lines = text.decode().splitlines()[:-1]
        if messages != lines:
            problems.append(f"--format=junit says {messages}, the check {lines}")
    return problems


def main():
    failed = 0
    checks = [check_failure_words, check_cuts, check_help, check_grade, check_junit]
    checks += [check_output_faults] if POSIX else []
    for check in checks:
        problems = check()
        for problem in problems:
            print(f"{check.__name__}: {problem}")
        failed += bool(problems)
    print(f"{len(checks) - failed} of {len(checks)} checks hold")
    sys.exit(1 if failed else 0)


main()
