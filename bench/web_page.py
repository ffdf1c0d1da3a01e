#!/usr/bin/env python3
"""The web page's figures, in headless Chromium (see tests/browsers.py); nothing is asserted.

    bench/web_page.py [--quick] PAGE_DIR PROGRAM

PAGE_DIR is the page as built (build/web/web/page), PROGRAM the console program. Prints:
  1. the page's bytes, each file raw and gzipped (gzip -9), and in all;
  2. the time from opening the page from disk to its first report (of no input: the worker
     started and the core instantiated), and from choosing the example's packet file, the
     configuration's already chosen, to its report; medians of RUNS runs;
  3. a 100 MiB token (a packet field, after the example's configuration) through the page, from
     choosing the file to the report, against the console program on the same two files; the
     median of 3 runs each (1 with --quick).
The times are the page's own (performance.now(), through observers put in before it loads).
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
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

from browsers import start_chromium  # noqa: E402

quick = sys.argv[1:2] == ["--quick"]
args = sys.argv[2:] if quick else sys.argv[1:]
page_dir = pathlib.Path(args[0]).resolve()
program = pathlib.Path(args[1]).resolve()
examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
RUNS = 3 if quick else 15
TOKEN_RUNS = 1 if quick else 3
TOKEN_MIB = 100

# Kept in the page from before its first script: the time of each report shown and of each
# file chosen, in milliseconds since the page began to load.
OBSERVERS = """
window.bench = { reports: [], chosen: [] };
new MutationObserver(() => {
  if (document.body.dataset.runs) window.bench.reports.push(performance.now());
}).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-runs'] });
document.addEventListener('change', () => window.bench.chosen.push(performance.now()), true);
"""


def page_bytes():
    print("1. the page's bytes")
    total = zipped = 0
    for path in sorted(page_dir.iterdir()):
        raw = path.read_bytes()
        packed = len(gzip.compress(raw, 9, mtime=0))
        total, zipped = total + len(raw), zipped + packed
        print(f"   {path.name:26} {len(raw):9,} B raw {packed:9,} B gzipped")
    print(f"   {'in all':26} {total:9,} B raw {zipped:9,} B gzipped")


def wait_for_reports(driver, count, timeout=600):
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return window.bench.reports.length") >= count)
    state = driver.find_element(By.TAG_NAME, "body").get_attribute("data-state")
    if state != "ready":
        raise RuntimeError(driver.find_element(By.ID, "status").text)
    return driver.execute_script("return window.bench")


def choose(driver, picker, path, reports_before):
    driver.find_element(By.ID, picker).send_keys(str(path))
    return wait_for_reports(driver, reports_before + 1)


def open_page(driver):
    driver.get(page_dir.joinpath("index.html").as_uri())
    return wait_for_reports(driver, 1)["reports"][0]


def opening(driver):
    first, example = [], []
    for _ in range(RUNS):
        first.append(open_page(driver))
        choose(driver, "config-file", examples / "kivconfg.txt", 1)
        bench = choose(driver, "packets-file", examples / "kivinput.txt", 2)
        example.append(bench["reports"][2] - bench["chosen"][1])
    print(f"2. opening the page to its first report: {statistics.median(first):7.1f} ms")
    print(f"   choosing the example's packets to their report: {statistics.median(example):7.1f} ms")


def large_token(driver, scratch):
    folder = pathlib.Path(scratch, "token")
    folder.mkdir()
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
        open_page(driver)
        choose(driver, "config-file", config, 1)
        bench = choose(driver, "packets-file", packets, 2)
        page.append(bench["reports"][2] - bench["chosen"][1])
    console = []
    for _ in range(TOKEN_RUNS):
        start = time.perf_counter()
        subprocess.run([program], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       check=True)
        console.append((time.perf_counter() - start) * 1000)
    p, c = statistics.median(page), statistics.median(console)
    print(f"3. a {TOKEN_MIB} MiB token: the page {p:7.0f} ms, the console program {c:7.0f} ms"
          f" ({p / c:.1f}x)")


with tempfile.TemporaryDirectory() as scratch:
    downloads = pathlib.Path(scratch, "downloads")
    downloads.mkdir()
    browser = start_chromium(scratch, downloads)
    try:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": OBSERVERS})
        page_bytes()
        opening(browser)
        large_token(browser, scratch)
    finally:
        browser.quit()
