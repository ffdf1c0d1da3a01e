#!/usr/bin/env python3
"""The web page's figures, in each browser engine (see tests/browsers.py); nothing is asserted.

    bench/web_page.py [--quick] [--only ITEMS] PAGE_DIR PROGRAM [--hard DIR] [ENGINE...]

PAGE_DIR is the page as built (build/web/web/page), PROGRAM the console program, DIR a folder of
the hard cases of the solver that bench/solver_cases.cpp writes, ENGINE one of chromium, firefox
and webkit (all three by default). Prints:
  1. the page's bytes, each file raw and gzipped (gzip -9), and in all;
then for each engine, the page opened from disk:
  2. the time from opening the page to its first report (of no input: the worker started and
     the core instantiated), and from choosing the example's packet file, the configuration's
     already chosen, to its report;
  3. the time from opening a link to a case of 18 rule and 200 packet fields to its report;
  4. the time from choosing a packet file of 1 MiB of bytes that are not UTF-8 to its report;
  5. a 100 MiB token (a packet field, after the example's configuration) through the page, from
     choosing the file to the report, against the engine's floor: its own read of the same file
     (Blob.arrayBuffer(), in the same page) and the console program's whole run on the same two
     files;
  6. with --hard, for each hard case of DIR, its expectations opened against rules whose every
     field is "q", the time from clicking "Propose them" to the proposal shown: the slowest
     case's, and the median of all.
  7. a second configuration chosen to the comparison and the strength of 34 expectations shown;
  8. whether expectations pin the rules: bench/pin_34.txt (34 expectations) opened against
     bench/pin_34_rules.txt, from choosing the file to the comparison (whose task works it out,
     with the strength) shown, against the console checker's --pin on the same two files;
ITEMS, digits, picks which of 2 to 8 are measured (all by default). Medians of RUNS runs (5: of
TOKEN_RUNS; 6: of SOLVE_RUNS). The times are the page's own (performance.now(), through
web_page_clock.js, which the page loads first in a copy of it).
"""
import gzip
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import browsers  # noqa: E402
from case_link import case_link  # noqa: E402
from filter_model import VERDICTS, deciding, tokens  # noqa: E402

args = sys.argv[1:]
quick = args[:1] == ["--quick"]
args = args[1:] if quick else args
only = "2345678"
if args[:1] == ["--only"]:
    only, args = args[1], args[2:]
page_dir = pathlib.Path(args[0]).resolve()
program = pathlib.Path(args[1]).resolve()
hard = None
if args[2:3] == ["--hard"]:
    hard = sorted(pathlib.Path(args[3]).resolve().glob("*.txt"))
    args = args[:2] + args[4:]
engines = args[2:] or list(browsers.ENGINES)
here = pathlib.Path(__file__).resolve().parent
examples = here.parent / "examples"
RUNS = 3 if quick else 15
TOKEN_RUNS = 1 if quick else 3
TOKEN_MIB = 100
SOLVE_RUNS = 1 if quick else 5


def page_bytes():
    print("1. the page's bytes")
    total = zipped = 0
    for path in sorted(page_dir.iterdir()):
        raw = path.read_bytes()
        packed = len(gzip.compress(raw, 9, mtime=0))
        total, zipped = total + len(raw), zipped + packed
        print(f"   {path.name:26} {len(raw):9,} B raw {packed:9,} B gzipped")
    print(f"   {'in all':26} {total:9,} B raw {zipped:9,} B gzipped")


