#!/usr/bin/python3
"""How long the web build's frames take, to compare builds (an optimisation level against
another): level 1 of a fresh player, whose guide hand draws the whole scene again every frame,
for FRAMES frames after the start has settled. Prints, per build, the time the page spends in
each animation frame's callback (the game's step and the draws it issues: what the wasm's code
decides) as median and 90th percentile, and the frames drawn per second; the builds take turns,
RUNS times. Asserts nothing (speed is no test's business).

    tests/web/frame_times.py [--frames FRAMES] [--runs RUNS] BUILD_FOLDER..."""

import argparse
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
# Every animation frame callback timed, from before the game's script runs.
TIMING = """(() => {
  const request = window.requestAnimationFrame.bind(window);
  window.spindleCallbackMs = [];
  window.requestAnimationFrame = (callback) => request((now) => {
    const start = performance.now();
    callback(now);
    window.spindleCallbackMs.push(performance.now() - start);
  });
})();"""


def measure(folder, frames):
    server = cdp.Server(folder)
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        page.call("Page.addScriptToEvaluateOnNewDocument", source=TIMING)
        page.navigate(server.url + "index.html")
        page.wait_for("window.spindleFirstFrame !== undefined", 120)
        page.wait_for("window.spindleTimes.pictures !== undefined", 120)
        page.wait_for("JSON.parse(Module.ccall('spindle_qa_board', 'string')).settled", 60)
        stepped = lambda: json.loads(page.evaluate("Module.ccall('spindle_qa_frames', 'string')"))
        page.evaluate("window.spindleCallbackMs.length = 0")
        before, start = stepped(), time.time()
        samples = page.wait_for("window.spindleCallbackMs.length >= %d && window.spindleCallbackMs"
                                % frames, 60 + frames)
        after, seconds = stepped(), time.time() - start
        if after["drawn"] - before["drawn"] < (after["stepped"] - before["stepped"]) * 0.9:
            raise RuntimeError("level 1 held still: %s to %s" % (before, after))
        page.close()
        return samples, (after["drawn"] - before["drawn"]) / seconds
    finally:
        browser.close()
        server.close()


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    results = {folder: ([], []) for folder in args.folders}
    for run in range(args.runs):
        for folder in args.folders:
            samples, rate = measure(os.path.abspath(folder), args.frames)
            results[folder][0].extend(samples)
            results[folder][1].append(rate)
            print("run %d %s: callback median %.2f ms, drawn %.1f frames/s"
                  % (run + 1, folder, statistics.median(samples), rate), flush=True)
    print("%-40s %12s %12s %14s" % ("build", "median ms", "p90 ms", "frames/s"))
    for folder, (samples, rates) in results.items():
        tenths = statistics.quantiles(samples, n=10)
        print("%-40s %12.2f %12.2f %14.1f" % (folder, statistics.median(samples), tenths[-1],
                                              statistics.median(rates)))
    print("load average %s" % " ".join("%.2f" % v for v in os.getloadavg()))


if __name__ == "__main__":
    main()
