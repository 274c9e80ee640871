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
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server:
    """The build folder on the loopback address."""

    def __init__(self, folder):
        handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)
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

    def page(self):
        for _ in range(100):
            with urllib.request.urlopen("http://127.0.0.1:%d/json" % self.port) as answer:
                pages = [t for t in json.load(answer) if t.get("type") == "page"]
            if pages:
                return Page(pages[0]["webSocketDebuggerUrl"])
            time.sleep(0.1)
        raise RuntimeError("chromium has no page")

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


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (level, text) of every console line and uncaught exception
        for domain in ("Runtime", "Page", "Log"):
            self.call(domain + ".enable")

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.console.append(("error", "uncaught: %s" % text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], "%s: %s" % (entry.get("source"), entry["text"])))

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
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

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def wait_for(self, expression, seconds=60):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            self.pump(0.1)
        raise TimeoutError("the page never had %s" % expression)

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def touch(self, kind, points, ids=None):
        """`points` are the fingers down after the event (none for the last touchEnd), `ids`
        their finger ids (0, 1, ... by default)."""
        ids = ids if ids is not None else list(range(len(points)))
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": p[0], "y": p[1], "id": i} for i, p in zip(ids, points)])

    def drag(self, start, end, steps=8, seconds=0.3):
        self.touch("touchStart", [start])
        self.pump(0.05)
        for i in range(1, steps + 1):
            t = i / steps
            self.touch("touchMove", [(start[0] + (end[0] - start[0]) * t,
                                      start[1] + (end[1] - start[1]) * t)])
            self.pump(seconds / steps)
        self.touch("touchEnd", [])

    def tap(self, point):
        self.touch("touchStart", [point])
        self.pump(0.1)
        self.touch("touchEnd", [])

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
