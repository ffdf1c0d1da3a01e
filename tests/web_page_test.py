#!/usr/bin/env python3
"""The web page in one browser engine (see browsers.py).

    web_page_test.py ENGINE PAGE_DIR CASES_DIR [TEST...]

ENGINE is chromium, firefox or webkit; PAGE_DIR the page as built (build/web/web/page), CASES_DIR
the end-to-end cases (tests/cases). The page runs as a copy of PAGE_DIR with web_page_hooks.js
loaded first, which keeps what it saves, copies and logs as an error. Every case is opened once,
through the page's file inputs from disk, with every check of it together (test_every_case):
its report must equal the case's expected.txt byte for byte, saved, and as the text shown, the
table's blocked records must be the report's blocked list and its rows what the model of
filter_model.py says, and its link must hold its inputs; then that link, opened over http, must
give the same. Then the page driven by keyboard alone, and what it says of an input too large, a
file that is not text, a worker it may not start, or a browser too old for it. The tests wait
on the page's own state, never for a fixed time.
"""
import base64
import codecs
import functools
import http.server
import pathlib
import random
import re
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the checkout for the module below
import browsers  # noqa: E402
import failure_cases  # noqa: E402
from case_link import PARTS, case_link, case_of_link, packed, tagged  # noqa: E402
from filter_model import (RECORD_VALUES, RULE_VALUES, VARIED, VERDICTS, deciding,  # noqa: E402
                          fewest_changes, holds, tokens, verdicts)

ENGINE = sys.argv[1]
PAGE_DIR = pathlib.Path(sys.argv[2]).resolve()
CASES_DIR = pathlib.Path(sys.argv[3]).resolve()
# The checker's cases (check_program.py), whose comparisons and strengths the page must give too.
CHECK_CASES = CASES_DIR.parent / "check_cases"
HOOKS = pathlib.Path(__file__).resolve().parent / "web_page_hooks.js"
# axe-core, at the version of axe/package-lock.json (tests/install_packages.sh installs it).
AXE = pathlib.Path(__file__).resolve().parent / "axe" / "node_modules" / "axe-core" / "axe.min.js"
INPUT_LIMIT = 256 * 1024 * 1024  # as page.js says
BLOCKED_HEADING = b"FILTERED packets that are blocked by the router per the configuration file\n"
WAIT = 60  # seconds, for anything the page does


def escaped(error):
    """A codec error handler: the bytes that are not UTF-8 as \\xHH each, as the page shows them."""
    return "".join(f"\\x{b:02X}" for b in error.object[error.start:error.end]), error.end


codecs.register_error("page", escaped)


def shown_report(report):
    """A report as the page shows it: UTF-8 as it is, every other byte as \\xHH."""
    return report.decode("utf-8", "page")


def shown(field):
    """A field's bytes as the page's table shows them: printable ASCII and UTF-8 as they are,
    every other byte as \\xHH, an empty field as "empty"."""
    if not field:
        return "empty"
    text = field.decode("utf-8", "page")
    return re.sub(r"[\x00-\x20\x7f]", lambda m: f"\\x{ord(m.group()):02X}", text)


def case_inputs(case):
    return tuple(case.joinpath(name).read_bytes() if case.joinpath(name).exists() else b""
                 for name in ("kivconfg.txt", "kivinput.txt"))


