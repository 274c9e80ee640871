#!/usr/bin/python3
"""What level 1's looping guide hand costs the browser, to compare builds: the CPU of Chromium's
GPU process (which draws the WebGL 2 canvas, in software here) and of the page's renderer
process (the game's step and the draws it issues) over SECONDS seconds of a fresh player's level
1 once the board has settled, in % of one core, read from /proc. The builds take turns, RUNS
times; the median of each is printed. Asserts nothing (speed is no test's business).

    tests/web/hand_cpu.py [--seconds SECONDS] [--runs RUNS] BUILD_FOLDER..."""

import argparse
import json
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
TICK = os.sysconf("SC_CLK_TCK")


def children(pid):
    """Every process below `pid`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        if parent == pid:
            found.append(int(entry))
            found.extend(children(int(entry)))
    return found


def kind(pid):
    # Chromium rewrites its children's command lines into one, blanks between the arguments.
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            found = re.search(rb"--type=([a-z-]+)", f.read())
    except OSError:
        return None
    return found.group(1).decode() if found else None


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICK


def measure(folder, seconds):
    server = cdp.Server(folder)
    browser = cdp.Browser()
    try:
        page = browser.page()
        page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        page.navigate(server.url + "index.html")
        page.wait_for("window.spindleFirstFrame !== undefined", 120)
        page.wait_for("JSON.parse(Module.ccall('spindle_qa_board', 'string')).settled", 60)
        stepped = lambda: json.loads(page.evaluate("Module.ccall('spindle_qa_frames', 'string')"))
        processes = {p: kind(p) for p in children(browser.process.pid)}
        watched = {p: k for p, k in processes.items() if k in ("gpu-process", "renderer")}
        before = {p: cpu_seconds(p) for p in watched}
        frames, start = stepped(), time.time()
        page.pump(seconds)
        after = {p: cpu_seconds(p) for p in watched}
        frames_after, wall = stepped(), time.time() - start
        page.close()
        use = {}
        for p, k in watched.items():
            use[k] = use.get(k, 0.0) + (after[p] - before[p]) / wall * 100
        if "gpu-process" not in use or "renderer" not in use:
            raise RuntimeError("no GPU or renderer process among %s" % processes)
        drawn = (frames_after["drawn"] - frames["drawn"]) / wall
        return use["gpu-process"], use["renderer"], drawn
    finally:
        browser.close()
        server.close()


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    results = {folder: [] for folder in args.folders}
    for run in range(args.runs):
        for folder in args.folders:
            gpu, renderer, drawn = measure(os.path.abspath(folder), args.seconds)
            results[folder].append((gpu, renderer, drawn))
            print("run %d %s: GPU process %.1f %%, renderer %.1f %%, %.1f frames drawn/s, "
                  "%.1f ms of both per frame drawn" % (run + 1, folder, gpu, renderer, drawn,
                                                       (gpu + renderer) * 10 / max(drawn, 0.1)),
                  flush=True)
    print("%-40s %10s %10s %10s %10s" % ("build", "GPU %", "renderer %", "both %", "drawn/s"))
    for folder, rows in results.items():
        gpu = statistics.median(r[0] for r in rows)
        renderer = statistics.median(r[1] for r in rows)
        both = statistics.median(r[0] + r[1] for r in rows)
        print("%-40s %10.1f %10.1f %10.1f %10.1f" % (folder, gpu, renderer, both,
                                                     statistics.median(r[2] for r in rows)))
    print("load average %s" % " ".join("%.2f" % v for v in os.getloadavg()))


if __name__ == "__main__":
    main()
