#!/usr/bin/env python3
"""The web page in headless Chromium (Debian's chromium and chromium-driver, python3-selenium).

    web_page_test.py PAGE_DIR CASES_DIR [TEST...]

PAGE_DIR is the page as built (build/web/web/page), CASES_DIR the end-to-end cases (tests/cases).
Every case goes in through the page's file inputs, opened from disk: its report must equal the
case's expected.txt byte for byte, saved, and as the text shown, and the table's blocked records
must be the report's blocked list. Then the page from a static web server, driven by keyboard
alone, and what it says of an input too large or a worker it may not start.
"""
import functools
import http.server
import pathlib
import re
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the checkout for the module below
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from chromium import start_chromium

PAGE_DIR = pathlib.Path(sys.argv[1]).resolve()
CASES_DIR = pathlib.Path(sys.argv[2]).resolve()
INPUT_LIMIT = 256 * 1024 * 1024  # as page.js says
BLOCKED_HEADING = b"FILTERED packets that are blocked by the router per the configuration file\n"
WAIT = 60  # seconds, for anything the page does


def shown(field):
    """A field's bytes as the page's table shows them: printable ASCII and valid UTF-8 as they
    are, every other byte as \\xHH, an empty field as "empty"."""
    if not field:
        return "empty"
    text = ""
    for run in re.findall(rb"[\x21-\x7e]+|[\x80-\xff]+|[\x00-\x20\x7f]", field):
        if run[0] >= 0x80:
            try:
                text += run.decode("utf-8")
                continue
            except UnicodeDecodeError:
                pass
        if 0x20 < run[0] < 0x7F:
            text += run.decode("ascii")
        else:
            text += "".join(f"\\x{b:02X}" for b in run)
    return text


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
        cls.downloads = pathlib.Path(cls.scratch.name, "downloads")
        cls.downloads.mkdir()
        cls.driver = start_chromium(cls.scratch.name, cls.downloads)
        handler = functools.partial(QuietHandler, directory=PAGE_DIR)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.http_url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.scratch.cleanup()

    def tearDown(self):
        # Nothing the page did was refused or failed: no script error, no request that its
        # content security policy blocked.
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def open_page(self, url=None):
        self.driver.get(url or PAGE_DIR.joinpath("index.html").as_uri())
        self.wait_for_report(0)

    def runs(self):
        return int(self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-runs") or 0)

    def state(self):
        return self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-state")

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def wait_for_report(self, runs_before):
        """Waits until the page has shown a report after runs_before of them."""
        WebDriverWait(self.driver, WAIT).until(
            lambda d: self.runs() > runs_before and self.state() == "ready" or self.state() == "error")
        self.assertEqual(self.state(), "ready", self.status())

    def report_text(self):
        return self.driver.execute_script("return document.getElementById('report').textContent")

    def choose(self, picker, path):
        """Opens the file path with the file input picker and waits for its report."""
        runs = self.runs()
        self.driver.find_element(By.ID, picker).send_keys(str(path))
        self.wait_for_report(runs)

    def choose_case(self, case):
        """Opens the input files that the case holds, configuration first."""
        for name, picker in (("kivconfg.txt", "config-file"), ("kivinput.txt", "packets-file")):
            if case.joinpath(name).exists():
                self.choose(picker, case / name)

    def saved_report(self):
        self.clear_downloads()
        self.driver.find_element(By.ID, "save").click()
        return self.wait_for_download()

    def clear_downloads(self):
        for old in self.downloads.iterdir():
            old.unlink()

    def wait_for_download(self):
        saved = self.downloads / "report.txt"
        deadline = time.monotonic() + WAIT
        while not saved.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(saved.exists(), "Save report saved nothing")
        return saved.read_bytes()

    def table(self):
        """The table's records, as (rule number, [fields as shown]) each; the mark that each
        shows must name the same rule."""
        records = []
        for row in self.driver.find_elements(By.CSS_SELECTOR, "#records tbody tr"):
            rule = int(row.get_attribute("data-rule"))
            mark = row.find_element(By.CSS_SELECTOR, "td:last-child").text
            self.assertEqual(mark.startswith(f"rule {rule} ") if rule else mark == "not blocked",
                             True, f"record marked {rule} shows {mark!r}")
            fields = row.find_elements(By.CSS_SELECTOR, "td:first-of-type code")
            records.append((rule, [code.text for code in fields]))
        return records

    def check_report(self, expected):
        """The report, saved and shown, is expected; the table's blocked records are its list."""
        self.assertEqual(self.saved_report(), expected)
        self.assertEqual(self.report_text(), expected.decode("utf-8", "replace"))
        blocked = [fields for rule, fields in self.table() if rule != 0]
        self.assertEqual(blocked, [[shown(f) for f in fields] for fields in blocked_list(expected)])

    def test_every_case_through_the_file_inputs(self):
        for case in sorted(CASES_DIR.iterdir()):
            with self.subTest(case=case.name):
                self.open_page()
                self.choose_case(case)
                self.check_report(case.joinpath("expected.txt").read_bytes())

    def test_rules_that_block_the_worked_example(self):
        self.open_page()
        self.choose_case(CASES_DIR / "worked_example")
        self.assertEqual([rule for rule, _ in self.table()], [1, 0, 2, 3])
        marks = [cell.text for cell in
                 self.driver.find_elements(By.CSS_SELECTOR, "#records tbody td:last-child")]
        self.assertEqual(marks, ["rule 1 A1 B* * 80 * X", "not blocked", "rule 2 C * * * * *",
                                 "rule 3 D D D D D D"])
        self.assertEqual(self.status(), "Report ready: 3 of 4 packet records blocked.")

    def test_text_areas_by_keyboard_alone_from_a_web_server(self):
        case = CASES_DIR / "worked_example"
        self.open_page(self.http_url)
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.http_url.rsplit("/", 1)[0],
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        keys = ActionChains(self.driver)

        def tab_to(element_id):
            for _ in range(12):
                keys.send_keys(Keys.TAB).perform()
                if self.driver.switch_to.active_element.get_attribute("id") == element_id:
                    return
            self.fail(f"Tab never reaches #{element_id}")

        for box, name in (("config", "kivconfg.txt"), ("packets", "kivinput.txt")):
            tab_to(box)
            runs = self.runs()
            keys.send_keys(case.joinpath(name).read_text()).perform()
            self.wait_for_report(runs)
        expected = case.joinpath("expected.txt").read_bytes()
        self.assertEqual(self.report_text(), expected.decode())

        tab_to("copy")
        keys.send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.status() == "The report is copied.")
        copied = self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))")
        self.assertEqual(copied, expected.decode())

        self.clear_downloads()
        tab_to("save")
        keys.send_keys(Keys.ENTER).perform()
        self.assertEqual(self.wait_for_download(), expected)

    def test_text_typed_after_a_file_replaces_it(self):
        case = CASES_DIR / "worked_example"
        self.open_page()
        self.choose("config-file", case / "kivconfg.txt")
        runs = self.runs()
        box = self.driver.find_element(By.ID, "config")
        box.clear()
        box.send_keys("Z Z Z Z Z Z")
        self.wait_for_report(runs)
        self.assertIn("\n\tZ\n\tZ\n", self.report_text())
        self.assertIn("The text above is the configuration.",
                      self.driver.find_element(By.ID, "config-source").text)

    def test_input_over_the_limit_is_refused_with_the_limit(self):
        huge = pathlib.Path(self.scratch.name, "huge.txt")
        with huge.open("wb") as file:
            file.truncate(INPUT_LIMIT + 1)
        self.open_page()
        self.driver.find_element(By.ID, "packets-file").send_keys(str(huge))
        WebDriverWait(self.driver, WAIT).until(lambda d: self.state() == "error")
        self.assertIn("too large for this page", self.status())
        self.assertIn("at most 256.0 MiB", self.status())
        self.assertEqual(self.report_text(), "")
        self.assertFalse(self.driver.find_element(By.ID, "save").is_enabled())
        self.assertFalse(self.driver.find_element(By.ID, "copy").is_enabled())

    def test_a_browser_that_refuses_the_worker_is_told_of(self):
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.Worker = function () { throw new DOMException('refused', 'SecurityError'); };"})
        try:
            self.driver.get(PAGE_DIR.joinpath("index.html").as_uri())
            WebDriverWait(self.driver, WAIT).until(lambda d: self.state() == "error")
            self.assertIn("does not let the page start the worker", self.status())
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})

    def test_every_control_has_a_label(self):
        self.open_page()
        for control in self.driver.find_elements(By.CSS_SELECTOR, "textarea, input, button"):
            name = self.driver.execute_script(
                "const c = arguments[0]; return c.labels && c.labels.length ? c.labels[0].textContent"
                " : c.textContent", control)
            self.assertTrue(name.strip(), control.get_attribute("id"))

    def test_narrow_and_zoomed_pages_need_no_sideways_scrolling(self):
        # 320 CSS pixels, and a 1280-pixel window at 200% zoom, which gives the page 640.
        case = CASES_DIR / "full_tables"
        for width, scale in ((320, 1), (640, 2)):
            with self.subTest(width=width):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 800, "deviceScaleFactor": scale, "mobile": False})
                try:
                    self.open_page()
                    self.choose("packets-file", case / "kivinput.txt")
                    overflow = self.driver.execute_script(
                        "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
                    self.assertLessEqual(overflow, 0)
                finally:
                    self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
