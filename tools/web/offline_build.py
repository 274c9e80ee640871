#!/usr/bin/python3
"""Writes the browser build's service worker (FOLDER/sw.js): the worker's source with, above it,
the build's files and their SHA-256 sums and the build's name, a hash of them all. A change of
any file makes a new worker, which the browser then fetches and installs.

    tools/web/offline_build.py FOLDER WORKER_SOURCE FILE... [--later LIST]

FILE is a path inside FOLDER, as the page asks for it; LIST (later-files.json, written by
tools/web/later_files.py) names the files the page fetches after its first frame, kept too.
sw.js is written only when it changed."""

import hashlib
import json
import os
import sys

from build_output import write_if_changed


def file_sums(folder, files):
    sums = {}
    for name in files:
        with open(os.path.join(folder, name), "rb") as f:
            sums[name] = hashlib.sha256(f.read()).hexdigest()
    return sums


def build_name(sums):
    """The build's content hash: of every file's name and sum, in name order."""
    whole = hashlib.sha256()
    for name in sorted(sums):
        whole.update(("%s %s\n" % (name, sums[name])).encode())
    return whole.hexdigest()[:16]


def worker(folder, source, files):
    sums = file_sums(folder, files)
    with open(source, encoding="utf-8") as f:
        body = f.read()
    return ("const BUILD = %s;\nconst FILES = %s;\n%s"
            % (json.dumps(build_name(sums)), json.dumps(sums, sort_keys=True), body))


def read_files(worker_path):
    """The FILES of a written worker: {path: sha256}."""
    with open(worker_path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("const FILES = "):
                return json.loads(line[len("const FILES = "):].rstrip().rstrip(";"))
    raise ValueError("%s lists no files" % worker_path)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    folder, source, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    if "--later" in files:
        at = files.index("--later")
        with open(files[at + 1], encoding="utf-8") as f:
            later = sorted(json.load(f)["files"])
        files = files[:at] + files[at + 2:] + later
    text = worker(folder, source, files)
    out = os.path.join(folder, "sw.js")
    write_if_changed(out, text)


if __name__ == "__main__":
    main()
