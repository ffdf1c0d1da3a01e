"""The three browser engines that the web page is tested in, behind one interface, each from
Debian's packages:

    chromium  Blink: chromium and chromium-driver, through Selenium (python3-selenium)
    firefox   Gecko: firefox-esr, through its own WebDriver BiDi over a websocket
              (python3-websockets), since Debian has no geckodriver
    webkit    WebKit, Safari's engine: WebKitGTK's MiniBrowser through webkit2gtk-driver and
              Selenium, on a display of its own (xvfb)

start(engine, scratch) gives a Browser; start_chromium gives Selenium's driver of Chromium
itself, for the benchmark. No engine reaches anything but this machine."""
import asyncio
import json
import os
import pathlib
import shutil
import subprocess
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

ENGINES = ("chromium", "firefox", "webkit")
TAB = "\ue004"  # the keys of WebDriver's keyboard, which every engine takes
ENTER = "\ue007"
WINDOW = (1280, 900)


def start_chromium(scratch, downloads=None):
    """Headless Chromium under Selenium, with its profile in the directory scratch; it saves
    downloads into the directory downloads without asking."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # Nothing in the background that would reach the network or add work to what is timed.
    for flag in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-default-apps", "--disable-sync", "--no-first-run",
                 f"--window-size={WINDOW[0]},{WINDOW[1]}", f"--user-data-dir={scratch}/chromium"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    if downloads:
        options.add_experimental_option("prefs", {
            "download.default_directory": str(downloads), "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


# A function in the page, run with the arguments given, whose value comes back as JSON.
def as_function(body):
    return f"async (...args) => JSON.stringify(await (async (...args) => {{ {body} }})(...args))"


class Browser:
    """One engine's window on a page. js(body, *args) runs body as an async function's body in
    the page, args as its arguments, and gives its value (anything JSON can hold); keys types
    text and WebDriver's keys; errors() gives what the engine logged as an error since the last
    call, where it tells; viewport gives the page width CSS pixels and says whether it could, as
    color_scheme does of the scheme it is given.
    enter_presses_buttons says whether the engine's automation presses a focused button with
    Enter, as a user's key does."""
    name = ""
    enter_presses_buttons = True

    def open(self, url):
        raise NotImplementedError

    def js(self, body, *args):
        raise NotImplementedError

    def set_file(self, element_id, path):
        raise NotImplementedError

    def keys(self, *keys):
        raise NotImplementedError

    def viewport(self, width, height, scale=1):
        raise NotImplementedError

    def color_scheme(self, scheme):
        """Has the page see the light or the dark color scheme; False where it cannot."""
        return False

    def errors(self):
        return []

    def quit(self):
        raise NotImplementedError


class SeleniumBrowser(Browser):
    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def js(self, body, *args):
        value = self.driver.execute_script(f"return ({as_function(body)})(...arguments)", *args)
        return None if value is None else json.loads(value)

    def set_file(self, element_id, path):
        self.driver.find_element(By.ID, element_id).send_keys(str(path))

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*("".join(keys).replace("\n", ENTER))).perform()

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumBrowser):
    name = "chromium"

    def __init__(self, scratch):
        super().__init__(start_chromium(scratch))

    def viewport(self, width, height, scale=1):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        return True

    def color_scheme(self, scheme):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})
        return True

    def errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]


class WebKit(SeleniumBrowser):
    name = "webkit"

    def __init__(self, scratch):
        # A display of its own: the first free number, which Xvfb writes to the pipe.
        read, write = os.pipe()
        self.display = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WINDOW[0]}x{WINDOW[1]}x24",
             "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = f":{number}"
        options = webdriver.WebKitGTKOptions()
        options.binary_location = str(next(pathlib.Path("/usr/lib").glob(
            "*/webkit2gtk-4.*/MiniBrowser")))
        options.add_argument("--automation")
        options.add_argument(f"--geometry={WINDOW[0]}x{WINDOW[1]}")
        try:
            super().__init__(webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver",
                                                 options=options))
        except Exception:
            self.display.kill()
            raise

    def viewport(self, width, height, scale=1):
        # The window grows by what its frame takes, so that the page gets width CSS pixels.
        # Zoom is not set: a page at 200% zoom is one half as wide, which width says. The
        # window is never narrower than MiniBrowser's least width, 447 pixels for the page.
        self.driver.set_window_size(width, height)
        inner = self.js("return window.innerWidth")
        self.driver.set_window_size(2 * width - inner, height)
        return self.js("return window.innerWidth") == width

    def quit(self):
        try:
            super().quit()
        finally:
            self.display.kill()
            self.display.wait()


# What keeps Firefox from reaching anything but this machine: every connection that is not to
# this machine goes to a proxy on a port that takes none, its own services are off, and it
# resolves no names itself.
FIREFOX_PREFERENCES = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
    "network.proxy.socks": "127.0.0.1", "network.proxy.socks_port": 9,
    "network.proxy.socks_remote_dns": True,
    "network.proxy.allow_hijacking_localhost": False,
    "network.trr.mode": 5,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "app.normandy.enabled": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.region.update.enabled": False,
    "browser.region.network.url": "",
    "browser.newtabpage.enabled": False,
    "browser.startup.page": 0,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "extensions.update.enabled": False,
    "media.gmp-manager.url": "",
}


