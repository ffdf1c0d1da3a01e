#!/usr/bin/env python3
"""packet-filter-check's reports that other tools read, read back by real parsers: --grade's CSV
(Python's csv module, as RFC 4180 has it) and JSON (Python's json), and the check's JUnit XML
(Python's ElementTree, and junitparser, which reads it as CI servers do). Each record that a
grade gives is checked against the model of the rules.

    check_reports.py WORK_DIR EOL POSIX COMMAND...

COMMAND runs the program (as harness.sh makes it), in WORK_DIR, whose line ends are EOL. POSIX is
"yes" where the program runs on a POSIX system, whose paths may hold a line feed and any byte.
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
import filter_model  # noqa: E402

WORK = pathlib.Path(sys.argv[1])
EOL = sys.argv[2].encode()
POSIX = sys.argv[3] == "yes"
COMMAND = sys.argv[4:]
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


def run(*args):
    done = subprocess.run(COMMAND + [os.fsdecode(arg) for arg in args], cwd=WORK,
                          stdin=subprocess.DEVNULL, capture_output=True, check=False)
    return done.returncode, done.stdout.replace(EOL, b"\n"), done.stderr.replace(EOL, b"\n")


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


def write_inputs():
    (WORK / "reference").write_bytes(REFERENCE)
    (WORK / "expectations").write_bytes(EXPECTATIONS)
    for name, data, _ in SUBMISSIONS:
        path = WORK / os.fsdecode(name)
        if data == b"/":
            path.mkdir(exist_ok=True)
        elif data is not None:
            path.write_bytes(data)


def check_grade():
    problems = []
    names = [name for name, _, _ in SUBMISSIONS]
    status, out, err = run("--grade", "reference", "expectations", *names)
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

    status, out, err = run("--format=json", "--grade", "reference", "expectations", *names)
    objects = json.loads(out)
    if status != 1 or [list(o) for o in objects] != [COLUMNS] * len(SUBMISSIONS):
        return problems + [f"--format=json: status {status}, {objects!r:.500}"]
    for got, row in zip(objects, rows):
        want = dict(row, submission=as_json_text(os.fsencode(row["submission"])))
        if got != want:
            problems.append(f"--format=json: {got}, expected {want}")
    return problems


def check_junit():
    problems = []
    for config, failing in ((REFERENCE, 0), (SUBMISSIONS[1][1], 1)):
        (WORK / "config").write_bytes(config)
        status, text, _ = run("config", "expectations")
        status_xml, xml, err = run("--format=junit", "config", "expectations")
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
    write_inputs()
    failed = 0
    checks = [check_grade, check_junit]
    for check in checks:
        problems = check()
        for problem in problems:
            print(f"{check.__name__}: {problem}")
        failed += bool(problems)
    print(f"{len(checks) - failed} of {len(checks)} checks hold")
    sys.exit(1 if failed else 0)


main()
