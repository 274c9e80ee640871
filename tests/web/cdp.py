"""A headless Chromium and a page of it, driven over the DevTools protocol (Debian's chromium and
python3-websocket). Chromium draws WebGL 2 in software here (SwiftShader)."""

import ctypes
import http.server
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".woff2": "font/woff2"}

    def log_message(self, *args):
        pass


class Server:
    """The build folder on the loopback address. `folder` may be changed at any time (a new build
    deployed), and `down` set to answer nothing (each connection closed unanswered)."""

    def __init__(self, folder):
        self.folder = folder
        self.down = False
        self.requests = []  # the path of every request answered
        # Requests for paths `held` accepts wait for `release` (a slow network for those).
        self.held = lambda path: False
        self.release = threading.Event()

        server = self

        class Handler(QuietHandler):
            def handle_one_request(self):
                if server.down:
                    self.close_connection = True
                    return
                super().handle_one_request()

            def send_head(self):
                server.requests.append(self.path)
                if server.held(self.path) and not server.release.wait(300):
                    self.send_error(504, "held for 300 s and never released")
                    return None
                return super().send_head()

        handler = lambda *a, **k: Handler(*a, directory=self.folder, **k)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def _die_with_parent():
    """Runs in the child before chromium starts: a test run that is killed takes its browser with
    it, instead of leaving it drawing on its own."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Browser:
    def __init__(self, chromium="chromium", extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="spindle-chromium-")
        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile, *extra_args,
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            preexec_fn=_die_with_parent)
        self.port = None
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if found:
                self.port = int(found.group(1))
                break
        if not self.port:
            self.close()
            raise RuntimeError("chromium did not open its DevTools port")
        threading.Thread(target=self.process.stderr.read, daemon=True).start()

    def page(self, seconds=60):
        deadline = time.time() + seconds
        while True:
            with urllib.request.urlopen("http://127.0.0.1:%d/json" % self.port) as answer:
                pages = [t for t in json.load(answer) if t.get("type") == "page"]
            if pages:
                return Page(pages[0]["webSocketDebuggerUrl"])
            if time.time() >= deadline:
                raise RuntimeError("chromium had no page after %g s" % seconds)
            time.sleep(0.1)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class ProtocolError(RuntimeError):
    """The browser refused a DevTools call (an evaluation in a context a navigation took away,
    say)."""


class PageError(RuntimeError):
    """An expression the page could not evaluate."""


def _exception_text(details):
    return details.get("exception", {}).get("description") or details.get("text") or str(details)


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (level, text) of every console line and uncaught exception
        self.lifecycle = set()  # (loaderId, name) of every lifecycle event of a document
        self.loading = False  # the main frame is between the start and the end of a load
        # (url, wall time in s) of every request the page sent, once Network is enabled.
        self.requests = []
        for domain in ("Runtime", "Page", "Log"):
            self.call(domain + ".enable")
        self.call("Page.setLifecycleEventsEnabled", enabled=True)

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            text = _exception_text(params["exceptionDetails"])
            self.console.append(("error", "uncaught: %s" % text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], "%s: %s" % (entry.get("source"), entry["text"])))
        elif method == "Page.lifecycleEvent":
            self.lifecycle.add((params["loaderId"], params["name"]))
        elif method == "Network.requestWillBeSent":
            self.requests.append((params["request"]["url"], params["wallTime"]))
        elif method == "Page.frameStartedLoading":
            self.loading = True
        elif method == "Page.frameStoppedLoading":
            self.loading = False

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise ProtocolError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def pump(self, seconds):
        """Lets the page run, gathering its console lines."""
        deadline = time.time() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.time() < deadline:
                try:
                    self._event(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(120)

    def _try(self, expression):
        """(True, value) or (False, why the page could not evaluate it)."""
        try:
            result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                               awaitPromise=True)
        except ProtocolError as e:
            return False, str(e)
        if "exceptionDetails" in result:
            return False, _exception_text(result["exceptionDetails"])
        return True, result["result"].get("value")

    def still_loading(self):
        """A document is on its way or not yet loaded (a fresh page is about:blank, loaded)."""
        if self.loading:
            return True
        done, state = self._try("document.readyState")
        return not done or state != "complete"

    def evaluate(self, expression, seconds=60):
        """The value of `expression` (awaited when it is a promise). An exception while the page
        is still loading means "not yet": it is tried again until the page has loaded, for up to
        `seconds`; on a loaded page it is raised at once, with the expression."""
        deadline = time.time() + seconds
        while True:
            done, value = self._try(expression)
            if done:
                return value
            if not self.still_loading():
                raise PageError("the page threw on %s: %s" % (expression, value))
            if time.time() >= deadline:
                raise PageError("the page was still loading after %g s and threw on %s: %s"
                                % (seconds, expression, value))
            self.pump(0.1)

    def wait_for(self, expression, seconds=60):
        """Waits until `expression` is truthy and returns its value. Until then a false value and
        an exception alike mean "not yet" (the page may be between two documents, or not have
        built what the expression reads); on a timeout it says what it waited for and what it saw
        last."""
        deadline = time.time() + seconds
        while True:
            done, value = self._try(expression)
            if done and value:
                return value
            if time.time() >= deadline:
                last = ("the value %s" % json.dumps(value)) if done else ("an exception: %s" % value)
                raise TimeoutError("waited %g s for %s; the last answer was %s"
                                   % (seconds, expression, last))
            self.pump(0.1)

    def navigate(self, url, seconds=90):
        """Loads `url` and returns once its own document has been parsed: expressions evaluated
        after it no longer meet the page that was there before."""
        answer = self.call("Page.navigate", url=url)
        if answer.get("errorText"):
            raise RuntimeError("navigating to %s: %s" % (url, answer["errorText"]))
        loader = answer.get("loaderId")
        deadline = time.time() + seconds
        while (loader, "DOMContentLoaded") not in self.lifecycle:
            if time.time() >= deadline:
                raise TimeoutError("waited %g s for %s to be parsed (loader %s); saw %s"
                                   % (seconds, url, loader,
                                      sorted(n for l, n in self.lifecycle if l == loader)))
            self.pump(0.05)

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def touch(self, kind, points, ids=None):
        """One touch event of the fingers `points` with finger ids `ids` (0, 1, ... by default).
        touchStart and touchMove put down the ids that are new and move the others listed;
        touchEnd lifts those listed, or every finger when none is; touchCancel cancels them
        all. Fingers not listed stay where they are."""
        ids = ids if ids is not None else list(range(len(points)))
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": p[0], "y": p[1], "id": i} for i, p in zip(ids, points)])

    def close(self):
        self.ws.close()


def open_tab(browser, url):
    """A new tab of `browser` showing `url`, as a player opens the game a second time."""
    request = urllib.request.Request(
        "http://127.0.0.1:%d/json/new?%s" % (browser.port, url), method="PUT")
    with urllib.request.urlopen(request) as answer:
        target = json.load(answer)
    page = Page(target["webSocketDebuggerUrl"])
    page.target_id = target["id"]
    return page


def close_tab(browser, page):
    """Closes the tab of `page` (one from open_tab, or the browser's first page), as a player
    closes it."""
    target_id = getattr(page, "target_id", None)
    if target_id is None:
        target_id = page.call("Target.getTargetInfo")["targetInfo"]["targetId"]
    page.close()
    with urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s"
                                % (browser.port, target_id)) as answer:
        answer.read()
