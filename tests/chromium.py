"""Headless Chromium under Selenium, as the web page's test and benchmark drive it: Debian's
chromium and chromium-driver, with Selenium from python3-selenium."""
import os

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start_chromium(scratch, downloads):
    """A browser with its profile in the directory scratch, which saves downloads into the
    directory downloads without asking."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # Nothing in the background that would reach the network or add work to what is timed.
    for flag in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-default-apps", "--disable-sync", "--no-first-run",
                 "--window-size=1280,900", f"--user-data-dir={scratch}/profile"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.add_experimental_option("prefs", {
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
    })
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver
