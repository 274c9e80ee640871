#!/usr/bin/python3
"""The characters the browser build's fonts must hold: printable ASCII (what the code writes:
numbers, "LEVEL 12", the advert's labels) and every character of every string in the data tree
(the texts of the templates, the sheets' cells), so that a new text in data/ brings its glyphs.

    tools/web/font_glyphs.py DATA_FOLDER OUT_FILE

writes them to OUT_FILE as UTF-8 (pyftsubset's --text-file), only when they changed."""

import json
import os
import sys

from build_output import write_if_changed

ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def strings(value):
    """Every string of a parsed JSON document, keys included."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def data_texts(folder):
    """(path, text) of every string of the data: each JSON file's strings (escapes decoded) and
    the whole of every other text file. Binary files (sounds, pictures) hold no text."""
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                raw = f.read()
            try:
                text = raw.decode("utf-8")
            except UnicodeDecodeError:
                continue
            if "\0" in text:
                continue
            if name.endswith(".json"):
                for s in strings(json.loads(text)):
                    yield path, s
            else:
                yield path, text


def glyphs(folder):
    chars = set(ASCII)
    for _, text in data_texts(folder):
        chars.update(c for c in text if c.isprintable())
    return "".join(sorted(chars))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text = glyphs(sys.argv[1])
    out = sys.argv[2]
    write_if_changed(out, text)


if __name__ == "__main__":
    main()
