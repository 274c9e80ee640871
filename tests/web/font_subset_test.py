#!/usr/bin/python3
"""The browser build's fonts, cut down to the glyphs the game can show: every text of the data
must find its glyphs there (fontTools reads the built WOFF2 files). browser_test.py runs these
too; alone:

    tests/web/font_subset_test.py BUILD_FOLDER"""

import csv
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
GLYPHS = os.path.join(ROOT, "tools/web/font_glyphs.py")
# The faces the subsets are cut from (the desktop build draws with these whole).
SOURCES = {"DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
           "Comfortaa-Bold": "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}
# What the code writes itself: numbers, "LEVEL 12", "Reward in 3 s", the adverts' labels.
CODE_TEXTS = "".join(chr(c) for c in range(0x20, 0x7F))

BUILD = None


def data_texts(folder):
    """(file, text) of every string of the data's JSON documents and every cell of its sheets."""
    def strings(value):
        if isinstance(value, str):
            yield value
        elif isinstance(value, dict):
            for item in value.values():
                yield from strings(item)
        elif isinstance(value, list):
            for item in value:
                yield from strings(item)
    for path in sorted(glob.glob(os.path.join(folder, "**/*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            for text in strings(json.load(f)):
                yield os.path.relpath(path, folder), text
    for path in sorted(glob.glob(os.path.join(folder, "**/*.csv"), recursive=True)):
        with open(path, encoding="utf-8", newline="") as f:
            for row in csv.reader(f):
                for cell in row:
                    yield os.path.relpath(path, folder), cell


def characters(font):
    return set(chr(c) for c in font.getBestCmap())


class SubsetFonts(unittest.TestCase):
    def built(self):
        fonts = {os.path.basename(p)[:-len(".woff2")]: TTFont(p)
                 for p in glob.glob(os.path.join(BUILD, "fonts/*.woff2"))}
        self.assertEqual(sorted(fonts), sorted(SOURCES))
        return fonts

    def test_every_text_of_the_data_and_the_code_finds_its_glyphs(self):
        texts = list(data_texts(DATA)) + [("the code", CODE_TEXTS)]
        self.assertTrue(any(text == "Tap a ring to start" for _, text in texts))
        for name, font in self.built().items():
            have = characters(font)
            for where, text in texts:
                missing = sorted(set(c for c in text if c.isprintable()) - have)
                self.assertEqual(missing, [], "%s lacks %s of %r (%s)" % (name, missing, text,
                                                                         where))

    def test_the_fonts_hold_the_glyphs_of_the_data_and_little_else(self):
        with tempfile.TemporaryDirectory() as work:
            listed = os.path.join(work, "glyphs.txt")
            subprocess.run([sys.executable, GLYPHS, DATA, listed], check=True)
            with open(listed, encoding="utf-8") as f:
                wanted = set(f.read())
        for name, font in self.built().items():
            whole = characters(TTFont(SOURCES[name]))
            # Exactly the listed glyphs the face has: the build cut it from the data's list.
            self.assertEqual(characters(font), wanted & whole, name)
            self.assertLess(len(characters(font)), len(whole) / 3, name)

    def test_a_new_text_in_the_data_brings_its_glyphs(self):
        new = "Fertig! Größe ½ → ✓"
        with tempfile.TemporaryDirectory() as work:
            data = os.path.join(work, "data")
            shutil.copytree(DATA, data)
            prefab = os.path.join(data, "Resources/Scenes/Main.json")
            with open(prefab, encoding="utf-8") as f:
                text = f.read()
            self.assertIn('"LEVEL COMPLETE!"', text)
            with open(prefab, "w", encoding="utf-8") as f:
                f.write(text.replace('"LEVEL COMPLETE!"', json.dumps(new)))
            lists = {}
            for which, folder in (("before", DATA), ("after", data)):
                out = os.path.join(work, which + ".txt")
                subprocess.run([sys.executable, GLYPHS, folder, out], check=True)
                with open(out, encoding="utf-8") as f:
                    lists[which] = set(f.read())
        self.assertFalse(set("ö½→✓") <= lists["before"])
        self.assertLessEqual(set(new), lists["after"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv[1])
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