class Bench:
    def __init__(self, engine, scratch):
        self.scratch = pathlib.Path(scratch)
        self.url = browsers.page_copy(page_dir, scratch, here / "web_page_clock.js").as_uri()
        self.browser = browsers.start(engine, scratch)

    def clock_of(self, times, count, timeout=600):
        """The page's clock once it holds count entries of times ("reports", "proposals"...)."""
        deadline = time.monotonic() + timeout
        while self.browser.js("return page_clock[args[0]].length", times) < count:
            if time.monotonic() > deadline:
                raise RuntimeError(f"no more {times}")
            time.sleep(0.02)
        return self.browser.js("return page_clock")

    def clock(self, count):
        """The page's clock once it has shown count reports."""
        self.clock_of("reports", count)
        if self.browser.js("return document.body.dataset.state") != "ready":
            raise RuntimeError(self.browser.js("return document.getElementById('status').textContent"))
        return self.browser.js("return page_clock")

    def open(self, fragment=""):
        self.browser.open("about:blank")
        self.browser.open(self.url + (f"#{fragment}" if fragment else ""))
        return self.clock(1)["reports"][0]

    def choose(self, picker, path):
        """The time from choosing the file to its report."""
        before = len(self.browser.js("return page_clock.reports"))
        self.browser.set_file(picker, path)
        clock = self.clock(before + 1)
        return clock["reports"][before] - clock["chosen"][-1]

    def opening(self):
        first = [self.open() for _ in range(RUNS)]
        example = []
        for _ in range(RUNS):
            self.open()
            self.choose("config-file", examples / "kivconfg.txt")
            example.append(self.choose("packets-file", examples / "kivinput.txt"))
        print(f"2. opening the page to its first report: {statistics.median(first):7.1f} ms")
        print(f"   choosing the example's packets to their report: {statistics.median(example):7.1f} ms")

    def link_of_200_fields(self):
        config = b" ".join(b"r%d*" % n for n in range(18))
        fragment = case_link(config, b" ".join(b"p%d" % n for n in range(200)))
        times = [self.open(fragment) for _ in range(RUNS)]
        print(f"3. a link of 218 fields ({len(fragment)} characters) to its report: "
              f"{statistics.median(times):7.1f} ms")

    def not_utf8(self):
        noise = self.scratch / "noise.bin"
        noise.write_bytes(b"Q " + b"\xff" * (1 << 20))
        times = []
        for _ in range(RUNS):
            self.open()
            times.append(self.choose("packets-file", noise))
        print(f"4. 1 MiB of bytes that are not UTF-8 to its report: {statistics.median(times):7.1f} ms")

    def large_token(self):
        folder = self.scratch / "token"
        folder.mkdir(exist_ok=True)
        config = folder / "c:\\kivconfg.txt"
        packets = folder / "c:\\kivinput.txt"
        config.write_bytes(examples.joinpath("kivconfg.txt").read_bytes())
        with packets.open("wb") as file:
            chunk = b"t" * (1 << 20)
            for _ in range(TOKEN_MIB):
                file.write(chunk)
            file.write(b"\n")
        page = []
        for _ in range(TOKEN_RUNS):
            self.open()
            self.choose("config-file", config)
            page.append(self.choose("packets-file", packets))
        console = []
        for _ in range(TOKEN_RUNS):
            start = time.perf_counter()
            subprocess.run([program], cwd=folder, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, check=True)
            console.append((time.perf_counter() - start) * 1000)
        read = []
        for _ in range(TOKEN_RUNS):
            read.append(self.browser.js("""
                const file = document.getElementById('packets-file').files[0];
                const start = performance.now();
                await file.arrayBuffer();
                return performance.now() - start"""))
        p, c, r = statistics.median(page), statistics.median(console), statistics.median(read)
        print(f"5. a {TOKEN_MIB} MiB token: the page {p:7.0f} ms; its floor {r + c:7.0f} ms, the "
              f"engine's read {r:7.0f} ms and the console program {c:7.0f} ms "
              f"({p / (r + c):.1f}x the floor, {p / c:.1f}x the console program)")
        packets.unlink()

    def hard_cases(self):
        self.open()
        self.browser.js("const box = document.getElementById('config'); box.value = args[0];"
                        " box.dispatchEvent(new Event('input'))", " ".join(["q"] * 18))
        self.clock(2)
        times = {}
        for case in hard:
            self.choose("expect-file", case)
            count = self.browser.js("return document.getElementById('expect-summary').dataset.count")
            if count != "34":
                raise RuntimeError(f"{case.name}: {count} expectations taken, not 34")
            runs = []
            for _ in range(SOLVE_RUNS):
                before = len(self.browser.js("return page_clock.proposals"))
                self.browser.js("document.getElementById('solve').click()")
                clock = self.clock_of("proposals", before + 1)
                result = self.browser.js("return document.getElementById('proposal').dataset.result")
                if result not in ("fewest", "none"):
                    raise RuntimeError(f"{case.name}: the solver's result is {result}")
                runs.append(clock["proposals"][before] - clock["solving"][-1])
            times[case.name] = statistics.median(runs)
        slowest = max(times, key=times.get)
        print(f"6. the hardest of {len(hard)} cases of the solver, {slowest}: "
              f"{times[slowest]:7.1f} ms; the median case: {statistics.median(times.values()):7.1f} ms")

    def comparison(self):
        config = examples.joinpath("kivconfg.txt").read_bytes()
        rules = tokens(config, 18)
        lines = []
        for n in range(34):
            record = [b"TCP UDP ICMP".split()[n % 3], b"10.0.%d.7" % (n % 4), b"%d" % (4000 + n),
                      b"192.168.1.%d" % (n % 2), b"%d" % (23 + n % 3 * 30), b"SYN"]
            rule = deciding(rules, record)
            lines.append(VERDICTS[0 if rule == 0 else rule + 1].encode() + b" " + b" ".join(record))
        expected = self.scratch / "expected.txt"
        expected.write_bytes(b"\n".join(lines) + b"\n")
        seconds = []
        for n, field in enumerate((b"23", b"*")):
            second = self.scratch / f"second{n}.txt"
            second.write_bytes(config.replace(b"23", field, 1))
            seconds.append(second)
        self.open()
        self.choose("config-file", examples / "kivconfg.txt")
        self.choose("expect-file", expected)
        held = self.browser.js("const summary = document.getElementById('expect-summary');"
                               " return [summary.dataset.held, summary.dataset.count]")
        if held != ["34", "34"]:
            raise RuntimeError(f"{held[0]} of {held[1]} expectations hold, not 34 of 34")
        print(f"7. a second configuration chosen to the comparison and the strength of 34 "
              f"expectations shown: {self.compared_median('compare-file', seconds):7.1f} ms")

    def compared_median(self, picker, files):
        """The median time, over RUNS choices of files in turn with picker, from the choice to
        the comparison (and all else that the task "compare" works out) shown; each once the
        comparison before it is shown, so that its time is not taken for this one's."""
        times = []
        for n in range(RUNS):
            deadline = time.monotonic() + 600
            while self.browser.js("return document.body.dataset.compare") != "ready":
                if time.monotonic() > deadline:
                    raise RuntimeError("no comparison")
                time.sleep(0.02)
            before = len(self.browser.js("return page_clock.compared"))
            self.browser.set_file(picker, files[n % 2])
            clock = self.clock_of("compared", before + 1)
            times.append(clock["compared"][before] - clock["chosen"][-1])
        return statistics.median(times)

    def pinning(self):
        rules = here / "pin_34_rules.txt"
        expected = here / "pin_34.txt"
        checker = program.parent / "packet-filter-check"
        native = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run([checker, "--pin", rules, expected], capture_output=True, check=False)
            native.append((time.perf_counter() - start) * 1000)
        # Two files of the same expectations, taken in turn, so that each choice is a change.
        files = []
        for n in range(2):
            copy = self.scratch / f"pin{n}.txt"
            copy.write_bytes(b"# copy %d\n" % n + expected.read_bytes())
            files.append(copy)
        self.open()
        self.choose("config-file", rules)
        page, floor = self.compared_median("expect-file", files), statistics.median(native)
        print(f"8. 34 expectations, whether they pin the rules: {page:7.1f} ms; the checker's "
              f"--pin: {floor:7.1f} ms; {page / floor:.2f} times")


page_bytes()
for engine in engines:
    print(f"== {engine}")
    with tempfile.TemporaryDirectory() as scratch:
        bench = Bench(engine, scratch)
        items = {"2": bench.opening, "3": bench.link_of_200_fields, "4": bench.not_utf8,
                 "5": bench.large_token, "6": bench.hard_cases if hard else lambda: None,
                 "7": bench.comparison, "8": bench.pinning}
        try:
            for item in only:
                items[item]()
        finally:
            bench.browser.quit()
