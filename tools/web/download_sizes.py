#!/usr/bin/python3
"""The browser build's files with their sizes as served gzip-compressed (level 9): first what the
first screen fetches, then what the page fetches once its first frame is drawn (the sounds, under
data/), both kept by its service worker (sw.js), then what only installing the app fetches (the
manifest's icons), and the sum of each; the first against its budget.

    tools/web/download_sizes.py [--first-screen] FOLDER

With --first-screen it prints only the first screen's sum in gzip bytes (for scripts/bench).
Exits with 1 when the first screen is over its budget (after the table)."""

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
    groups = (("the first screen", lambda name: name in kept and not is_later(name)),
              ("after the first frame", lambda name: name in kept and is_later(name)),
              ("installing", lambda name: name not in kept))
    rows = {title: [] for title, _ in groups}
    for name in sorted(set(kept) | installing):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        title = next(title for title, belongs in groups if belongs(name))
        rows[title].append((name, len(data), len(gzip.compress(data, 9))))
    sums = {title: sum(packed for _, _, packed in rows[title]) for title in rows}
    first = sums["the first screen"]
    if only_sum:
        print(first)
        return
    print("| file | bytes | gzip bytes |")
    print("| --- | ---: | ---: |")
    for title, _ in groups:
        for name, size, packed in rows[title]:
            print("| %s | %d | %d |" % (name, size, packed))
        print("| **%s** | %d | **%d** |" % (title, sum(s for _, s, _ in rows[title]), sums[title]))
    print("first download %.1f kB gzip (budget %.0f kB: %s); after the first frame %.1f kB more, "
          "installing %.1f kB more"
          % (first / 1000, BUDGET / 1000, "within" if first <= BUDGET else "OVER",
             sums["after the first frame"] / 1000, sums["installing"] / 1000))
    if first > BUDGET:
        sys.exit(1)


def is_later(name):
    """Fetched once the first frame is drawn: the files tools/web/later_files.py puts beside
    the page, under data/."""
    return name.startswith("data/")


if __name__ == "__main__":
    main()
