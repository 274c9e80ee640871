#!/usr/bin/python3
"""The web build in a real browser: Debian's headless Chromium (WebGL 2 in SwiftShader) loads the
page as a phone would, and the test plays by dispatching touches at the page's points.

    tests/web/browser_test.py BUILD_FOLDER [SCREENSHOT_FOLDER]

BUILD_FOLDER holds index.html (build-web/bin); screenshots go to SCREENSHOT_FOLDER (a fresh
temporary folder by default), named in the output."""

import csv
import json
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import picture  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
# A phone held upright: CSS pixels and device pixels per CSS pixel.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}
PREFS_KEY = "spindle-prefs:/spindle/prefs.db"

BUILD = SHOTS = None


def level_one_colours():
    """The ring colours level 1 of the shipped sheet uses, from the scene's colour table."""
    with open(os.path.join(DATA, "Resources/Scenes/Main.json")) as f:
        scene = json.load(f)
    table = []

    def walk(node):
        if isinstance(node, dict):
            if node.get("type") == "ConfigManager":
                table.extend(node["torusColors"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)
    walk(scene)
    with open(os.path.join(DATA, "Sheets/LevelDesign.csv"), newline="") as f:
        row = next(r for r in csv.DictReader(f) if r["LEVEL"] == "1")
    ids = sorted({i for holder in json.loads(row["Data"]) for i in holder if i > 0})
    return [picture.hex_colour(table[i - 1]) for i in ids]


class Browser(unittest.TestCase):
    """One phone's browser for the whole run: each test goes on from where the last one left
    the page, as a player would (load, play level 1, come back, open the settings)."""

    @classmethod
    def setUpClass(cls):
        cls.server = cdp.Server(BUILD)
        cls.browser = cdp.Browser()
        cls.page = cls.browser.page()
        cls.page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        cls.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # A fresh player: nothing stored for this origin.
        cls.page.call("Page.navigate", url=cls.server.url + "manifest.webmanifest")
        cls.page.pump(0.5)
        cls.page.evaluate("localStorage.clear()")
        cls.page.console.clear()

    @classmethod
    def tearDownClass(cls):
        cls.page.close()
        cls.browser.close()
        cls.server.close()

    def open_game(self):
        self.page.call("Page.navigate", url=self.server.url + "index.html")
        self.wait_for_game()

    def wait_for_game(self):
        self.page.wait_for("window.spindleFirstFrame !== undefined", 90)
        # The board is built and its rings have settled.
        self.page.wait_for("(() => { const b = JSON.parse(Module.ccall('spindle_qa_board', "
                           "'string')); return b && b.holders.length > 0 && "
                           "b.holders.every(p => p !== null); })()", 30)
        self.wait_until_settled()
        self.page.pump(0.5)

    def print_start(self, visit):
        """The stages of the start, in ms after navigation, for the budget figures (printed,
        not judged: speed is no test's business)."""
        times = json.loads(self.page.evaluate(
            "JSON.stringify(Object.assign({}, window.spindleTimes, "
            "{frame: window.spindleFirstFrame}))"))
        order = sorted((v, k) for k, v in times.items() if isinstance(v, (int, float)))
        print("\n  %s: %s" % (visit, "  ".join("%s %.0f" % (k, v) for v, k in order)),
              file=sys.stderr, end=" ", flush=True)

    def wait_until_settled(self):
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_board', 'string')).settled", 30)

    def board(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_board', 'string')"))

    def stored(self):
        text = self.page.evaluate("localStorage.getItem(%s)" % json.dumps(PREFS_KEY))
        return json.loads(text) if text else {}

    def errors(self):
        return [text for level, text in self.page.console if level in ("error", "assert")]

    def test_1_the_page_loads_and_shows_the_board(self):
        self.page.call("Page.navigate", url=self.server.url + "index.html")
        self.wait_for_game()
        # The first frame waited only for the pictures it shows; the rest came after it.
        self.assertGreater(self.page.evaluate("window.spindlePicturesLeftAtFirstFrame"), 0,
                           "every picture was decoded before the first frame")
        self.page.wait_for("window.spindleTimes.pictures !== undefined", 30)
        self.assertEqual(self.page.evaluate("Module.spindlePictures.waiting.length"), 0)
        self.assertEqual(self.page.evaluate(
            "Object.values(Module.spindlePictures.images).filter(i => !i).length"), 0,
            "a picture could not be decoded")
        self.print_start("first visit")
        self.assertEqual(self.errors(), [])
        shot = picture.load_png(self.page.screenshot(os.path.join(SHOTS, "board.png")))
        width, height, _ = shot
        self.assertEqual((width, height), (PHONE["width"] * 2, PHONE["height"] * 2))
        self.assertGreater(picture.distinct_colours(shot), 100)
        colours = level_one_colours()
        self.assertGreaterEqual(len(colours), 2)
        for colour in colours:
            # A ring on a phone's screen covers thousands of device pixels.
            self.assertGreater(picture.matching_pixels(shot, colour), 1500, colour)

    def test_2_level_one_is_solved_by_touch(self):
        board = self.board()
        self.assertTrue(board["moves"], "the solver found no moves for level 1")
        for move in board["moves"]:
            holders = self.board()["holders"]
            self.page.drag(holders[move[0]], holders[move[1]])
            self.page.pump(0.3)
            self.wait_until_settled()
        self.page.wait_for("JSON.parse(localStorage.getItem(%s) || '{}').Level?.value === 2"
                           % json.dumps(PREFS_KEY), 30)
        self.page.pump(1.0)
        self.page.screenshot(os.path.join(SHOTS, "solved.png"))
        # The first touch started the sound: the clips are decoded and the context runs.
        self.assertEqual(self.page.evaluate("Module.spindleAudio.context.state"), "running")
        self.assertGreater(self.page.evaluate("Object.keys(Module.spindleAudio.buffers).length"), 0)
        stored = self.stored()
        self.assertEqual(stored.get("Level", {}).get("value"), 2, stored)
        self.assertEqual(self.errors(), [])

    def test_3_after_a_reload_the_progress_is_there(self):
        self.open_game()
        self.print_start("reload")
        self.page.screenshot(os.path.join(SHOTS, "reloaded.png"))
        stored = self.stored()
        self.assertEqual(stored.get("Level", {}).get("value"), 2, stored)
        self.assertEqual(stored.get("Diamond_Amount", {}).get("value"), 20, stored)
        # The game reads it back: the board is level 2's.
        with open(os.path.join(DATA, "Sheets/LevelDesign.csv"), newline="") as f:
            row = next(r for r in csv.DictReader(f) if r["LEVEL"] == "2")
        self.assertEqual(len(self.board()["holders"]), len(json.loads(row["Data"])))
        self.assertEqual(self.errors(), [])

    def frames(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_frames', 'string')"))

    def test_3b_a_still_screen_draws_no_new_frame(self):
        # Level 2 at rest, no finger down: the game steps, the canvas keeps its picture.
        self.page.pump(2.0)
        before = self.frames()
        self.page.pump(1.5)
        after = self.frames()
        self.assertGreater(after["stepped"], before["stepped"], "the game goes on stepping")
        self.assertEqual(after["drawn"], before["drawn"], (before, after))
        # A touch that moves nothing but a press shows at once.
        self.page.touch("touchStart", [self.press_point("UI/MainUI/SettingsButton")])
        self.page.pump(0.5)
        self.assertGreater(self.frames()["drawn"], after["drawn"], "a held button shows pressed")
        # Let go away from the button, which leaves it unpressed.
        self.page.touch("touchMove", [(PHONE["width"] / 2, PHONE["height"] / 2)])
        self.page.pump(0.2)
        self.page.touch("touchEnd", [])
        self.page.pump(0.5)
        self.assertFalse(self.page.evaluate(
            "Module.ccall('spindle_qa_shown', 'number', ['string'], ['UI/SettingsUI/Panel'])"))

    def test_4_a_touch_on_the_settings_button_opens_the_settings(self):
        self.assertFalse(self.page.evaluate(
            "Module.ccall('spindle_qa_shown', 'number', ['string'], ['UI/SettingsUI/Panel'])"))
        point = json.loads(self.page.evaluate(
            "Module.ccall('spindle_qa_press_point', 'string', ['string'], "
            "['UI/MainUI/SettingsButton'])"))
        self.assertIsNotNone(point, "the settings button is not on screen")
        self.page.tap(point)
        self.page.pump(1.0)
        self.page.screenshot(os.path.join(SHOTS, "settings.png"))
        self.assertTrue(self.page.evaluate(
            "Module.ccall('spindle_qa_shown', 'number', ['string'], ['UI/SettingsUI/Panel'])"))
        self.assertEqual(self.errors(), [])

    def advert(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_advert', 'string')"))

    def press_point(self, path):
        return json.loads(self.page.evaluate(
            "Module.ccall('spindle_qa_press_point', 'string', ['string'], [%s])" % json.dumps(path)))

    def test_5_a_rewarded_video_counts_down_and_closes_by_its_button(self):
        self.page.tap(self.press_point("UI/SettingsUI/Panel/CloseButton"))
        self.page.pump(1.0)
        self.assertTrue(self.advert()["banner"], "the banner strip shows")
        skip = self.press_point("UI/MainUI/SkipLevelButton")
        self.assertIsNotNone(skip)
        self.page.tap(skip)
        self.page.pump(1.5)
        ad = self.advert()["screen"]
        self.assertIsNotNone(ad, "the skip button shows a rewarded video")
        self.assertEqual(ad["format"], "rewardedVideo")
        self.assertGreater(ad["secondsLeft"], 0)
        self.page.screenshot(os.path.join(SHOTS, "rewarded.png"))
        # While it shows, the game takes no touch: the skip button does nothing.
        self.page.tap(skip)
        self.page.pump(0.5)
        later = self.advert()["screen"]
        self.assertLess(later["secondsLeft"], ad["secondsLeft"], "it counts down")
        self.page.tap(later["close"])
        self.page.pump(1.0)
        self.assertIsNone(self.advert()["screen"], "its close button closes it")
        # Closed early, it rewards nothing: still level 2.
        self.assertEqual(self.stored().get("Level", {}).get("value"), 2)
        self.assertEqual(self.errors(), [])

    def test_5b_an_interstitial_covers_the_game_until_its_close_button(self):
        deadline = time.time() + 10
        while not self.page.evaluate("Module.ccall('spindle_qa_show_interstitial', 'number')"):
            self.assertLess(time.time(), deadline, "no interstitial was ever ready")
            self.page.pump(0.5)
        self.page.pump(1.0)
        ad = self.advert()["screen"]
        self.assertIsNotNone(ad, "the interstitial shows")
        self.assertEqual(ad["format"], "interstitial")
        self.page.screenshot(os.path.join(SHOTS, "interstitial.png"))
        # While it shows, the game takes no touch: the settings stay shut.
        self.page.tap(self.press_point("UI/MainUI/SettingsButton"))
        self.page.pump(0.5)
        self.assertFalse(self.page.evaluate(
            "Module.ccall('spindle_qa_shown', 'number', ['string'], ['UI/SettingsUI/Panel'])"))
        self.assertIsNotNone(self.advert()["screen"], "a touch on the game does not close it")
        self.page.tap(ad["close"])
        self.page.pump(1.0)
        self.assertIsNone(self.advert()["screen"], "its close button closes it")
        self.assertEqual(self.errors(), [])

    def test_6_a_damaged_stored_value_is_kept_aside_and_the_game_starts_afresh(self):
        damaged = '{"Level": {"type": "int", "value": 7'
        self.page.evaluate("localStorage.setItem(%s, %s)" % (json.dumps(PREFS_KEY),
                                                              json.dumps(damaged)))
        self.page.console.clear()
        self.open_game()
        errors = self.errors()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("damaged", errors[0])
        kept = self.page.evaluate(
            "Object.keys(localStorage).filter(k => k.startsWith(%s))"
            % json.dumps(PREFS_KEY + ".damaged-"))
        self.assertEqual(len(kept), 1, kept)
        self.assertIn(kept[0], errors[0])
        self.assertEqual(self.page.evaluate("localStorage.getItem(%s)" % json.dumps(kept[0])),
                         damaged)
        # The defaults: level 1's board, and a store that reads back again.
        self.assertEqual(len(self.board()["holders"]), 3)
        self.assertIsInstance(self.stored(), dict)
        self.page.console.clear()

    def test_7_turned_sideways_the_canvas_follows_and_the_board_shows(self):
        landscape = dict(PHONE, width=PHONE["height"], height=PHONE["width"],
                         screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.page.call("Emulation.setDeviceMetricsOverride", **landscape)
        try:
            self.page.pump(1.0)
            size = self.page.evaluate("[Module.canvas.width, Module.canvas.height]")
            self.assertEqual(size, [landscape["width"] * 2, landscape["height"] * 2])
            self.wait_until_settled()
            self.page.pump(0.5)
            shot = picture.load_png(self.page.screenshot(os.path.join(SHOTS, "landscape.png")))
            for colour in level_one_colours():
                self.assertGreater(picture.matching_pixels(shot, colour), 1000, colour)
            # The holders are where the page now shows them.
            for point in self.board()["holders"]:
                self.assertTrue(0 < point[0] < landscape["width"] and 0 < point[1] < landscape["height"])
            self.assertEqual(self.errors(), [])
        finally:
            self.page.call("Emulation.setDeviceMetricsOverride", **PHONE)

    def test_8_with_two_fingers_down_the_first_drives_the_game(self):
        self.page.wait_for("Module.canvas.width === %d" % (PHONE["width"] * 2))
        self.page.pump(0.5)
        self.wait_until_settled()
        board = self.board()
        source, target = board["moves"][0]
        other = next(i for i in range(len(board["holders"])) if i not in (source, target))
        start, end = board["holders"][source], board["holders"][target]
        spare = board["holders"][other]
        self.page.touch("touchStart", [start])
        self.page.pump(0.1)
        # A second finger lands on another holder and stays while the first one drags.
        self.page.touch("touchStart", [start, spare])
        for i in range(1, 9):
            t = i / 8
            self.page.touch("touchMove", [(start[0] + (end[0] - start[0]) * t,
                                           start[1] + (end[1] - start[1]) * t), spare])
            self.page.pump(0.04)
        self.page.touch("touchEnd", [spare], ids=[1])
        self.page.pump(0.1)
        self.page.touch("touchEnd", [])
        self.page.pump(0.3)
        self.wait_until_settled()
        rings = [list(r) for r in board["rings"]]
        rings[target].append(rings[source].pop())
        self.assertEqual(self.board()["rings"], rings)
        self.assertEqual(self.errors(), [])


class ResizedPage(unittest.TestCase):
    """The page changing size in the middle of a level (a phone's address bar showing and hiding,
    the phone turned): the board looks as it did before, or as a fresh load at that size shows
    it after the same moves."""

    ADDRESS_BAR = dict(PHONE, height=700)
    SIDEWAYS = dict(PHONE, width=PHONE["height"], height=PHONE["width"],
                    screenOrientation={"type": "landscapePrimary", "angle": 90})
    UPRIGHT = dict(PHONE, screenOrientation={"type": "portraitPrimary", "angle": 0})

    @classmethod
    def setUpClass(cls):
        cls.server = cdp.Server(BUILD)
        cls.browser = cdp.Browser()
        cls.page = cls.browser.page()
        cls.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()
        cls.browser.close()
        cls.server.close()

    def settle(self):
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_board', 'string')).settled", 30)
        self.page.pump(0.5)

    def board(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_board', 'string')"))

    def fresh_load(self, metrics):
        """A first visit at that size: nothing stored, level 1."""
        self.page.call("Emulation.setDeviceMetricsOverride", **metrics)
        self.page.call("Page.navigate", url=self.server.url + "manifest.webmanifest")
        self.page.pump(0.3)
        self.page.evaluate("localStorage.clear()")
        self.page.console.clear()
        self.page.call("Page.navigate", url=self.server.url + "index.html")
        self.page.wait_for("window.spindleFirstFrame !== undefined", 90)
        self.page.wait_for("(() => { const b = JSON.parse(Module.ccall('spindle_qa_board', "
                           "'string')); return b && b.holders.length > 0 && "
                           "b.holders.every(p => p !== null); })()", 30)
        self.settle()

    def two_moves(self):
        moves = self.board()["moves"]
        self.assertGreater(len(moves), 2, "two moves would solve the level")
        for source, target in moves[:2]:
            holders = self.board()["holders"]
            self.page.drag(holders[source], holders[target])
            self.page.pump(0.3)
            self.settle()

    def resize(self, metrics):
        self.page.call("Emulation.setDeviceMetricsOverride", **metrics)
        self.page.wait_for("Module.canvas.width === %d && Module.canvas.height === %d"
                           % (metrics["width"] * 2, metrics["height"] * 2), 30)
        self.settle()

    def ring_extent(self, name):
        """The box, in device pixels, of the page's pixels in level 1's ring colours, the UI's
        pictures and texts and the banner's strip left out (a blue button is no ring)."""
        shot = picture.load_png(self.page.screenshot(os.path.join(SHOTS, name + ".png")))
        ratio = PHONE["deviceScaleFactor"]
        rects = json.loads(self.page.evaluate("Module.ccall('spindle_qa_ui_rects', 'string')"))
        leave_out = [tuple(v * ratio for v in r) for r in rects]
        box = picture.colour_extent(shot, level_one_colours(), leave_out)
        self.assertIsNotNone(box, "%s shows no ring" % name)
        return box, shot[0]

    def assert_same_extent(self, seen, wanted, what):
        (box, width), (want, _) = seen, wanted
        apart = max(abs(a - b) for a, b in zip(box, want))
        self.assertLessEqual(apart, 0.01 * width,
                             "%s: the rings at %s, %s wanted" % (what, box, want))

    def check_there_and_back(self, there, name):
        self.fresh_load(there)
        self.two_moves()
        fresh_there = self.ring_extent(name + "-fresh")
        self.fresh_load(self.UPRIGHT)
        self.two_moves()
        before = self.ring_extent(name + "-before")
        self.resize(there)
        self.assert_same_extent(self.ring_extent(name + "-there"), fresh_there,
                                "resized to %dx%d" % (there["width"], there["height"]))
        self.resize(self.UPRIGHT)
        self.assert_same_extent(self.ring_extent(name + "-back"), before, "back upright")
        errors = [text for level, text in self.page.console if level in ("error", "assert")]
        self.assertEqual(errors, [])

    def test_the_address_bar_showing_and_hiding_after_two_moves(self):
        self.check_there_and_back(self.ADDRESS_BAR, "address-bar")

    def test_the_phone_turned_sideways_and_back_after_two_moves(self):
        self.check_there_and_back(self.SIDEWAYS, "turned")


class WithoutWebGl2(unittest.TestCase):
    """A browser without WebGL 2 gets a short message instead of a broken game."""

    def test_the_page_says_so_and_the_game_does_not_start(self):
        server = cdp.Server(BUILD)
        # The interface is there, but no context can be made: the game finds out when it makes
        # its own (a browser without the interface loads no game at all).
        browser = cdp.Browser(extra_args=["--disable-3d-apis"])
        try:
            page = browser.page()
            page.call("Page.navigate", url=server.url + "index.html")
            page.wait_for("getComputedStyle(document.getElementById('problem')).display !== 'none'")
            message = page.evaluate("document.getElementById('problem').textContent")
            self.assertIn("WebGL 2", message)
            self.assertTrue(page.evaluate(
                "getComputedStyle(document.getElementById('loading')).display === 'none'"))
            page.pump(0.5)
            self.assertFalse(page.evaluate("window.spindleFirstFrame !== undefined"),
                             "the game drew without WebGL 2")
            page.screenshot(os.path.join(SHOTS, "no-webgl2.png"))
            page.close()
        finally:
            browser.close()
            server.close()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv[1])
    SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(
        prefix="spindle-web-shots-")
    os.makedirs(SHOTS, exist_ok=True)
    print("browser test: screenshots in %s" % SHOTS, flush=True)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
