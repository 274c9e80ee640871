#!/usr/bin/python3
"""Splits the game's data for the browser: the first package (STAGE, packed into spindle.data)
holds what the first screen needs; the sounds, which nothing plays before the first touch, go
beside the page (FOLDER/data/...), fetched once the first frame is drawn. In the first package
each sound is a stand-in: its own header and length, all silence (a few bytes gzip-compressed),
so that the game knows every clip from the start. STAGE/later-files.json lists the files the
page fetches later, each with its size and SHA-256 sum, by the path the page asks for them
("data/Resources/Audio/Land.wav", at "/data/Resources/Audio/Land.wav" in the game's files).

    tools/web/later_files.py DATA_DIR STAGE FOLDER

Only files that changed are written, so the game is linked again only for a change."""

import hashlib
import json
import os
import struct
import sys

from build_output import write_if_changed

# What the game's file tree holds in the browser, under /data.
PACKED = ("Resources", "Sheets", "StreamingAssets", "Services.json")
LIST = "later-files.json"


def is_later(name):
    return name.lower().endswith(".wav")


def silent_stand_in(data):
    """The WAV file `data` with every byte from its sound data on set to zero."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF/WAVE file")
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"data":
            start = at + 8
            return data[:start] + bytes(len(data) - start)
        at += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def files_under(root):
    for top in PACKED:
        path = os.path.join(root, top)
        if os.path.isfile(path):
            yield top
        for folder, _, names in os.walk(path):
            for name in names:
                yield os.path.relpath(os.path.join(folder, name), root)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    data_dir, stage, folder = sys.argv[1:]
    later = {}
    staged = {LIST}
    for name in sorted(files_under(data_dir)):
        with open(os.path.join(data_dir, name), "rb") as f:
            data = f.read()
        staged.add(name)
        if is_later(name):
            url = "data/" + name.replace(os.sep, "/")
            try:
                write_if_changed(os.path.join(stage, name), silent_stand_in(data))
            except ValueError as e:
                sys.exit("%s: %s" % (os.path.join(data_dir, name), e))
            write_if_changed(os.path.join(folder, url), data)
            later[url] = {"bytes": len(data), "sha256": hashlib.sha256(data).hexdigest()}
        else:
            write_if_changed(os.path.join(stage, name), data)
    # A file gone from the data goes from the package too.
    for name in list(files_under(stage)):
        if name not in staged:
            os.remove(os.path.join(stage, name))
    served = os.path.join(folder, "data")
    for root, _, names in os.walk(served):
        for name in names:
            url = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            if url not in later:
                os.remove(os.path.join(root, name))
    write_if_changed(os.path.join(stage, LIST),
                     (json.dumps({"files": later}, indent=1, sort_keys=True) + "\n").encode())


if __name__ == "__main__":
    main()
