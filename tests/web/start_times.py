#!/usr/bin/python3
"""How long the web build takes from navigation to its first drawn frame, on a first visit (a
fresh browser profile, nothing cached, in a browser already drawing) and on a reload, with the
stages of the start the page records ("shown": two animation frames after the first drawn one,
when the browser has it on the screen) and the navigation's own (the worker started, the page
asked for and answered, parsed). Twice: on the machine as it is, then with every core kept busy by a loop of its own, as
on a phone busy with something else. Prints the figures with the load average; asserts nothing
about them (speed is no test's business). Its "figure" lines are for scripts/bench.

    tests/web/start_times.py BUILD_FOLDER [RUNS]"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
# Every stage the page records, in ms since navigation began, and the first drawn frame.
# The navigation's own stages before the page's script runs: the service worker started
# ("worker"), the page's request and its answer ("asked", "answered"), the page parsed ("parsed").
TIMES = ("JSON.stringify(Object.assign((() => { const n = performance.getEntriesByType("
         "'navigation')[0]; return n ? {worker: n.workerStart || undefined, asked: n.requestStart,"
         " answered: n.responseEnd, parsed: n.domInteractive} : {}; })(), window.spindleTimes,"
         " {frame: window.spindleFirstFrame}))")


def load(page, url):
    import json
    # The new document's own figures: a reload's old page still holds the last ones.
    page.navigate(url)
    page.wait_for("window.spindleFirstFrame !== undefined", 120)
    # When the browser had it on the screen: its GPU process may still be drawing it.
    page.wait_for("window.spindleTimes.shown !== undefined", 60)
    return json.loads(page.evaluate(TIMES))


def describe(times):
    order = sorted((v, k) for k, v in times.items() if isinstance(v, (int, float)))
    return "  ".join("%s %.0f" % (k, v) for v, k in order)


def measure(server, runs, case):
    first, again, first_shown, again_shown = [], [], [], []
    for _ in range(runs):
        browser = cdp.Browser()
        try:
            page = browser.page()
            page.call("Emulation.setDeviceMetricsOverride", **PHONE)
            # A phone's browser is running before the game is opened: a browser just started
            # readies its GPU process first (about 0.45 s here), and the first WebGL context
            # waits for that. Ten animation frames of its blank page mean it is drawing.
            page.evaluate("new Promise((done) => { let n = 0; const next = () => ++n >= 10 ? "
                          "done(n) : requestAnimationFrame(next); requestAnimationFrame(next); })",
                          120)
            url = server.url + "index.html"
            times = load(page, url)
            first.append(times["frame"])
            first_shown.append(times["shown"])
            print("%s: first visit  %s" % (case, describe(times)), flush=True)
            page.pump(1.0)
            times = load(page, url)
            again.append(times["frame"])
            again_shown.append(times["shown"])
            print("%s: reload       %s" % (case, describe(times)), flush=True)
            page.close()
        finally:
            browser.close()
    ms = lambda times: " ".join("%.0f" % t for t in times)
    # For scripts/bench: "figure NAME MS..." lines.
    key = "busy" if case == "every core busy" else "quiet"
    for name, times in (("first_frame", first), ("reload_frame", again),
                        ("first_shown", first_shown), ("reload_shown", again_shown)):
        print("figure web_%s_%s_ms %s" % (key, name, ms(times)), flush=True)
    print("%s: first drawn frame, ms after navigation: first visit %s, reload %s; on the screen: "
          "first visit %s, reload %s; load average %s on %d cores"
          % (case, ms(first), ms(again), ms(first_shown), ms(again_shown),
             " ".join("%.2f" % v for v in os.getloadavg()), os.cpu_count()), flush=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = cdp.Server(folder)
    try:
        measure(server, runs, "as it is")
        # One busy loop per core, each ended by its process (and by the kernel should this
        # script be killed first).
        loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"],
                                  preexec_fn=cdp._die_with_parent)
                 for _ in range(os.cpu_count() or 1)]
        try:
            measure(server, runs, "every core busy")
        finally:
            for loop in loops:
                loop.kill()
                loop.wait()
    finally:
        server.close()


if __name__ == "__main__":
    main()