class Firefox(Browser):
    """Firefox ESR headless, driven through WebDriver BiDi (which it serves itself when started
    with --remote-debugging-port) on an event loop in a thread of its own."""
    name = "firefox"
    # Its key actions reach a focused button (keydown, keypress and keyup, trusted) but do not
    # press it, headless or on a display, where a user's Enter does.
    enter_presses_buttons = False

    def __init__(self, scratch):
        import websockets  # python3-websockets; only this engine needs it

        profile = pathlib.Path(scratch, "firefox")
        profile.mkdir()
        profile.joinpath("user.js").write_text("".join(
            f"user_pref({json.dumps(name)}, {json.dumps(value)});\n"
            for name, value in FIREFOX_PREFERENCES.items()))
        self.process = subprocess.Popen(
            [shutil.which("firefox-esr") or "firefox", "--headless", "--no-remote", "--profile",
             str(profile), "--remote-debugging-port", "0", "--width", str(WINDOW[0]),
             "--height", str(WINDOW[1]), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = None
        for line in self.process.stderr:
            if line.startswith("WebDriver BiDi listening on "):
                address = line.split()[-1]
                break
        if address is None:
            self.process.kill()
            raise RuntimeError("Firefox did not start WebDriver BiDi")
        # Its further messages are read and dropped, so that it never waits on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.process.stderr], daemon=True).start()

        self.loop = asyncio.new_event_loop()
        threading.Thread(target=self.loop.run_forever, daemon=True).start()
        self.sent = 0
        self.answers = {}
        self.logged = []
        async def connect():
            return await websockets.connect(f"{address}/session", max_size=None)
        self.socket = self.wait(connect())
        self.listening = asyncio.run_coroutine_threadsafe(self.listen(), self.loop)
        self.command("session.new", {"capabilities": {}})
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]

    def wait(self, coroutine, timeout=120):
        return asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(timeout)

    async def listen(self):
        async for text in self.socket:
            message = json.loads(text)
            if "id" in message:
                self.answers.pop(message["id"]).set_result(message)
            elif message.get("method") == "log.entryAdded" and \
                    message["params"].get("level") == "error":
                self.logged.append(message["params"].get("text", ""))

    async def send(self, method, params):
        self.sent += 1
        answer = self.loop.create_future()
        self.answers[self.sent] = answer
        await self.socket.send(json.dumps({"id": self.sent, "method": method, "params": params}))
        return await answer

    def command(self, method, params):
        answer = self.wait(self.send(method, params))
        if answer.get("type") == "error":
            raise RuntimeError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer["result"]

    def open(self, url):
        self.command("browsingContext.navigate",
                     {"context": self.context, "url": url, "wait": "complete"})
        # Under load, Firefox now and then drops a navigation asked for just after one to
        # about:blank has completed: the tab stays on about:blank, and the command never
        # answers. A script run in the page first, which waits for the page to be there, keeps
        # that from happening.
        self.js("return location.href")

    def js(self, body, *args):
        result = self.command("script.callFunction", {
            "functionDeclaration": as_function(body), "awaitPromise": True,
            "target": {"context": self.context},
            "arguments": [{"type": "string" if isinstance(a, str) else "number", "value": a}
                          for a in args]})
        if result["type"] == "exception":
            raise RuntimeError(result["exceptionDetails"]["text"])
        value = result["result"]
        return json.loads(value["value"]) if value["type"] == "string" else None

    def set_file(self, element_id, path):
        found = self.command("script.evaluate", {
            "expression": f"document.getElementById({json.dumps(element_id)})",
            "awaitPromise": False, "target": {"context": self.context}})
        self.command("input.setFiles", {
            "context": self.context, "element": {"sharedId": found["result"]["sharedId"]},
            "files": [str(path)]})

    def keys(self, *keys):
        typed = []
        for key in "".join(keys):
            key = ENTER if key == "\n" else key
            typed += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.command("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": typed}]})

    def viewport(self, width, height, scale=1):
        self.command("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": width, "height": height},
            "devicePixelRatio": scale})
        return True

    def errors(self):
        logged, self.logged = self.logged, []
        return logged

    def quit(self):
        try:
            self.command("browser.close", {})
        except Exception:  # it may close the socket before it answers
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.loop.call_soon_threadsafe(self.loop.stop)


def page_copy(page_dir, scratch, *scripts):
    """A copy of the page in page_dir under the directory scratch that loads each of the files
    scripts before its own scripts; its index.html."""
    copy = pathlib.Path(scratch, "page")
    shutil.copytree(page_dir, copy)
    index = copy / "index.html"
    html = index.read_text()
    first = html.index('<script src="')
    tags = ""
    for script in scripts:
        shutil.copy(script, copy / pathlib.Path(script).name)
        tags += f'<script src="{pathlib.Path(script).name}"></script>\n'
    index.write_text(html[:first] + tags + html[first:])
    return index


def start(engine, scratch):
    return {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[engine](scratch)
