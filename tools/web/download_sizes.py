#!/usr/bin/python3
"""The browser build's files with their sizes as served gzip-compressed (level 9): first what the
first screen fetches, which its service worker keeps (sw.js), then what only installing the app
fetches (the manifest's icons), and the sum of each; the first against its budget.

    tools/web/download_sizes.py [--first-screen] FOLDER

With --first-screen it prints only the first screen's sum in gzip bytes (for scripts/bench)."""

import gzip
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import offline_build  # noqa: E402

BUDGET = 500 * 1000


def main():
    args = sys.argv[1:]
    only_sum = args[:1] == ["--first-screen"]
    if only_sum:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    folder = args[0]
    kept = offline_build.read_files(os.path.join(folder, "sw.js"))
    with open(os.path.join(folder, "manifest.webmanifest"), encoding="utf-8") as f:
        installing = {"manifest.webmanifest"} | {i["src"] for i in json.load(f)["icons"]}
    rows = {True: [], False: []}
    for name in sorted(set(kept) | installing):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        rows[name in kept].append((name, len(data), len(gzip.compress(data, 9))))
    if only_sum:
        print(sum(packed for _, _, packed in rows[True]))
        return
    print("| file | bytes | gzip bytes |")
    print("| --- | ---: | ---: |")
    sums = {}
    for first, title in ((True, "the first screen"), (False, "installing")):
        for name, size, packed in rows[first]:
            print("| %s | %d | %d |" % (name, size, packed))
        sums[first] = sum(packed for _, _, packed in rows[first])
        print("| **%s** | %d | **%d** |" % (title, sum(s for _, s, _ in rows[first]), sums[first]))
    print("first download %.1f kB gzip (budget %.0f kB: %s); with the app's icons %.1f kB"
          % (sums[True] / 1000, BUDGET / 1000, "within" if sums[True] <= BUDGET else "OVER",
             (sums[True] + sums[False]) / 1000))


if __name__ == "__main__":
    main()