def blocked_list(report):
    """The blocked records of a report, each as its six fields' bytes."""
    listing = report.split(BLOCKED_HEADING, 1)[1].split(b"\n", 2)[2]
    return [line[1:].split(b"\t") for line in listing.splitlines()]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        # The page as built, with the hooks loaded before its own scripts.
        index = browsers.page_copy(PAGE_DIR, cls.scratch.name, HOOKS)
        cls.page = index.parent
        cls.file_url = index.as_uri()
        handler = functools.partial(QuietHandler, directory=cls.page)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.http_url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.browser = browsers.start(ENGINE, cls.scratch.name)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.scratch.cleanup()

    def tearDown(self):
        # Nothing the page did was refused or failed: no script error, no request that its
        # content security policy blocked.
        errors = self.browser.errors()
        if self.js("return typeof test_hooks") == "object":
            errors += self.js("return test_hooks.errors")
        self.assertEqual(errors, [])

    def js(self, body, *args):
        return self.browser.js(body, *args)

    def wait_until(self, condition, what):
        deadline = time.monotonic() + WAIT
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"waited {WAIT} s for {what}; the page says: {self.status()}")
            time.sleep(0.05)

    def open_page(self, url=None):
        self.browser.open(url or self.file_url)
        self.wait_for_report(0)

    # Both read nothing while the page's body is not there yet, as just after a navigation.
    def runs(self):
        return int(self.js("return (document.body && document.body.dataset.runs) || 0"))

    def state(self):
        return self.js("return document.body ? document.body.dataset.state : null")

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def linked(self):
        """Whether the page's address and kept case hold its newest case."""
        return self.js("return document.body ? document.body.dataset.case !== 'making' : false")

    def wait_for_report(self, runs_before):
        """Waits until the page has shown a report after runs_before of them, and linked it."""
        self.wait_until(lambda: (self.runs() > runs_before and self.state() == "ready" or
                                 self.state() == "error") and self.linked(), "a report")
        self.assertEqual(self.state(), "ready", self.status())

    def click_for_report(self, control):
        """Clicks the control of id control and waits for the report that it makes."""
        runs = self.runs()
        self.js("document.getElementById(args[0]).click()", control)
        self.wait_for_report(runs)

    def report_text(self):
        return self.js("return document.getElementById('report').textContent")

    def type_into(self, box_id, text):
        """Puts text in the text area box_id as typing does, with the event that typing fires."""
        self.js("const box = document.getElementById(args[0]); box.value = args[1];"
                " box.dispatchEvent(new Event('input'))", box_id, text)

    def kept(self):
        """The case that the page keeps in the browser's storage, under its own key."""
        return self.js("return localStorage.getItem('packet-filter-case')")

    def keep(self, text):
        self.js("localStorage.setItem('packet-filter-case', args[0])", text)

    def choose(self, picker, path):
        """Opens the file path with the file input picker and waits for its report."""
        runs = self.runs()
        self.browser.set_file(picker, path)
        self.wait_for_report(runs)

    def choose_case(self, case):
        """Opens the input files that the case holds, configuration first."""
        for name, picker in (("kivconfg.txt", "config-file"), ("kivinput.txt", "packets-file")):
            if case.joinpath(name).exists():
                self.choose(picker, case / name)

    def saved(self, name="report.txt"):
        """The bytes of the file name that the page saved last."""
        self.wait_until(lambda: self.js("return args[0] in test_hooks.saved", name), f"{name} saved")
        data = self.js("const data = test_hooks.saved[args[0]]; delete test_hooks.saved[args[0]];"
                       " return data", name)
        return base64.b64decode(data)

    def saved_report(self):
        self.js("document.getElementById('save').click()")
        return self.saved()

    def table(self):
        """The table's records, as (rule number, [fields as shown]) each; the mark that each
        shows must name the same rule."""
        records = self.js("""
            return Array.from(document.querySelectorAll('#records tbody tr'), (row) => [
              Number(row.dataset.blockedBy), row.querySelector('td:nth-of-type(2)').textContent,
              Array.from(row.querySelectorAll('td:first-of-type code'), (c) => c.textContent)])""")
        for rule, mark, _ in records:
            self.assertEqual(mark.startswith(f"rule {rule} ") if rule else mark == "not blocked",
                             True, f"record marked {rule} shows {mark!r}")
        return [(rule, fields) for rule, _, fields in records]

    def check_report(self, expected):
        """The report, saved and shown, is expected; the table's blocked records are its list."""
        self.assertEqual(self.saved_report(), expected)
        self.assertEqual(self.report_text(), shown_report(expected))
        blocked = [fields for rule, fields in self.table() if rule != 0]
        self.assertEqual(blocked, [[shown(f) for f in fields] for fields in blocked_list(expected)])

    def test_every_case(self):
        """Each case opened once, from disk through the file inputs, with every check of it: its
        report saved and shown, the table's blocked records its list, each row's marks as the
        model has them, and the page's link, which Python reads as the inputs. Then a link that
        Python makes of the inputs, opened over http, gives the same report and inputs, byte for
        byte."""
        for case in sorted(CASES_DIR.iterdir()):
            with self.subTest(case=case.name):
                inputs = case_inputs(case)
                expected = case.joinpath("expected.txt").read_bytes()
                self.open_page()
                self.choose_case(case)
                self.check_report(expected)
                self.assertEqual(self.rows(), verdicts(*inputs))
                if inputs == (b"", b""):
                    self.assertEqual(self.fragment(), "")
                else:
                    self.assertEqual(case_of_link(self.fragment()), inputs + (b"",))
                self.reopen(f"{self.http_url}#{case_link(*inputs)}")
                self.wait_for_report(0)
                self.check_report(expected)
                self.assertEqual(self.saved_inputs(), inputs)

    def test_the_scalar_core_gives_the_same_reports(self):
        # Where the engine takes WebAssembly SIMD, the page runs the core built for it; where it
        # does not, the scalar one, which must give every case's report too.
        self.open_page()
        self.assertEqual(self.js("return document.body.dataset.core"), "simd")
        for case in ("worked_example", "binary_noise", "nul_and_high_bytes", "full_tables"):
            with self.subTest(case=case):
                self.open_page(self.file_url + "?scalar")
                self.choose_case(CASES_DIR / case)
                self.check_report(CASES_DIR.joinpath(case, "expected.txt").read_bytes())
                self.assertEqual(self.js("return document.body.dataset.core"), "scalar")

    def test_a_token_ends_at_its_white_space_or_nul_wherever_it_stands_in_either_core(self):
        # Each side of the places where a core's scan of a token changes its step (16, 32 and 64
        # bytes), each white-space byte ending a token there, and a NUL ending its text: the input
        # section holds each token's text as the model reads it.
        lengths = (0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200)
        data = b"".join(b"t%d" % n + b"a" * n + (b"\0" + b"z" * n if k % 2 else b"") + end
                        for n in lengths for k, end in enumerate(b" \t\n\v\f\r"[i:i + 1]
                                                                 for i in range(6)))
        packets = pathlib.Path(self.scratch.name, "token_ends.txt")
        packets.write_bytes(data)
        heading = b"Reading INPUT FILE c:\\kivinput.txt"
        expected = b"".join(b"\t" + field + b"\n" for field in tokens(data, 200) if field)
        for url, core in ((self.file_url, "simd"), (self.file_url + "?scalar", "scalar")):
            with self.subTest(core=core):
                self.open_page(url)
                self.put_config("x x x x x x\n" * 3)
                self.choose("packets-file", packets)
                self.assertEqual(self.js("return document.body.dataset.core"), core)
                section = self.saved_report().split(heading + b"\n" + b"=" * len(heading) +
                                                    b"\n\n")[1]
                self.assertEqual(section.split(b"\n\n" + BLOCKED_HEADING)[0], expected)

    def test_a_long_field_that_the_report_shows_twice_is_saved_byte_for_byte(self):
        # Fields of hundreds of KiB, which the report gives as the inputs' own bytes: a packet
        # field first in its file, blocked, so that the report shows it in its input section and
        # in its blocked list; and after a byte-order mark, a long rule field and a packet field
        # after another, cut by a NUL.
        field = bytes(range(33, 127)) * (300 * 1024 // 94)
        rule = field[::-1]
        every = b"* * * * * *\n"
        cases = [
            (every * 3, field + b" 2 3 4 5 6\n", [b"*"] * 18,
             [field, b"2", b"3", b"4", b"5", b"6"]),
            (b"\xef\xbb\xbf* * * * * " + rule + b"\n" + every * 2,
             b"\xef\xbb\xbfx " + field[:200 * 1024] + b"\0cut 3 4 5 6",
             [b"*"] * 5 + [rule] + [b"*"] * 12, [b"x", field[:200 * 1024], b"3", b"4", b"5", b"6"]),
        ]

        def heading(text):
            return text + b"\n" + b"=" * len(text) + b"\n\n"

        self.open_page()
        for n, (config_bytes, packet_bytes, rule_fields, record) in enumerate(cases):
            with self.subTest(case=n):
                config = pathlib.Path(self.scratch.name, f"long_rules_{n}.txt")
                config.write_bytes(config_bytes)
                packets = pathlib.Path(self.scratch.name, f"long_field_{n}.txt")
                packets.write_bytes(packet_bytes)
                expected = (heading(b"Reading CONFIGURATION FILE c:\\kivconfg.txt") +
                            b"".join(b"\t" + f + b"\n" for f in rule_fields) + b"\n\n" +
                            heading(b"Reading INPUT FILE c:\\kivinput.txt") +
                            b"".join(b"\t" + f + b"\n" for f in record) + b"\n\n" +
                            BLOCKED_HEADING + b"=" * 74 + b"\n\n" +
                            b"".join(b"\t" + f for f in record) + b"\n")
                self.choose("config-file", config)
                self.choose("packets-file", packets)
                self.assertEqual(self.saved_report(), expected)

    def test_rules_that_block_the_worked_example(self):
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        self.assertEqual([rule for rule, _ in self.table()], [1, 0, 2, 3])
        marks = self.js("return Array.from(document.querySelectorAll("
                        "'#records tbody td:nth-of-type(2)'), (cell) => cell.textContent)")
        self.assertEqual(marks, ["rule 1 A1 B* * 80 * X ", "not blocked", "rule 2 C * * * * * ",
                                 "rule 3 D D D D D D "])
        self.assertEqual(self.status(), "Report ready: 3 of 4 packet records blocked.")

    def rows(self):
        """Each row of the records' table as its marks: data-blocked-by, data-rule-1 to 3."""
        return self.js("""
            return Array.from(document.querySelectorAll('#records tbody tr'), (row) =>
              ['blocked-by', 'rule-1', 'rule-2', 'rule-3'].map((n) => row.getAttribute('data-' + n)))""")

    def test_why_the_worked_example_is_told_field_by_field(self):
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        why = self.js("return Array.from(document.querySelectorAll('#records tbody td.why'), "
                      "(cell) => Array.from(cell.children, (line) => line.textContent))")
        self.assertEqual(why[0], ["rule 1 blocks it and decides", "rule 2: field 1 differs, C "
                                  "against A1", "rule 3: field 1 differs, D against A1"])
        self.assertEqual(why[1][0], "rule 1: field 1 differs, A1 against A2")
        self.assertEqual(why[3], ["rule 1: field 1 differs, A1 against D",
                                  "rule 2: field 1 differs, C against D",
                                  "rule 3 blocks it and decides"])

    def test_rules_that_never_decide_are_warned_of(self):
        empty = "Rule {} is empty, so it blocks every packet: the configuration gives {} rule " \
                "fields, and rule {} would be fields {} to {}."
        shadowed = "Rule {} never decides: rule {} comes first and blocks every packet that " \
                   "rule {} would block."
        cases = [
            (b"A1 B* * 80 * X  C * * * * *  D D D D D D", []),
            (b"TCP 10.0.0.* * * * *  TCP 10.0.0.7 80 * * *  UDP * * * * *",
             [shadowed.format(2, 1, 2)]),
            (b"TCP 10.0.0.7 80 * * *  TCP 10.0.0.* * * * *  UDP * * * * *", []),
            (b"a b c d e f  a b c d e f  g h i j k l", [shadowed.format(2, 1, 2)]),
            (b"1*5 * * * * *  19 x y z w v  1 * * * * *",
             [shadowed.format(2, 1, 2), shadowed.format(3, 1, 3)]),
            # A configuration that does not hold 18 tokens is said first, as the checker says it.
            (b"a b c d e f  g h i j k l", ["The configuration holds 12 tokens: rule 3 is empty.",
                                           empty.format(3, "only 12 of the 18", 3, 13, 18)]),
            (b"a b c d e f  g h i j k l  m n o",
             ["The configuration holds 15 tokens: rule 3 has 3 fields, its fourth is empty."]),
            (b"a", ["The configuration holds 1 token: rule 1 has 1 field, its second is empty, "
                    "and rules 2 and 3 are empty.",
                    empty.format(2, "only 1 of the 18", 2, 7, 12),
                    empty.format(3, "only 1 of the 18", 3, 13, 18), shadowed.format(3, 2, 3)]),
            (b"A1 B* * 80 * X  C * * * * *  D D D D D D  E",
             ["The configuration holds 19 tokens: the 19th and later are not read."]),
            (b"a b c d e f  \0x \0x \0x \0x \0x \0x  g h i j k l",
             ["Rule 2 is empty, so it blocks every packet: each of its fields holds nothing "
              "before a NUL byte.", shadowed.format(3, 2, 3)]),
        ]
        config = pathlib.Path(self.scratch.name, "kivconfg.txt")
        for text, expected in cases:
            with self.subTest(config=text):
                config.write_bytes(text)
                self.open_page()
                self.choose("config-file", config)
                warnings = self.js("return Array.from(document.querySelectorAll('#warnings li'),"
                                   " (item) => item.textContent)")
                self.assertEqual(warnings, expected)
                self.assertEqual(self.js("return document.getElementById('warnings-section')"
                                         ".hidden"), not expected)

    def test_text_areas_by_keyboard_alone_from_a_web_server(self):
        case = CASES_DIR / "worked_example"
        self.open_page(self.http_url)

        def tab_to(element_id):
            for _ in range(12):
                self.browser.keys(browsers.TAB)
                if self.js("return document.activeElement.id") == element_id:
                    return
            self.fail(f"Tab never reaches #{element_id}")

        for box, name in (("config", "kivconfg.txt"), ("packets", "kivinput.txt")):
            tab_to(box)
            runs = self.runs()
            self.browser.keys(case.joinpath(name).read_text())
            self.wait_for_report(runs)
        expected = case.joinpath("expected.txt").read_bytes()
        self.assertEqual(self.report_text(), expected.decode())

        def press_enter():
            self.browser.keys(browsers.ENTER)
            if not self.browser.enter_presses_buttons:
                self.js("document.activeElement.click()")

        tab_to("copy")
        press_enter()
        self.wait_until(lambda: self.status() == "The report is copied.", "the copy")
        self.assertEqual(self.js("return test_hooks.copied"), expected.decode())

        tab_to("save")
        press_enter()
        self.assertEqual(self.saved(), expected)

    def test_text_typed_after_a_file_replaces_it(self):
        case = CASES_DIR / "worked_example"
        self.open_page()
        self.choose("config-file", case / "kivconfg.txt")
        runs = self.runs()
        self.js("const box = document.getElementById('config'); box.focus(); box.select()")
        self.browser.keys("Z Z Z Z Z Z")
        self.wait_for_report(runs)
        self.assertIn("\n\tZ\n\tZ\n", self.report_text())
        self.assertIn("The text above is the configuration.",
                      self.js("return document.getElementById('config-source').textContent"))

    def test_a_file_that_is_not_text_is_not_shown_as_text(self):
        case = CASES_DIR / "binary_noise"
        self.open_page()
        self.choose_case(case)
        self.assertEqual(self.js("return document.getElementById('packets').value"), "")
        self.assertIn("it is not UTF-8 text, so it is not shown above",
                      self.js("return document.getElementById('packets-source').textContent"))
        self.assertGreater(self.js("return document.querySelectorAll('#report .byte').length"), 0)
        self.check_report(case.joinpath("expected.txt").read_bytes())

    def test_the_example_is_the_one_of_the_examples_folder(self):
        examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
        self.open_page()
        self.click_for_report("example")
        for box, name in (("config", "kivconfg.txt"), ("packets", "kivinput.txt")):
            self.assertEqual(self.js("return document.getElementById(args[0]).value", box),
                             examples.joinpath(name).read_text())
        self.check_report(examples.joinpath("report.txt").read_bytes())

    def test_the_inputs_are_saved_byte_for_byte(self):
        case = CASES_DIR / "nul_and_high_bytes"
        self.open_page()
        self.choose_case(case)
        self.assertEqual(self.saved_inputs(), case_inputs(case))
        runs = self.runs()
        self.type_into("config", "r\u00e9gle * *\n")
        self.wait_for_report(runs)
        self.js("document.getElementById('save-config').click()")
        self.assertEqual(self.saved("kivconfg.txt"), "r\u00e9gle * *\n".encode())

    def fragment(self):
        return self.js("return location.hash.slice(1)")

    def reopen(self, url):
        """Opens url afresh, as a link opened in a new tab is."""
        self.browser.open("about:blank")
        self.browser.open(url)

    def saved_inputs(self):
        inputs = []
        for button, name in (("save-config", "kivconfg.txt"), ("save-packets", "kivinput.txt")):
            self.js("document.getElementById(args[0]).click()", button)
            inputs.append(self.saved(name))
        return tuple(inputs)

    def test_a_link_that_cannot_be_opened_is_said_plainly_and_changes_nothing_kept(self):
        good = case_link(*case_inputs(CASES_DIR / "worked_example"))
        bad = {
            "not base64url": "v1.!!!!",
            "not DEFLATE": "v1.AAAA",
            "a later version": "v4." + good[3:],
            "cut short": good[:len(good) // 2],
            "a part given twice": packed("v3", tagged([(1, b"a"), (2, b"b"), (1, b"c")])),
            "a part longer than the rest": packed("v3", tagged([(1, b"a")])[:-1]),
            "a part's length cut short": packed("v3", tagged([(1, b"a")]) + b"\x02\x00"),
            "too large once unpacked": case_link(b"", bytes(INPUT_LIMIT + (1 << 20))),
        }
        kept = good
        for what, fragment in bad.items():
            with self.subTest(link=what):
                self.open_page(self.http_url + "?keep")
                self.keep(kept)
                self.reopen(f"{self.http_url}?keep#{fragment}")
                self.wait_until(lambda: self.state() == "error", "the refusal")
                self.assertTrue(self.status().startswith("This link could not be opened: it is "
                                                         "damaged or cut short"), self.status())
                self.assertEqual(self.kept(),
                                 kept)
                # The page stays usable: what is typed gets its report.
                self.type_into("packets", "x")
                self.wait_until(lambda: self.runs() > 0, "a report")
                self.assertEqual(self.state(), "ready", self.status())

    def test_work_is_kept_until_cleared_and_a_link_wins_over_it(self):
        worked, short = CASES_DIR / "worked_example", CASES_DIR / "short_config"
        self.open_page(self.http_url + "?keep")
        self.choose_case(worked)
        self.assertEqual(case_of_link(self.kept()), case_inputs(worked) + (b"",))
        self.reopen(self.http_url + "?keep")
        self.wait_for_report(0)
        self.check_report(worked.joinpath("expected.txt").read_bytes())
        self.assertEqual(self.saved_inputs(), case_inputs(worked))

        self.reopen(f"{self.http_url}?keep#{case_link(*case_inputs(short))}")
        self.wait_for_report(0)
        self.check_report(short.joinpath("expected.txt").read_bytes())

        self.click_for_report("clear")
        self.assertEqual(self.js("return [document.getElementById('config').value,"
                                 " document.getElementById('packets').value,"
                                 " localStorage.getItem('packet-filter-case'), location.hash]"),
                         ["", "", None, ""])
        self.reopen(self.http_url + "?keep")
        self.wait_for_report(0)
        self.check_report(CASES_DIR.joinpath("no_files", "expected.txt").read_bytes())

    def test_a_browser_that_refuses_storage_still_makes_reports_and_links(self):
        case = CASES_DIR / "worked_example"
        self.open_page(self.http_url + "?no-storage")
        self.choose_case(case)
        self.check_report(case.joinpath("expected.txt").read_bytes())
        self.assertEqual(case_of_link(self.fragment()), case_inputs(case) + (b"",))

    def test_what_is_typed_while_a_case_opens_is_kept(self):
        kept = case_link(*case_inputs(CASES_DIR / "worked_example"))
        self.open_page(self.http_url + "?keep")
        self.keep(kept)
        self.reopen(self.http_url + "?keep&slow")
        self.type_into("config", "typed")
        self.wait_until(lambda: self.runs() > 0, "a report")
        self.wait_until(lambda: self.js("return document.body && document.body.dataset.opened")
                        == "ignored", "the kept case unpacked, and left unused")
        self.assertEqual(self.js("return [document.getElementById('config').value,"
                                 " document.getElementById('packets').value]"), ["typed", ""])
        self.assertIn("\n\ttyped\n", self.report_text())

    def test_share_copies_the_link_unless_it_cannot_hold_the_inputs(self):
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        self.js("document.getElementById('share').click()")
        self.wait_until(lambda: self.js("return test_hooks.copied"), "the copy")
        copied = self.js("return test_hooks.copied")
        self.assertEqual(copied, self.js("return location.href"))
        self.assertEqual(case_of_link(copied.split("#", 1)[1]),
                         case_inputs(CASES_DIR / "worked_example") + (b"",))

        noise = pathlib.Path(self.scratch.name, "noise.bin")
        noise.write_bytes(random.Random(1).randbytes(100 * 1024))
        self.choose("packets-file", noise)
        self.wait_until(lambda: self.fragment() == "", "the link dropped")
        self.js("document.getElementById('share').click()")
        self.wait_until(lambda: self.state() == "error", "the refusal")
        self.assertIn("too large for a link", self.status())

    def test_a_link_the_clipboard_refused_stands_selected_to_copy_by_hand(self):
        self.open_page(self.http_url + "?no-clipboard")
        self.choose_case(CASES_DIR / "worked_example")
        field = """
            const field = document.getElementById('copy-field');
            return [document.getElementById('copy-fallback').hidden, field.value, document.activeElement === field,
                    field.selectionStart, field.selectionEnd, field.readOnly]"""
        shown = None
        for button in ("share", "share-exercise"):
            with self.subTest(button=button):
                if button == "share":
                    self.js("document.getElementById('share').click()")
                else:
                    self.share_exercise_as_it_is()
                # The field shows this button's link, not the one before.
                self.wait_until(lambda: not self.js(field)[0] and self.js(field)[1] != shown,
                                "the link to copy")
                shown = self.js(field)[1]
                hidden, link, focused, start, end, read_only = self.js(field)
                self.assertEqual([focused, start, end, read_only], [True, 0, len(link), True])
                self.assertIn("did not let the page copy", self.status())
                if button == "share":
                    self.assertEqual(link, self.js("return location.href"))
                else:
                    self.assertEqual(case_of_link(link.split("#", 1)[1], ("config", "mode")),
                                     (b"", b"\1"))
        # Once the inputs change, the link is of the case before, and goes.
        self.put_packets("x")
        self.assertTrue(self.js(field)[0])

    def test_leaving_the_page_while_its_link_is_made_leaves_the_address_alone(self):
        # Once the page is being left (pagehide, or beforeunload as a navigation begins), the
        # link it was making changes its address no more: Firefox drops a navigation under way
        # when the address changes. Shown again (pageshow), it links its case as before.
        self.open_page(self.http_url + "?slow-pack")
        before = self.js("return location.href")
        for leaving in ("pagehide", "beforeunload"):
            with self.subTest(leaving=leaving):
                self.type_into("packets", f"{leaving} b c d e f\n")
                self.wait_until(lambda: self.js("return document.body.dataset.case") == "making",
                                "a link being made")
                self.js("dispatchEvent(new Event(args[0]))", leaving)
                self.wait_until(self.linked, "the link made")
                self.assertEqual(self.js("return location.href"), before)
                self.js("dispatchEvent(new Event('pageshow'))")
        self.type_into("packets", "shown b c d e f\n")
        self.wait_until(lambda: self.linked() and self.js("return location.href") != before,
                        "the address linked again")
        # A reload while a link is being made is not dropped.
        self.js("window.left_behind = true")
        self.type_into("packets", "again b c d e f\n")
        self.js("location.reload()")
        self.wait_until(lambda: self.js("return window.left_behind === undefined"), "the reload")

    def test_input_over_the_limit_is_refused_with_the_limit(self):
        huge = pathlib.Path(self.scratch.name, "huge.txt")
        with huge.open("wb") as file:
            file.truncate(INPUT_LIMIT + 1)
        self.open_page()
        self.browser.set_file("packets-file", huge)
        self.wait_until(lambda: self.state() == "error", "the refusal")
        self.assertIn("too large for this page", self.status())
        self.assertIn("at most 256.0 MiB", self.status())
        self.assertEqual(self.report_text(), "")
        self.assertTrue(self.js("return document.getElementById('save').disabled && "
                                "document.getElementById('copy').disabled"))

    def test_inputs_over_the_limit_together_get_no_link_and_are_not_kept(self):
        half = pathlib.Path(self.scratch.name, "half.txt")
        with half.open("wb") as file:
            file.truncate(INPUT_LIMIT // 2 + 1)
        self.open_page(self.http_url + "?keep")
        self.choose("config-file", half)
        self.assertIsNotNone(self.kept())
        self.browser.set_file("packets-file", half)
        self.wait_until(lambda: self.state() == "error" and self.linked(), "the refusal")
        self.assertIn("too large for this page", self.status())
        self.assertEqual([self.kept(), self.fragment()], [None, ""])

    def test_a_browser_that_refuses_the_worker_is_told_what_to_do(self):
        self.browser.open(self.file_url + "?refuse-worker")
        self.wait_until(lambda: self.state() == "error", "the refusal")
        self.assertEqual(self.status(), "This browser does not let the page start the worker that "
                         "makes the report. Open the page from a web server instead of from disk, "
                         "or in another browser.")

    def test_a_browser_that_lacks_a_feature_is_told_so_and_nothing_runs(self):
        for lacking, what in (("CompressionStream", "raw DEFLATE streams (CompressionStream)"),
                              ("WebAssembly", "WebAssembly")):
            with self.subTest(lacking=lacking):
                self.browser.open(f"{self.file_url}?lacking={lacking}")
                self.wait_until(lambda: self.state() == "unsupported", "the missing feature")
                self.assertEqual(self.status(), f"This browser is too old for this page: it lacks "
                                 f"{what}. The page runs in Chrome, Edge or another Chromium "
                                 "browser from version 103, in Firefox from version 113, and in "
                                 "Safari from version 16.4. The console program, packet-filter, "
                                 "needs no browser at all.")
                disabled = self.js("return Array.from(document.querySelectorAll("
                                   "'button, textarea, input, select'), (c) => c.disabled)")
                self.assertEqual(disabled, [True] * len(disabled))
                self.assertGreater(len(disabled), 10)
                self.assertEqual(self.runs(), 0)

    # Expectations: what each record should get, checked on every edit.

    def expects(self):
        """Each row of the records' table as (data-expect, data-expect-result)."""
        return [tuple(row) for row in self.js("""
            return Array.from(document.querySelectorAll('#records tbody tr'), (row) =>
              [row.dataset.expect, row.dataset.expectResult])""")]

    def expect(self, row, word):
        """Chooses word in the select of row number row (from 1), as the user does."""
        self.js("const select = document.querySelectorAll('#records tbody select')[args[0] - 1];"
                " select.value = args[1]; select.dispatchEvent(new Event('change'))", row, word)

    def summary(self):
        return self.js("return document.getElementById('expect-summary').textContent")

    def missing(self):
        """The expectations of records that are not in the packet input, as (data-expect,
        data-expect-result, text) each."""
        return [tuple(item) for item in self.js("""
            return Array.from(document.querySelectorAll('#expect-missing li'), (item) =>
              [item.dataset.expect, item.dataset.expectResult, item.textContent])""")]

    def put_packets(self, text):
        runs = self.runs()
        self.type_into("packets", text)
        self.wait_for_report(runs)

    def put_config(self, text):
        runs = self.runs()
        self.type_into("config", text)
        self.wait_for_report(runs)

    def test_why_an_expectation_fails_is_said_as_the_checker_says_it(self):
        # The table of failure_cases.py, which check_program.py runs through the checker: in the
        # records' rows, and as expectations of records that are not in the packet input.
        words = [f"fails: {words}" for _, _, words in failure_cases.CASES]
        self.open_page()
        self.put_config(failure_cases.CONFIG.decode())
        self.put_packets(failure_cases.packet_input().decode())
        path = pathlib.Path(self.scratch.name, "failing.txt")
        path.write_bytes(failure_cases.expectations_file())
        self.assertEqual(self.open_expectations(path), f"{len(words)} expectations taken from "
                         "the file failing.txt.")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll("
                                 "'#records tbody .result'), (result) => result.textContent)"),
                         words)
        self.put_packets("")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll("
                                 "'#expect-missing .fails'), (result) => result.textContent)"),
                         words)

    def test_the_page_leaves_only_its_own_names_in_the_global_scope(self):
        # The names of what the page loaded, against those of a page that loads nothing, less the
        # test's hooks and what the browser's driver adds: the solver's factory once loaded, and
        # none of the names that the page's scripts once left there.
        self.open_page()
        self.put_packets("a b c d e f")
        self.expect(1, "passes")
        self.proposal()
        # Names that the scripts once declared, looked for by typeof, as the page's content
        # security policy refuses eval.
        lexical = ("by_id", "run", "say", "differs", "mebibytes", "start_task", "expect_state",
                   "report_view", "CASE_KEPT", "INPUT_LIMIT")
        names = self.js("""
            const blank = document.createElement('iframe');
            document.body.append(blank);
            const own = new Set(Object.getOwnPropertyNames(blank.contentWindow));
            blank.remove();
            const declared = [%s];
            return [...Object.getOwnPropertyNames(window).filter((name) => !own.has(name)),
                    ...declared.filter((name) => name)].sort()""" % ", ".join(
            f"typeof {name} === 'undefined' ? '' : '{name}'" for name in lexical))
        self.assertEqual([name for name in names if name not in ("test_hooks", "ret_nodes")],
                         ["packet_filter_solver_source"])

    def test_expectations_are_checked_on_every_edit_of_the_rules(self):
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        self.assertEqual(self.expects(), [("", "")] * 4)
        self.assertEqual(self.summary(),
                         "No expectations yet: choose what a record should get in its row.")
        self.js("document.getElementById('copy-verdicts').click()")
        self.assertEqual(self.expects(), [("blocked-by-1", "holds"), ("passes", "holds"),
                                          ("blocked-by-2", "holds"), ("blocked-by-3", "holds")])
        self.assertEqual(self.summary(), "All 4 expectations hold.")
        # Rule 2 no longer blocks record 3, and rule 1 now blocks record 2: the edit shows as the
        # two rows that it turns to "fails", each saying why.
        self.put_config("A B* * 80 * X  E * * * * *  D D D D D D")
        self.assertEqual([result for _, result in self.expects()],
                         ["holds", "fails", "fails", "holds"])
        self.assertEqual(self.summary(), "2 of 4 expectations hold; 2 fail.")
        why = self.js("return Array.from(document.querySelectorAll('#records tbody td.expect "
                      ".result'), (cell) => cell.textContent)")
        self.assertEqual(why, ["holds", "fails: rule 1 blocks it and decides",
                               "fails: rule 2: field 1 differs, E against C", "holds"])
        self.js("document.getElementById('only-failures').click()")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#records tbody "
                                 "tr'), (row) => row.hidden)"), [True, False, False, True])
        # Each verdict, and none, as chosen in a row; "blocked" fails only where no rule blocks.
        self.js("document.getElementById('only-failures').click()")
        for word, result, shown_why in (
                ("", "", ""), ("blocked", "fails", "fails: no rule blocks it: rule 1: field 1 "
                               "differs, A against C; rule 2: field 1 differs, E against C; "
                               "rule 3: field 1 differs, D against C"),
                ("passes", "holds", "holds"),
                ("blocked-by-3", "fails", "fails: rule 3: field 1 differs, D against C")):
            with self.subTest(word=word):
                self.expect(3, word)
                self.assertEqual(self.expects()[2], (word, result))
                self.assertEqual(self.js("return document.querySelectorAll('#records tbody "
                                         "td.expect .result')[2].textContent"), shown_why)

    def test_an_expectation_belongs_to_its_record_wherever_it_is(self):
        self.open_page()
        self.put_config("a * * * * *  b * * * * *  c * * * * *")
        self.put_packets("a1 2 3 4 5 6\nb1 2 3 4 5 6")
        self.expect(2, "blocked-by-2")
        # A record before it, and one the same as it, which shares its expectation.
        self.put_packets("c1 2 3 4 5 6\na1 2 3 4 5 6\nb1 2 3 4 5 6\nb1 2 3 4 5 6")
        self.assertEqual(self.expects(), [("", ""), ("", ""), ("blocked-by-2", "holds"),
                                          ("blocked-by-2", "holds")])
        self.assertEqual(self.summary(), "The expectation holds.")
        # Gone from the packet input, it is kept and still checked against the rules.
        self.put_packets("a1 2 3 4 5 6")
        self.assertEqual(self.expects(), [("", "")])
        self.assertEqual(self.missing(), [("blocked-by-2", "holds",
                                           "blocked-by-2: b1 2 3 4 5 6  holds Drop")])
        self.put_config("a * * * * *  x * * * * *  b * * * * *")
        self.assertEqual(self.missing()[0][:2], ("blocked-by-2", "fails"))
        self.assertEqual(self.summary(), "0 of 1 expectations hold; 1 fails.")
        self.put_packets("b1 2 3 4 5 6")
        self.assertEqual(self.expects(), [("blocked-by-2", "fails")])
        self.put_packets("")
        self.js("document.querySelector('#expect-missing button').click()")
        self.assertEqual(self.missing(), [])
        self.assertTrue(self.js("return document.getElementById('expect-missing-section').hidden"))
        self.assertEqual(self.summary(),
                         "No expectations yet: choose what a record should get in its row.")
        # A record longer than the page keys (1 MiB) can be given none; the others still can.
        long_record = pathlib.Path(self.scratch.name, "long_record.txt")
        long_record.write_bytes(b"a" * (1 << 20) + b" 2 3 4 5 6\nb1 2 3 4 5 6\n")
        self.choose("packets-file", long_record)
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#records tbody "
                                 "select'), (select) => select.disabled)"), [True, False])
        self.expect(2, "passes")
        self.assertEqual(self.expects(), [("", ""), ("passes", "fails")])

    def open_expectations(self, path):
        """Opens the expectations file path and waits for the report that checks it."""
        self.choose("expect-file", path)
        return self.js("const note = document.getElementById('expect-note');"
                       " return note.hidden ? '' : note.textContent")

    def test_a_token_ends_its_text_at_a_nul_wherever_the_nul_stands(self):
        # Each side of the places where the SIMD core's search for a byte changes its step (16
        # and 64 bytes), in a field's text and in a comment line, which the reader passes over
        # to its line feed: each field is read up to its NUL, and every line after a comment is
        # read; saved, the file is as it was.
        self.open_page()
        lengths = (0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200)
        lines = [b"#" * n + b"\npasses %d%s\0tail" % (n, b"a" * n) for n in lengths]
        path = pathlib.Path(self.scratch.name, "nul_at_each_place.txt")
        path.write_bytes(b"\n".join(lines) + b"\n")
        self.assertEqual(self.open_expectations(path),
                         f"{len(lengths)} expectations taken from the file nul_at_each_place.txt.")
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#expect-missing "
                                 ".fields'), (fields) => fields.firstChild.textContent)"),
                         [field if len(field) <= 120 else f"{field[:120]}\u2026 ({len(field)} bytes)"
                          for field in ("%d%s" % (n, "a" * n) for n in lengths)])
        self.js("document.getElementById('save-expect').click()")
        self.assertEqual(self.saved("expectations.txt"), path.read_bytes())

    def test_the_expectations_file_saves_and_opens_byte_for_byte(self):
        self.open_page()
        # Bytes that are not text, an empty field (a NUL), and a record of one field alone.
        packets = pathlib.Path(self.scratch.name, "expected_packets.txt")
        packets.write_bytes(b"\xfeA \0 3\0x 4 5 6\nq 2 3 4 5 6\nz \0 \0 \0 \0 \0\n")
        self.choose("packets-file", packets)
        for row, word in ((1, "passes"), (2, "blocked"), (3, "blocked-by-1")):
            self.expect(row, word)
        expected = b"passes \xfeA \0 3 4 5 6\nblocked q 2 3 4 5 6\nblocked-by-1 z\n"
        self.js("document.getElementById('save-expect').click()")
        saved = pathlib.Path(self.scratch.name, "expectations.txt")
        saved.write_bytes(self.saved("expectations.txt"))
        self.assertEqual(saved.read_bytes(), expected)

        self.click_for_report("clear")
        self.choose("packets-file", packets)
        self.assertEqual(self.expects(), [("", "")] * 3)
        self.assertEqual(self.open_expectations(saved), "3 expectations taken from the file "
                         "expectations.txt.")
        taken = [("passes", "fails"), ("blocked", "holds"), ("blocked-by-1", "holds")]
        self.assertEqual(self.expects(), taken)

        refused = "The expectations were not taken from the file {}: {}. The page's " \
                  "expectations are as they were."
        for name, data, why in (
                ("not_a_verdict.txt", b"passes q\n# a comment\n\nblockd q\n",
                 'line 4: "blockd" is not a verdict: passes, blocked, blocked-by-1, blocked-by-2 '
                 'or blocked-by-3'),
                ("seven_fields.txt", b"blocked 1 2 3 4 5 6 7\n",
                 "line 1: more than 6 fields after the verdict")):
            with self.subTest(file=name):
                bad = pathlib.Path(self.scratch.name, name)
                bad.write_bytes(data)
                self.assertEqual(self.open_expectations(bad), refused.format(name, why))
                self.assertEqual(self.expects(), taken)

    def test_an_expectations_file_keeps_its_lines_and_undo_brings_back_what_replaced_them(self):
        # Comments, a blank line, CR LF, two lines for one record, and no line feed at the end:
        # saved unchanged, the same bytes; a changed expectation changes its own line, a new one
        # comes at the end.
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        lines = [b"# the worked example\r\n", b"blocked A1 B7 9 800 Q X\r\n",
                 b"blocked-by-1 A1 B7 9 800 Q X\n", b"\n", b"passes A2 B7 9 80 Q X\n",
                 b"blocked-by-3 D D D"]
        path = pathlib.Path(self.scratch.name, "commented.txt")
        path.write_bytes(b"".join(lines))
        self.assertEqual(self.open_expectations(path),
                         "4 expectations taken from the file commented.txt.")
        self.assertEqual(self.expects(), [("blocked", "holds"), ("passes", "holds"), ("", ""),
                                          ("blocked-by-3", "holds")])
        # The comment line directly above an expectation names it, in its row as the checker
        # shows it, and is kept with its line.
        self.assertEqual(self.js("return document.querySelector('#records tbody .result')"
                                 ".textContent"),
                         "blocked (the worked example): holdsblocked-by-1: holds")
        self.put_packets("")
        self.assertEqual(self.missing()[0][2],
                         "blocked: A1 B7 9 800 Q X  (the worked example) holds Drop")
        self.put_packets((CASES_DIR / "worked_example" / "kivinput.txt").read_text())
        self.assertEqual([self.summary(), self.js("return [document.getElementById('expect-count')"
                                                  ".textContent, document.getElementById("
                                                  "'expect-summary').dataset.allHold]")],
                         ["All 4 expectations hold.", ["All 4 expectations hold.", "true"]])

        def saved():
            self.js("document.getElementById('save-expect').click()")
            return self.saved("expectations.txt")

        self.assertEqual(saved(), path.read_bytes())
        self.expect(2, "blocked")
        self.expect(3, "blocked-by-2")
        lines[4] = b"blocked A2 B7 9 80 Q X\n"
        changed = b"".join(lines) + b"\nblocked-by-2 C 1 2 3 4 5\n"
        self.assertEqual(saved(), changed)
        self.assertEqual(self.js("return document.getElementById('expect-note').hidden"), True)
        self.assertEqual(self.summary(), "4 of 5 expectations hold; 1 fails.")
        # Expectations replaced by a file, or by what each record gets, come back with Undo.
        empty = pathlib.Path(self.scratch.name, "empty.txt")
        empty.write_bytes(b"")
        self.assertEqual(self.open_expectations(empty),
                         "0 expectations taken from the file empty.txt.")
        self.js("document.getElementById('copy-verdicts').click()")
        self.assertEqual(self.summary(), "All 4 expectations hold.")
        for n, before in enumerate((b"", changed, b"")):
            with self.subTest(undo=n):
                self.click_for_report("undo-expect")
                self.assertEqual(saved(), before)
                if n == 1:
                    self.assertEqual(self.expects(), [("blocked", "holds"), ("blocked", "fails"),
                                                      ("blocked-by-2", "holds"),
                                                      ("blocked-by-3", "holds")])
        self.assertTrue(self.js("return document.getElementById('undo-expect').disabled"))

    def test_the_link_and_the_kept_case_carry_the_expectations(self):
        case = CASES_DIR / "worked_example"
        inputs = case_inputs(case)
        self.open_page(self.http_url)
        self.choose_case(case)
        self.js("document.getElementById('copy-verdicts').click()")
        self.expect(2, "blocked")
        expect = (b"blocked-by-1 A1 B7 9 800 Q X\nblocked A2 B7 9 80 Q X\n"
                  b"blocked-by-2 C 1 2 3 4 5\nblocked-by-3 D D D\n")
        self.wait_until(self.linked, "the link")
        self.assertEqual(case_of_link(self.fragment()), inputs + (expect,))
        self.assertEqual(self.kept(), self.fragment())
        self.reopen(self.http_url + "?keep")
        self.wait_for_report(0)
        self.assertEqual([word for word, _ in self.expects()],
                         ["blocked-by-1", "blocked", "blocked-by-2", "blocked-by-3"])

        # An exercise: packets and expectations, no configuration, whose empty rule 1 blocks
        # every record.
        self.reopen(f"{self.http_url}#{case_link(b'', inputs[1], expect)}")
        self.wait_for_report(0)
        self.assertEqual(self.expects(), [("blocked-by-1", "holds"), ("blocked", "holds"),
                                          ("blocked-by-2", "fails"), ("blocked-by-3", "fails")])
        self.assertEqual(self.summary(), "2 of 4 expectations hold; 2 fail.")
        self.put_config("A1 * * * * *  A2 * * * * *  C * * * * *")
        self.assertEqual(self.summary(), "2 of 4 expectations hold; 2 fail.")

        # A link of version 1 opens as it did, with no expectations.
        self.reopen(f"{self.http_url}#{case_link(*inputs, version='v1')}")
        self.wait_for_report(0)
        self.assertEqual(self.expects(), [("", "")] * 4)
        self.assertEqual(self.saved_inputs(), inputs)

        # A link of version 2 opens as it did; a part of a tag that the page does not know, as a
        # later page may add, is skipped.
        unknown = tagged([(9, b"later"), (PARTS["config"], inputs[0]),
                          (PARTS["packets"], inputs[1]), (200, b""), (PARTS["expect"], expect)])
        for fragment in (case_link(*inputs, expect, version="v2"), packed("v3", unknown)):
            with self.subTest(link=fragment[:2]):
                self.reopen(f"{self.http_url}#{fragment}")
                self.wait_for_report(0)
                self.assertEqual(self.expects(), [("blocked-by-1", "holds"), ("blocked", "fails"),
                                                  ("blocked-by-2", "holds"),
                                                  ("blocked-by-3", "holds")])
                self.assertEqual(self.saved_inputs(), inputs)

        self.reopen(f"{self.http_url}?keep#{case_link(*inputs, expect)}")
        self.wait_for_report(0)
        self.click_for_report("clear")
        self.assertEqual([self.kept(), self.fragment(), self.missing()], [None, "", []])

    def proposal(self):
        """The proposal as #proposal shows it: data-changes, the words, #proposal-config's text,
        and the changed fields' marks."""
        self.js("document.getElementById('solve').click()")
        self.wait_until(lambda: self.js("const result = document.getElementById('proposal')"
                                        ".dataset.result; return result && result !== 'working'"),
                        "the proposal")
        return self.js("""
            const proposal = document.getElementById('proposal');
            return [proposal.dataset.changes, document.getElementById('proposal-words').textContent,
                    document.getElementById('proposal-config').textContent,
                    Array.from(document.querySelectorAll('#proposal-config ins'),
                               (mark) => mark.textContent)]""")

    def test_the_fewest_changes_are_proposed_used_and_undone(self):
        case = CASES_DIR / "worked_example"
        self.open_page(self.http_url)
        self.choose_case(case)
        self.js("document.getElementById('copy-verdicts').click()")
        self.expect(2, "blocked-by-1")
        proposed = "A B* * 80 * X\nC * * * * *\nD D D D D D\n"
        self.assertEqual(self.proposal(), [
            "1", "Change 1 rule field, as marked below, and the rules meet every expectation.",
            proposed, ["A"]])
        self.assertEqual(self.js("return document.getElementById('proposal-changes')"
                                 ".textContent"), "rule 1, field 1: A1 becomes A")
        self.js("document.getElementById('apply-proposal').click()")
        self.wait_until(lambda: self.summary() == "All 4 expectations hold.", "the proposal used")
        self.assertEqual(self.js("return document.activeElement.id"), "undo")
        self.assertEqual(self.js("return document.getElementById('config').value"), proposed)
        self.assertEqual(self.proposal()[:3], [
            "0", "The rules meet every expectation already: no field needs to change.", proposed])
        self.click_for_report("undo")
        self.assertEqual(self.saved_inputs(), case_inputs(case))
        self.assertEqual(self.summary(), "3 of 4 expectations hold; 1 fails.")
        self.assertTrue(self.js("return document.getElementById('undo').disabled"))
        # Once the user has changed the configuration, Undo would throw that away: it is off.
        self.js("document.getElementById('solve').click()")
        self.wait_until(lambda: self.js("return !document.getElementById('apply-proposal')"
                                        ".disabled"), "the proposal")
        self.click_for_report("apply-proposal")
        self.assertFalse(self.js("return document.getElementById('undo').disabled"))
        self.put_config("A2 * * * * *")
        self.assertTrue(self.js("return document.getElementById('undo').disabled"))

    def test_no_proposal_where_no_three_rules_meet_the_expectations(self):
        self.open_page()
        self.put_packets("a b c d e f\nab bc c d e f")
        self.expect(1, "passes")
        self.expect(2, "blocked-by-1")
        self.assertEqual(self.proposal()[:2], [
            "none", "No configuration of three rules meets every expectation: rule 1 must block "
            "record 2 (line 2), and any rule that does also blocks record 1 (line 1), which is "
            "expected to pass: each of its fields is a prefix of the same field of record 2 "
            "(line 2)."])
        # Without a configuration to propose, the box of one is not shown.
        self.assertTrue(self.js("return document.getElementById('proposal-config').hidden"))
        # The two records gone from the input, their expectations are still to be met.
        self.put_packets("p 1 1 1 1 1\nx 1 1 1 1 1\ny 1 1 1 1 1\nz 1 1 1 1 1\nw 1 1 1 1 1")
        self.assertEqual(self.proposal()[1], "No configuration of three rules meets every "
                         "expectation: rule 1 must block missing expectation 2 (line 2), and any "
                         "rule that does also blocks missing expectation 1 (line 1), which is "
                         "expected to pass: each of its fields is a prefix of the same field of "
                         "missing expectation 2 (line 2).")
        for _ in range(2):
            self.js("document.querySelector('#expect-missing button').click()")
        # A rule that blocks two of the four blocks the one that passes too.
        self.expect(1, "passes")
        for row in range(2, 6):
            self.expect(row, "blocked")
        self.assertEqual(self.proposal()[:2], [
            "none", "No configuration of three rules meets every expectation: more than three "
            "rules would be needed: no three rules block each of record 2 (line 2), record 3 "
            "(line 3), record 4 (line 4) and record 5 (line 5) without also blocking a record "
            "that they must not."])
        # Opened from a file, each expectation is named by its line in it, comments and blank
        # lines counted, and a line that the checker wrote of the rules too.
        self.put_packets("a b c d e f\nab bc c d e f")
        path = pathlib.Path(self.scratch.name, "lines_apart.txt")
        path.write_bytes(b"# the task\r\n\n# catches: rule 1, field 1\n\n# a name\n"
                         b"passes a b c d e f\n\n\nblocked-by-1 ab bc c d e f")
        self.open_expectations(path)
        self.assertEqual(self.proposal()[1], "No configuration of three rules meets every "
                         "expectation: rule 1 must block record 2 (line 9), and any rule that "
                         "does also blocks record 1 (line 6), which is expected to pass: each of "
                         "its fields is a prefix of the same field of record 2 (line 9).")
        # Dropped, a line goes; a new one follows the last line, which had no line feed.
        self.expect(1, "")
        self.expect(1, "passes")
        self.assertEqual(self.proposal()[1], "No configuration of three rules meets every "
                         "expectation: rule 1 must block record 2 (line 8), and any rule that "
                         "does also blocks record 1 (line 9), which is expected to pass: each of "
                         "its fields is a prefix of the same field of record 2 (line 8).")

    def test_proposals_are_the_fewest_that_an_exhaustive_search_finds(self):
        # Random cases of filter_model's small world, opened as expectations files: the page's
        # proposal has the fewest changes that the model finds by trying every configuration,
        # or none where it finds none, and the configuration it proposes meets them all.
        chance = random.Random(37)
        self.open_page()
        for n in range(8):
            rules = [b"*"] * 18
            for r in range(3):
                for k in VARIED:
                    rules[6 * r + k] = chance.choice(RULE_VALUES) or b"*"
            expectations = []
            for _ in range(chance.randint(2, 6)):
                record = [b""] * 6
                for k in VARIED:
                    record[k] = chance.choice(RECORD_VALUES)
                expectations.append((chance.choice(VERDICTS), record))
            with self.subTest(case=n, rules=rules, expectations=expectations):
                self.put_config(b" ".join(rules).decode())
                path = pathlib.Path(self.scratch.name, f"small_world_{n}.txt")
                path.write_bytes(b"".join(verdict.encode() + b" " + b" ".join(
                    field or b"\0" for field in record) + b"\n"
                    for verdict, record in expectations))
                self.open_expectations(path)
                changes, words, config, _ = self.proposal()
                fewest = fewest_changes(rules, expectations)
                self.assertEqual(changes, "none" if fewest is None else str(fewest), words)
                if fewest is not None:
                    proposed = tokens(config.encode(), 18)
                    for verdict, record in expectations:
                        self.assertTrue(holds(verdict, deciding(proposed, record)))

    # What the rules do to every packet: compared with a second configuration, and the
    # expectations against changes of the rules, as packet-filter-check says them.

    def compared(self):
        """Waits until the page has shown the comparison and the strength of its newest inputs."""
        self.wait_until(lambda: self.js("return document.body.dataset.compare") != "working",
                        "the comparison")
        self.assertEqual(self.js("return document.body.dataset.compare"), "ready",
                         self.js("return document.getElementById('strength').textContent"))

    def lines_of(self, selector, comment):
        """The items of the list selector as the checker writes them: a comment line, as
        comment(verdict, about, fields) words it of the item's data-first or data-verdict, its
        data-second or change, and its record's fields as the page shows them up to the last that
        holds text; then what it expects of the item's record."""
        lines = []
        for first, about, fields in self.js("""
                return Array.from(document.querySelectorAll(args[0]), (item) => [
                  item.dataset.first || item.dataset.verdict, item.dataset.second ||
                  item.querySelector('.change').textContent,
                  Array.from(item.querySelectorAll('.fields code'), (c) => c.textContent)])""",
                                            selector):
            while fields[-1] == "empty":
                fields.pop()
            lines.append(f"# {comment(first, about, fields)}\n{first} " +
                         " ".join("\0" if field == "empty" else field for field in fields) + "\n")
        return "".join(lines)

    def test_two_configurations_are_compared_over_every_packet_as_the_checker_does(self):
        self.open_page(self.http_url)
        self.compared()
        self.assertTrue(self.js("return document.getElementById('comparison').hidden"))
        relations = {"alike": "the configurations decide every packet alike",
                     "first-more": "the first blocks every packet that the second blocks, and more",
                     "second-more": "the second blocks every packet that the first blocks, and more",
                     "same-blocked": "they block the same packets, by other rules",
                     "each-more": "each blocks packets that the other passes"}
        for name, words in relations.items():
            case = CHECK_CASES / f"compare_{name.replace('-', '_')}"
            with self.subTest(case=case.name):
                self.put_config(case.joinpath("first.txt").read_text())
                self.type_into("compare-config", case.joinpath("second.txt").read_text())
                self.compared()
                self.assertEqual(case.joinpath("stderr").read_text(), words + "\n")
                self.assertEqual(self.js("""
                    const comparison = document.getElementById('comparison');
                    return [comparison.dataset.relation,
                            document.getElementById('comparison-words').textContent]"""),
                                 [name, words[0].upper() + words[1:] + "."])
                stdout = case / "stdout"
                # The checker names each line by what each configuration gives its record.
                self.assertEqual(self.lines_of("#comparison li", lambda first, second, fields: (
                    f"first.txt gives {first}, second.txt gives {second}: " +
                    " ".join("(empty)" if field == "empty" else field for field in fields))),
                                 stdout.read_text() if stdout.exists() else "")
        # A second configuration opened from a file, the first's own here, is compared as typed
        # text is.
        self.browser.set_file("compare-file", CHECK_CASES / "compare_each_more" / "first.txt")
        self.compared()
        self.assertEqual(self.js("return document.getElementById('comparison').dataset.relation"),
                         "alike")
        self.type_into("compare-config",
                       (CHECK_CASES / "compare_each_more" / "second.txt").read_text())
        self.compared()
        # Each packet listed, expected to get what the first gives it: every one of them holds,
        # the link carries the second configuration, and it opens with it.
        self.click_for_report("expect-differences")
        self.assertEqual([result for _, result, _ in self.missing()], ["holds"] * 4)
        second = (CHECK_CASES / "compare_each_more" / "second.txt").read_bytes()
        self.assertEqual(case_of_link(self.fragment(), ("compare",)), (second,))
        self.reopen(self.http_url + "?again" + "#" + self.fragment())
        self.wait_for_report(0)
        self.compared()
        self.assertEqual(self.js("return [document.getElementById('compare-config').value, "
                                 "document.getElementById('comparison').dataset.relation]"),
                         [second.decode(), "each-more"])

    def test_the_records_told_apart_are_written_as_the_checker_writes_them(self):
        # The checker's comparisons: the lines that the page writes of the records, expected to
        # get what the first configuration gives them, are the checker's own, byte for byte:
        # its fields up to the last that holds text, an empty one as a NUL.
        self.open_page()
        cases = [case for case in sorted(CHECK_CASES.glob("compare_*"))
                 if case.joinpath("stdout").exists() and case.joinpath("second.txt").exists()]
        self.assertIn(CHECK_CASES / "compare_empty_fields", cases)
        for case in cases:
            with self.subTest(case=case.name):
                self.put_config(case.joinpath("first.txt").read_text())
                self.type_into("compare-config", case.joinpath("second.txt").read_text())
                self.compared()
                self.click_for_report("expect-differences")
                self.js("document.getElementById('save-expect').click()")
                written = case.joinpath("stdout").read_bytes().splitlines(keepends=True)
                self.assertEqual(self.saved("expectations.txt"),
                                 b"".join(line for line in written if not line.startswith(b"#")))
                self.click_for_report("undo-expect")

    def test_the_strength_of_the_expectations_is_said_as_the_checker_says_it(self):
        # The checker's cases, one with two lines for one record, of which one fails; then the
        # records that catch the rest, taken as expectations, catch every change.
        self.open_page()
        for name in ("strength_examples", "strength_all_caught", "strength_nothing",
                     "strength_failing"):
            case = CHECK_CASES / name
            with self.subTest(case=name):
                self.put_config(case.joinpath("kivconfg.txt").read_text())
                self.open_expectations(case / "expected.txt")
                self.compared()
                caught, counted = re.search(r"(\d+) of (\d+) changes",
                                           case.joinpath("stderr").read_text()).groups()
                self.assertEqual(self.js("""
                    const strength = document.getElementById('strength');
                    return [strength.dataset.caught, strength.dataset.counted,
                            strength.textContent.split(/[:;]/)[0]]"""),
                                 [caught, counted, f"{caught} of {counted} changes of the rules are "
                                                   "caught"])
                stdout = case / "stdout"
                self.assertEqual(self.lines_of("#strength-changes li",
                                               lambda _, change, __: f"catches: {change}"),
                                 stdout.read_text() if stdout.exists() else "")
        case = CHECK_CASES / "strength_examples"
        self.put_config(case.joinpath("kivconfg.txt").read_text())
        self.open_expectations(case / "expected.txt")
        self.compared()
        self.click_for_report("catch-the-rest")
        self.compared()
        self.assertEqual(self.js("""
            const strength = document.getElementById('strength');
            return [strength.dataset.caught, strength.dataset.counted,
                    document.getElementById('catch-the-rest').hidden]"""), ["19", "19", True])

    def test_whether_the_expectations_pin_the_rules_is_said_as_the_checker_says_it(self):
        # The checker's cases: the words, the configuration that escapes the expectations with
        # its changed fields, and the record that tells it apart; then the records that pin the
        # rules, taken as expectations, pin them, and Undo brings back the expectations before.
        self.open_page()
        for name, pinned in (("pin_open", "false"), ("pin_pinned", "true"),
                             ("pin_blocked", "blocked"), ("pin_dead_rule", "false")):
            case = CHECK_CASES / name
            with self.subTest(case=name):
                self.put_config(case.joinpath("kivconfg.txt").read_text()
                                if case.joinpath("kivconfg.txt").exists()
                                else case.joinpath("reference.txt").read_text())
                self.open_expectations(case / "expected.txt")
                self.compared()
                stderr = case.joinpath("stderr").read_text().splitlines()
                stderr = [line for line in stderr if " holds " not in line]
                words = stderr[-1].replace("on standard output", "that the button below adds")
                self.assertEqual(self.js("""
                    const pin = document.getElementById('pin');
                    return [pin.dataset.pinned, document.getElementById('pin-words').textContent,
                            document.getElementById('pin-config').textContent,
                            document.getElementById('pin-record').textContent,
                            document.getElementById('pin-the-rest').hidden]"""),
                                 [pinned, words[0].upper() + words[1:] + ".",
                                  "".join(line[2:] + "\n" for line in stderr[1:4])
                                  if pinned != "true" else "",
                                  self.pin_record_words(stderr[4]) if pinned != "true" else "",
                                  case.joinpath("stdout").read_text() == ""])
                changed = self.js("return Array.from(document.querySelectorAll('#pin-config ins'),"
                                  " (mark) => mark.title)")
                self.assertEqual(len(changed), int(self.js(
                    "return document.getElementById('pin').dataset.changes || '0'")))
        case = CHECK_CASES / "pin_open"
        self.put_config(case.joinpath("reference.txt").read_text())
        self.open_expectations(case / "expected.txt")
        self.compared()
        self.click_for_report("pin-the-rest")
        self.compared()
        self.assertEqual(self.js("""
            return [document.getElementById('pin').dataset.pinned,
                    document.getElementById('pin-the-rest').hidden]"""), ["true", True])
        self.click_for_report("undo-expect")
        self.compared()
        self.assertEqual(self.js("return document.getElementById('pin').dataset.pinned"), "false")

    @staticmethod
    def pin_record_words(line):
        """The page's words of the checker's line "  such as FIELDS: D gives X, the rules give
        Y", each field as the page shows it."""
        fields, verdicts = line.strip()[len("such as "):].split(": ")
        shown = " ".join("empty" if field == "(empty)" else field for field in fields.split(" "))
        other, rules = re.match(r"D gives (\S+), the rules give (\S+)", verdicts).groups()
        return f"Such as {shown} \u2014 these rules give {other}, yours give {rules}."

    def test_axe_finds_nothing_in_either_color_scheme(self):
        # What it would flag for review counts too: it has nothing to review. It is not to fetch
        # the page's style sheets itself, which the page's content security policy refuses.
        found = ("const found = await axe.run(document, { preload: false,"
                 " resultTypes: ['violations', 'incomplete'] });"
                 " return [...found.violations, ...found.incomplete].map((rule) => `${rule.id}: "
                 "${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`)")
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                if not self.browser.color_scheme(scheme):
                    if scheme == "dark":
                        self.skipTest(f"{ENGINE}'s automation cannot set the color scheme")
                try:
                    # Each mark of an expectation, the strength's list and a comparison shown.
                    self.open_page()
                    self.choose_case(CASES_DIR / "worked_example")
                    self.js("document.getElementById('copy-verdicts').click()")
                    self.expect(2, "blocked")
                    self.type_into("compare-config", "A * * * * *")
                    self.compared()
                    self.assertEqual(self.js(AXE.read_text() + "\n" + found), [])
                finally:
                    self.browser.color_scheme("light")

    def test_every_control_has_a_label(self):
        self.open_page()
        unnamed = self.js("""
            return Array.from(document.querySelectorAll('textarea, input, button')).filter((c) =>
              !(c.labels && c.labels.length ? c.labels[0].textContent : c.textContent).trim())
              .map((c) => c.id)""")
        self.assertEqual(unnamed, [])

    def test_narrow_and_zoomed_pages_need_no_sideways_scrolling(self):
        # 320 and 400 CSS pixels, and a 1280-pixel window at 200% zoom, which gives the page 640:
        # neither the page nor the records' table scrolls sideways, each record is still a row
        # with its marks, its menu is in the window, and a short address is never broken.
        case = CASES_DIR / "full_tables"
        for width, scale in ((320, 1), (400, 1), (640, 2)):
            with self.subTest(width=width):
                if not self.browser.viewport(width, 800, scale):
                    self.skipTest(f"{ENGINE}'s window is never {width} CSS pixels wide")
                try:
                    self.open_page()
                    self.js("document.getElementById('example').click()")
                    self.wait_until(lambda: self.summary() == "All 4 expectations hold.",
                                    "the example")
                    self.choose("packets-file", case / "kivinput.txt")
                    self.assertEqual(self.js("""
                        const sideways = (element) => element.scrollWidth - element.clientWidth;
                        const rows = document.querySelectorAll('#records tbody tr');
                        return [sideways(document.documentElement),
                                sideways(document.querySelector('.table')),
                                Array.from(rows).every((row) => row.dataset.blockedBy !== undefined),
                                Array.from(document.querySelectorAll('#records select')).every(
                                  (select) => select.getBoundingClientRect().right <= innerWidth),
                                rows.length > 0]"""), [0, 0, True, True, True])
                    self.put_packets("TCP 10.0.0.7 4000 192.168.1.1 23 SYN")
                    lines = self.js("""
                        return Array.from(document.querySelectorAll('#records .fields code'),
                                          (code) => code.getClientRects().length)""")
                    self.assertEqual(set(lines), {1}, lines)
                finally:
                    self.browser.viewport(*browsers.WINDOW)

    def test_a_first_use_shows_the_way_and_the_example_comes_with_its_expectations(self):
        self.open_page()
        shown = ("return ['first-use', 'warnings-section'].map((id) =>"
                 " !document.getElementById(id).hidden)")
        self.assertEqual(self.js(shown), [True, False])
        self.put_config("a")
        self.assertEqual(self.js(shown), [False, True])
        self.click_for_report("example")
        self.assertEqual([self.js("return document.getElementById('expect-note').textContent"),
                          self.summary(), len(self.missing())],
                         ["4 expectations taken from the example.", "All 4 expectations hold.", 0])
        self.assertEqual(self.js("return document.getElementById('expect-summary')"
                                 ".dataset.allHold"), "true")

    def test_an_exercise_says_its_task_and_keeps_what_the_student_typed(self):
        config, packets = case_inputs(CASES_DIR / "worked_example")
        expect = (b"# Exercise 3: block the A1 packets\n# and nothing more\n\n"
                  b"# A1 is blocked\nblocked-by-1 A1 B7 9 800 Q X\npasses A2 B7 9 80 Q X\n")
        link = self.http_url + "?keep#" + packed("v3", tagged([(PARTS["packets"], packets),
                                                                (PARTS["expect"], expect),
                                                                (PARTS["mode"], b"\1")]))
        banner = """
            const banner = document.getElementById('exercise');
            return [banner.hidden, document.getElementById('exercise-task').textContent,
                    document.getElementById('exercise-count').textContent,
                    banner.dataset.done || null,
                    Boolean(banner.compareDocumentPosition(document.querySelector('.inputs')) &
                            Node.DOCUMENT_POSITION_FOLLOWING)]"""
        self.reopen(link)
        self.wait_for_report(0)
        task = "Exercise 3: block the A1 packets\nand nothing more\n"
        self.assertEqual(self.js(banner), [False, task, "1 of 2 expectations hold", None, True])
        self.assertIn("A1 is blocked", self.js("return document.querySelector("
                                               "'#records tbody .result').textContent"))
        self.put_config(config.decode())
        self.assertEqual(self.js(banner), [False, task, "Done: all 2 expectations hold", "true",
                                           True])
        # The exercise's link opened again keeps the student's rules.
        self.wait_until(self.linked, "the case kept")
        self.reopen(link)
        self.wait_for_report(0)
        self.assertEqual(self.js("return [document.getElementById('config').value, "
                                 "document.getElementById('undo-open').hidden]"),
                         [config.decode(), True])
        # Another link opened over them replaces them, and Undo brings them back.
        other = case_link(b"x * * * * *", b"y")
        runs = self.runs()
        self.js("location.hash = args[0]", other)
        self.wait_for_report(runs)
        self.assertEqual(self.js("return [document.getElementById('config').value, "
                                 "document.getElementById('undo-open').hidden, "
                                 "document.body.dataset.mode || null]"),
                         ["x * * * * *", False, None])
        self.click_for_report("undo-open")
        self.assertEqual(self.js("return [document.getElementById('config').value, "
                                 "document.getElementById('undo-open').hidden, "
                                 "document.body.dataset.mode]"),
                         [config.decode(), True, "exercise"])
        self.assertEqual(self.js(banner)[2], "Done: all 2 expectations hold")

    def test_an_exercise_link_leaves_out_what_the_checker_wrote_of_the_rules(self):
        # The comment lines of --strength and --compare, as the checker's cases hold them, and
        # one of an older --compare; the teacher's own comments stay.
        teacher = (b"# Exercise 3: protect the server 10.0.0.5\n\n"
                   b"# telnet to the server is blocked\n"
                   b"blocked-by-1 TCP 10.0.0.7 4000 192.168.1.1 23 SYN\n")
        written = b"".join((CHECK_CASES / name / "stdout").read_bytes()
                           for name in ("strength_examples", "compare_each_more"))
        written += b"# second: blocked-by-2\npasses x\n"
        path = pathlib.Path(self.scratch.name, "exercise.txt")
        path.write_bytes(teacher + written)
        self.open_page()
        self.put_config((CHECK_CASES / "strength_examples" / "kivconfg.txt").read_text())
        self.open_expectations(path)
        self.compared()
        # They do not pin the rules, which is said first; the link is copied as it is.
        self.js("test_hooks.copied = null; document.getElementById('share-exercise').click()")
        self.assertFalse(self.js("return document.getElementById('share-exercise-check').hidden"))
        self.js("document.getElementById('share-as-it-is').click()")
        self.wait_until(lambda: self.js("return test_hooks.copied"), "the exercise's link")
        link = self.js("return test_hooks.copied")
        kept = b"".join(line for line in written.splitlines(keepends=True)
                        if not line.startswith(b"#"))
        self.assertEqual(case_of_link(link.split("#", 1)[1], ("expect",)), (teacher + kept,))
        self.assertIn("leaves out", self.js("""
            const button = document.getElementById('share-exercise');
            return document.getElementById(button.getAttribute('aria-describedby')).textContent"""))

    def share_exercise_as_it_is(self):
        """Asks for the exercise's link, and where the page first says that the expectations do
        not pin the rules, copies it as it is."""
        self.js("document.getElementById('share-exercise').click()")
        if not self.js("return document.getElementById('share-exercise-check').hidden"):
            self.js("document.getElementById('share-as-it-is').click()")

    def test_an_exercise_link_says_whether_its_expectations_pin_the_rules(self):
        # Expectations that do not pin the rules are said to, before any link is copied, with
        # the records that would pin them offered; taken, the link says that they pin the rules,
        # and the student whose rules meet them all is told that they decide every packet alike.
        case = CHECK_CASES / "pin_open"
        reference = case.joinpath("reference.txt").read_text()
        self.open_page()
        self.put_config(reference)
        self.open_expectations(case / "expected.txt")
        self.compared()
        self.js("test_hooks.copied = null; document.getElementById('share-exercise').click()")
        words = case.joinpath("stderr").read_text().splitlines()[-1].replace(
            "on standard output", "that the button below adds")
        self.assertEqual(self.js("""
            return [document.getElementById('share-exercise-check').hidden,
                    document.getElementById('share-exercise-words').textContent,
                    document.getElementById('pin-and-share').hidden, test_hooks.copied]"""),
                         [False, words[0].upper() + words[1:] + ".", False, None])
        self.click_for_report("pin-and-share")
        self.compared()
        self.assertEqual(self.js("return [document.getElementById('pin').dataset.pinned, "
                                 "document.getElementById('share-exercise-check').hidden]"),
                         ["true", True])
        self.js("document.getElementById('share-exercise').click()")
        self.wait_until(lambda: self.js("return test_hooks.copied"), "the exercise's link")
        link = self.js("return test_hooks.copied")
        self.assertEqual(case_of_link(link.split("#", 1)[1], ("pinned", "mode", "config")),
                         (b"\1", b"\1", b""))
        self.reopen(link)
        self.wait_for_report(0)
        self.put_config(reference)
        count = 6 + len(case.joinpath("stdout").read_text().splitlines())
        self.assertEqual(self.js("return document.getElementById('exercise-count').textContent"),
                         f"Done: all {count} expectations hold, and they pin the rules: yours "
                         "decide every packet as the exercise's do")

    def test_an_exercise_guides_and_cannot_be_broken_by_a_click(self):
        case = CASES_DIR / "worked_example"
        config, packets = case_inputs(case)
        self.open_page(self.http_url)
        self.choose_case(case)
        self.js("document.getElementById('copy-verdicts').click()")
        self.js("test_hooks.copied = null")
        self.share_exercise_as_it_is()
        self.wait_until(lambda: self.js("return test_hooks.copied"), "the exercise's link")
        link = self.js("return test_hooks.copied")
        names = ("config", "packets", "expect", "mode")
        expect = (b"blocked-by-1 A1 B7 9 800 Q X\npasses A2 B7 9 80 Q X\n"
                  b"blocked-by-2 C 1 2 3 4 5\nblocked-by-3 D D D\n")
        self.assertEqual(case_of_link(link.split("#", 1)[1], names), (b"", packets, expect, b"\1"))
        self.reopen(link)
        self.wait_for_report(0)
        # Nothing that would judge the student's own rules or give the answer away is shown,
        # nor words that tell one to choose in the rows.
        offered = """
            return ['solve', 'copy-verdicts', 'expect-file', 'clear', 'example', 'strength-section',
                    'compare-section', 'exercise', 'leave-exercise']
              .map((id) => document.getElementById(id).offsetParent !== null)
              .concat([document.querySelector('#expect-heading + .note span').offsetParent !== null,
                       document.getElementById('packets').readOnly,
                       Array.from(document.querySelectorAll('#records select'))
                         .every((select) => select.disabled)])"""
        self.assertEqual(self.js("return document.body.dataset.mode"), "exercise")
        self.assertEqual(self.js(offered), [False] * 7 + [True] * 2 + [False] + [True] * 2)
        self.assertEqual(self.summary(), "1 of 4 expectations hold; 3 fail.")
        self.put_config(config.decode())
        self.assertEqual(self.summary(), "All 4 expectations hold.")
        self.assertEqual(case_of_link(self.fragment(), names), (config, packets, expect, b"\1"))
        # Left, the page keeps its rows and their expectations in view throughout, now to be
        # changed.
        runs = self.runs()
        self.assertEqual(self.js("""
            document.getElementById('leave-exercise').click();
            return Array.from(document.querySelectorAll('#records tbody tr'),
                              (row) => [row.dataset.expect, row.dataset.expectResult])"""),
                         [["blocked-by-1", "holds"], ["passes", "holds"],
                          ["blocked-by-2", "holds"], ["blocked-by-3", "holds"]])
        self.wait_until(lambda: self.linked() and
                        case_of_link(self.fragment(), ("mode",)) == (b"",),
                        "the link without the exercise")
        self.assertEqual([self.js("return document.body.dataset.mode || null")] + self.js(offered),
                         [None] + [True] * 7 + [False] * 2 + [True] + [False] * 2)
        self.assertEqual(case_of_link(self.fragment(), names), (config, packets, expect, b""))
        self.assertEqual(self.runs(), runs)


if __name__ == "__main__":
    if ENGINE not in browsers.ENGINES:
        sys.exit(f"web_page_test.py: the engine is one of {', '.join(browsers.ENGINES)}")
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
