#!/usr/bin/python3
"""The web build in a real browser: Debian's headless Chromium (WebGL 2 in SwiftShader) loads the
page as a phone would, and the test plays by dispatching touches at the page's points.

    tests/web/browser_test.py BUILD_FOLDER [SCREENSHOT_FOLDER]

BUILD_FOLDER holds index.html (build-web/bin); screenshots go to SCREENSHOT_FOLDER (a fresh
temporary folder by default), named in the output."""

import csv
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/web"))
import cdp  # noqa: E402
import offline_build  # noqa: E402
import font_subset_test  # noqa: E402
import picture  # noqa: E402
from font_subset_test import SubsetFonts  # noqa: E402,F401  (run with these tests)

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


class GamePage:
    """Playing the game on `self.page` (served from `self.server`) as a finger would, each touch
    waited through the game's own frames."""

    def open_game(self):
        self.page.navigate(self.server.url + "index.html")
        self.wait_for_game()

    def wait_for_game(self):
        self.page.wait_for("window.spindleFirstFrame !== undefined", 120)
        # The board is built and its rings have settled.
        self.page.wait_for("(() => { const b = JSON.parse(Module.ccall('spindle_qa_board', "
                           "'string')); return b && b.holders.length > 0 && "
                           "b.holders.every(p => p !== null); })()", 60)
        self.wait_until_settled()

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
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_board', 'string')).settled", 60)

    def frames(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_frames', 'string')"))

    def after_frames(self, count=1):
        """Waits until the game has stepped `count` more frames: what was touched before has
        reached it (a touch waits in the frontend for the next frame)."""
        until = self.frames()["stepped"] + count
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_frames', 'string')).stepped >= %d"
                           % until, 60)

    def wait_until_still(self, frames=30, seconds=90):
        """Waits for `frames` stepped frames in a row that drew nothing new; their counts."""
        deadline = time.time() + seconds
        start = self.frames()
        while True:
            self.page.pump(0.1)
            now = self.frames()
            if now["drawn"] != start["drawn"]:
                start = now
            elif now["stepped"] - start["stepped"] >= frames:
                return now
            if time.time() >= deadline:
                self.fail("the screen did not hold still for %d frames in %g s (last %s)"
                          % (frames, seconds, now))

    def shown(self, path):
        return bool(self.page.evaluate(
            "Module.ccall('spindle_qa_shown', 'number', ['string'], [%s])" % json.dumps(path)))

    def wait_until_shown(self, path, shown=True):
        self.page.wait_for("%sModule.ccall('spindle_qa_shown', 'number', ['string'], [%s])"
                           % ("" if shown else "!", json.dumps(path)), 60)

    def tap(self, point):
        """A finger down and up again, each seen by the game in a frame of its own."""
        self.page.touch("touchStart", [point])
        self.after_frames()
        self.page.touch("touchEnd", [])
        self.after_frames()

    def drag(self, start, end, steps=8, seconds=0.3, finger=0):
        """A finger from `start` to `end` over `steps` moves, each in a frame of its own and
        `seconds` in all at the least, then lifted; other fingers stay as they are."""
        self.page.touch("touchStart", [start], ids=[finger])
        self.after_frames()
        self.move(start, end, steps, seconds, finger)
        self.page.touch("touchEnd", [end], ids=[finger])
        self.after_frames()

    def move(self, start, end, steps=8, seconds=0.3, finger=0):
        for i in range(1, steps + 1):
            t = i / steps
            self.page.touch("touchMove", [(start[0] + (end[0] - start[0]) * t,
                                           start[1] + (end[1] - start[1]) * t)], ids=[finger])
            self.page.pump(seconds / steps)
            self.after_frames()

    def board(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_board', 'string')"))

    def stored(self):
        text = self.page.evaluate("localStorage.getItem(%s)" % json.dumps(PREFS_KEY))
        return json.loads(text) if text else {}

    def errors(self):
        return [text for level, text in self.page.console if level in ("error", "assert")]

    def next_move(self):
        """On the board at rest: the holders' points, the solver's first move (one that does not
        pass the level), a third holder, and the rings as they are and after the move."""
        self.wait_until_settled()
        board = self.board()
        self.assertGreater(len(board["moves"]), 1, "this move would pass the level: %s" % board)
        source, target = board["moves"][0]
        other = next(i for i in range(len(board["holders"])) if i not in (source, target))
        moved = [list(r) for r in board["rings"]]
        moved[target].append(moved[source].pop())
        return board["holders"], source, target, other, board["rings"], moved


class Browser(GamePage, unittest.TestCase):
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
        cls.page.call("Storage.clearDataForOrigin", origin=cls.server.url.rstrip("/"),
                      storageTypes="local_storage")

    @classmethod
    def tearDownClass(cls):
        cls.page.close()
        cls.browser.close()
        cls.server.close()

    def test_1_the_page_loads_and_shows_the_board(self):
        self.open_game()
        # The first frame waited only for the pictures it shows; the rest came after it.
        self.assertGreater(self.page.evaluate("window.spindlePicturesLeftAtFirstFrame"), 0,
                           "every picture was decoded before the first frame")
        self.page.wait_for("window.spindleTimes.pictures !== undefined", 60)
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

    def test_1b_each_move_is_felt_through_the_vibration_api_with_its_own_pattern(self):
        # The browser's own vibrate is replaced by one that keeps what it was asked.
        self.page.evaluate("window.spindleVibrations = []; navigator.vibrate = (p) => "
                           "{ window.spindleVibrations.push([].concat(p)); return true; }")
        board = self.board()
        rings = board["rings"]

        def top(ring_list):
            filled = [r for r in ring_list if r > 0]
            return filled[-1] if filled else 0

        def takes(source, target):
            ring, lands = top(rings[source]), rings[target]
            return all(r == 0 for r in lands) or (0 in lands and top(lands) == ring)
        refused = next(((i, j) for i in range(len(rings)) for j in range(len(rings))
                        if i != j and top(rings[i]) and not takes(i, j)), None)
        self.assertIsNotNone(refused, "level 1 has no drop a holder refuses: %s" % rings)
        holders = board["holders"]
        # The browser lets a page vibrate only once a touch has ended on it, so the first drag's
        # pick-up is never felt; the second drag is what a player feels from then on.
        for _ in range(2):
            self.page.evaluate("window.spindleVibrations = []")
            self.drag(holders[refused[0]], holders[refused[1]])
            self.wait_until_settled()
            # A frame after the last ring settled: every cue has been asked for.
            self.after_frames(2)
        felt = json.loads(self.page.evaluate("JSON.stringify(window.spindleVibrations)"))
        # Light on the pick-up, the double pulse of the refusal, medium as the ring lands back.
        self.assertEqual(felt, [[10], [20, 50, 20], [20]])
        self.assertEqual(self.board()["rings"], rings, "a refused drop moves nothing")

    def test_1b_the_page_is_installable_as_an_app(self):
        self.assertEqual(self.page.call("Page.getInstallabilityErrors")["installabilityErrors"],
                         [])
        found = self.page.call("Page.getAppManifest")
        self.assertEqual(found["errors"], [])
        manifest = json.loads(found["data"])
        self.assertEqual((manifest["name"], manifest["display"], manifest["orientation"]),
                         ("Spindle", "standalone", "portrait"))
        # Its colours are the page's: the status bar's and the loading screen's.
        page_colours = json.loads(self.page.evaluate(
            "JSON.stringify([document.querySelector('meta[name=theme-color]').content,"
            " getComputedStyle(document.getElementById('loading')).backgroundColor])"))
        self.assertEqual(manifest["theme_color"].lower(), page_colours[0].lower())
        loading = tuple(int(v) / 255.0 for v in re.findall(r"\d+", page_colours[1])[:3])
        self.assertEqual(picture.hex_colour(manifest["background_color"]), loading)
        # The icons are there, each of the size it claims.
        icons = {}
        for icon in manifest["icons"]:
            if icon["type"] != "image/png":
                continue
            width, height, _ = picture.load_png(os.path.join(BUILD, icon["src"]))
            self.assertEqual(icon["sizes"], "%dx%d" % (width, height), icon["src"])
            for purpose in icon.get("purpose", "any").split():
                icons.setdefault(purpose, set()).add(width)
        self.assertLessEqual({192, 512}, icons.get("any", set()))
        self.assertIn("maskable", icons)
        # The fonts the page asked for (the build's cut-down faces) load.
        faces = json.loads(self.page.evaluate(
            "JSON.stringify([...document.fonts].map(f => [f.family, f.status]))"))
        self.assertEqual(sorted(faces), [["SpindleDisplay", "loaded"], ["SpindleText", "loaded"]])

    def test_2_level_one_is_solved_by_touch(self):
        board = self.board()
        self.assertTrue(board["moves"], "the solver found no moves for level 1")
        for move in board["moves"]:
            holders = self.board()["holders"]
            self.drag(holders[move[0]], holders[move[1]])
            self.wait_until_settled()
        self.page.wait_for("JSON.parse(localStorage.getItem(%s) || '{}').Level?.value === 2"
                           % json.dumps(PREFS_KEY), 60)
        self.wait_until_shown("UI/LevelPassedUI")
        self.page.screenshot(os.path.join(SHOTS, "solved.png"))
        # The first touch started the sound: the clips are decoded and the context runs.
        self.page.wait_for("Module.spindleAudio.context.state === 'running'", 60)
        self.page.wait_for("Object.keys(Module.spindleAudio.buffers).length > 0", 60)
        stored = self.stored()
        self.assertEqual(stored.get("Level", {}).get("value"), 2, stored)
        self.assertEqual(self.errors(), [])

    def test_2b_every_game_sound_at_once_is_limited_rather_than_clipped(self):
        # The clips the page decoded, all started together through the game's output chain
        # and, to show what that chain saves, straight into the speakers.
        self.page.wait_for("Object.keys(Module.spindleAudio.buffers).length >= 8", 60)
        peaks = json.loads(self.page.evaluate("""(async () => {
            const buffers = Object.values(Module.spindleAudio.buffers);
            const peak = async (limited) => {
                const context = new OfflineAudioContext(2, 44100, 44100);
                const out = limited ? Module.spindleAudioOutput(context) : context.destination;
                for (const buffer of buffers) {
                    const node = context.createBufferSource();
                    node.buffer = buffer;
                    node.connect(out);
                    node.start(0);
                }
                const rendered = await context.startRendering();
                let loudest = 0;
                for (let c = 0; c < rendered.numberOfChannels; c++)
                    for (const s of rendered.getChannelData(c))
                        loudest = Math.max(loudest, Math.abs(s));
                return loudest;
            };
            return JSON.stringify({count: buffers.length, limited: await peak(true),
                                   plain: await peak(false)});
        })()"""))
        print("\n  sounds at once: peak %.3f through the limiter, %.3f without"
              % (peaks["limited"], peaks["plain"]), file=sys.stderr, end=" ", flush=True)
        self.assertEqual(peaks["count"], 8, peaks)
        self.assertGreater(peaks["plain"], 1.0, "the plain sum must clip, or this shows nothing")
        self.assertLess(peaks["limited"], 1.0, peaks)

    def test_3_after_a_reload_the_progress_is_there(self):
        self.open_game()
        self.print_start("reload")
        self.wait_until_still()
        self.page.screenshot(os.path.join(SHOTS, "reloaded.png"))
        stored = self.stored()
        self.assertEqual(stored.get("Level", {}).get("value"), 2, stored)
        self.assertEqual(stored.get("Diamond_Amount", {}).get("value"), 20, stored)
        # The game reads it back: the board is level 2's.
        with open(os.path.join(DATA, "Sheets/LevelDesign.csv"), newline="") as f:
            row = next(r for r in csv.DictReader(f) if r["LEVEL"] == "2")
        self.assertEqual(len(self.board()["holders"]), len(json.loads(row["Data"])))
        self.assertEqual(self.errors(), [])

    def test_3b_a_still_screen_draws_no_new_frame(self):
        # Level 2 at rest, no finger down: once its pictures are in, the game steps on and the
        # canvas keeps its picture, here for 90 frames (1.5 s at 60 frames a second).
        before = self.wait_until_still()
        self.after_frames(90)
        after = self.frames()
        self.assertEqual(after["drawn"], before["drawn"], (before, after))
        # A touch that moves nothing but a press shows at once.
        self.page.touch("touchStart", [self.press_point("UI/MainUI/SettingsButton")])
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_frames', 'string')).drawn > %d"
                           % after["drawn"], 60)
        # Let go away from the button, which leaves it unpressed.
        self.page.touch("touchMove", [(PHONE["width"] / 2, PHONE["height"] / 2)])
        self.after_frames()
        self.page.touch("touchEnd", [])
        self.after_frames(2)
        self.assertFalse(self.shown("UI/SettingsUI/Panel"))

    def test_4_a_touch_on_the_settings_button_opens_the_settings(self):
        self.assertFalse(self.shown("UI/SettingsUI/Panel"))
        point = self.press_point("UI/MainUI/SettingsButton")
        self.assertIsNotNone(point, "the settings button is not on screen")
        self.tap(point)
        self.wait_until_shown("UI/SettingsUI/Panel")
        self.wait_until_still()
        self.page.screenshot(os.path.join(SHOTS, "settings.png"))
        self.assertEqual(self.errors(), [])

    def advert(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_advert', 'string')"))

    def wait_for_advert(self, condition):
        """The advert's answer once `condition` (JavaScript of `a`, the answer) holds."""
        return self.page.wait_for("(a => (%s) && a)(JSON.parse(Module.ccall('spindle_qa_advert', "
                                  "'string')))" % condition, 60)

    def element(self, path):
        """How big the UI element at `path` shows: CSS pixels, and the game's density."""
        return json.loads(self.page.evaluate(
            "Module.ccall('spindle_qa_element', 'string', ['string'], [%s])" % json.dumps(path)))

    def press_point(self, path):
        return json.loads(self.page.evaluate(
            "Module.ccall('spindle_qa_press_point', 'string', ['string'], [%s])" % json.dumps(path)))

    def test_5_a_rewarded_video_counts_down_and_closes_by_its_button(self):
        self.tap(self.press_point("UI/SettingsUI/Panel/CloseButton"))
        self.wait_until_shown("UI/SettingsUI/Panel", False)
        self.wait_for_advert("a.banner")  # the banner strip shows
        skip = self.press_point("UI/MainUI/SkipLevelButton")
        self.assertIsNotNone(skip)
        self.tap(skip)
        # The skip button shows a rewarded video.
        ad = self.wait_for_advert("a.screen")["screen"]
        self.assertEqual(ad["format"], "rewardedVideo")
        self.assertGreater(ad["secondsLeft"], 0)
        self.page.screenshot(os.path.join(SHOTS, "rewarded.png"))
        # While it shows, the game takes no touch: the skip button does nothing.
        self.tap(skip)
        later = self.advert()["screen"]
        self.assertIsNotNone(later)
        self.assertEqual(later["format"], "rewardedVideo")
        # It counts down.
        later = self.wait_for_advert("a.screen && a.screen.secondsLeft < %r"
                                     % ad["secondsLeft"])["screen"]
        self.tap(later["close"])
        self.wait_for_advert("!a.screen")  # its close button closes it
        # Closed early, it rewards nothing: still level 2.
        self.assertEqual(self.stored().get("Level", {}).get("value"), 2)
        self.assertEqual(self.errors(), [])

    def test_5b_an_interstitial_covers_the_game_until_its_close_button(self):
        # Shown once one is ready (each try that finds none shows nothing).
        self.page.wait_for("Module.ccall('spindle_qa_show_interstitial', 'number')", 60)
        ad = self.wait_for_advert("a.screen")["screen"]
        self.assertEqual(ad["format"], "interstitial")
        self.page.screenshot(os.path.join(SHOTS, "interstitial.png"))
        # While it shows, the game takes no touch: the settings stay shut.
        self.tap(self.press_point("UI/MainUI/SettingsButton"))
        self.after_frames(2)
        self.assertFalse(self.shown("UI/SettingsUI/Panel"))
        self.assertIsNotNone(self.advert()["screen"], "a touch on the game does not close it")
        self.tap(ad["close"])
        self.wait_for_advert("!a.screen")  # its close button closes it
        self.assertEqual(self.errors(), [])

    def test_6_a_damaged_stored_value_is_kept_aside_and_the_game_starts_afresh(self):
        for damaged in ('{"Level": {"type": "int", "value": 7',
                        # A number no float can hold.
                        '{"volume": {"type": "float", "value": 1e300}}'):
            with self.subTest(damaged=damaged):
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
                self.assertEqual(self.page.evaluate(
                    "localStorage.getItem(%s)" % json.dumps(kept[0])), damaged)
                # The defaults: level 1's board, and a store that reads back again.
                self.assertEqual(len(self.board()["holders"]), 3)
                self.assertIsInstance(self.stored(), dict)
                self.page.evaluate("localStorage.removeItem(%s)" % json.dumps(kept[0]))
                self.page.console.clear()

    def test_7_turned_sideways_the_canvas_follows_and_the_board_shows(self):
        landscape = dict(PHONE, width=PHONE["height"], height=PHONE["width"],
                         screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.page.call("Emulation.setDeviceMetricsOverride", **landscape)
        try:
            # The canvas takes the page's new size at the next frame.
            self.page.wait_for("Module.canvas.width === %d && Module.canvas.height === %d"
                               % (landscape["width"] * 2, landscape["height"] * 2), 60)
            self.wait_until_settled()
            self.after_frames()
            shot = picture.load_png(self.page.screenshot(os.path.join(SHOTS, "landscape.png")))
            for colour in level_one_colours():
                self.assertGreater(picture.matching_pixels(shot, colour), 1000, colour)
            # The holders are where the page now shows them.
            for point in self.board()["holders"]:
                self.assertTrue(0 < point[0] < landscape["width"] and 0 < point[1] < landscape["height"])
            # The game knows the page's density, and its buttons and labels stay a finger's and
            # an eye's size on the short screen.
            for path in ("UI/MainUI/SettingsButton", "UI/MainUI/SkinsButton",
                         "UI/MainUI/SkipLevelButton"):
                element = self.element(path)
                self.assertEqual(element["density"], landscape["deviceScaleFactor"])
                self.assertGreaterEqual(min(element["width"], element["height"]), 44, path)
            for path in ("UI/LevelText", "UI/MainUI/SkinsButton/Label",
                         "UI/MainUI/SkipLevelButton/Label"):
                self.assertGreaterEqual(self.element(path)["fontSize"], 12, path)
            self.assertEqual(self.errors(), [])
        finally:
            self.page.call("Emulation.setDeviceMetricsOverride", **PHONE)

    def synthetic_touch(self, kind, identifier, point):
        """A touch event the browser did not make, of one finger of its own, at a page point."""
        self.page.evaluate("""((kind, id, x, y) => {
            const canvas = document.getElementById('canvas');
            const touch = new Touch({identifier: id, target: canvas, clientX: x, clientY: y,
                                     pageX: x, pageY: y, screenX: x, screenY: y});
            const down = kind === 'touchstart' || kind === 'touchmove' ? [touch] : [];
            return canvas.dispatchEvent(new TouchEvent(kind, {touches: down, targetTouches: down,
                changedTouches: [touch], bubbles: true, cancelable: true})) || true;
        })(%s, %d, %r, %r)""" % (json.dumps(kind), identifier, point[0], point[1]))

    def test_8_with_two_fingers_down_the_first_drives_the_game(self):
        self.page.wait_for("Module.canvas.width === %d" % (PHONE["width"] * 2), 60)
        holders, source, target, other, _, moved = self.next_move()
        start, end, spare = holders[source], holders[target], holders[other]
        self.page.touch("touchStart", [start])
        self.after_frames()
        # A second finger lands on another holder with rings, wiggles there while the first
        # one drags, and lifts before it.
        self.page.touch("touchStart", [start, spare])
        self.after_frames()
        for i in range(1, 9):
            t = i / 8
            self.page.touch("touchMove", [(start[0] + (end[0] - start[0]) * t,
                                           start[1] + (end[1] - start[1]) * t),
                                          (spare[0] + 12 * (i % 2), spare[1])])
            self.page.pump(0.04)
            self.after_frames()
            if i == 6:
                self.page.touch("touchEnd", [spare], ids=[1])
                self.after_frames()
        self.page.touch("touchEnd", [])
        self.after_frames()
        self.wait_until_settled()
        self.assertEqual(self.board()["rings"], moved)
        self.assertEqual(self.errors(), [])

    def test_8b_a_finger_down_when_the_first_lifts_does_not_take_over(self):
        holders, source, target, other, rings, moved = self.next_move()
        start, end, spare = holders[source], holders[target], holders[other]
        # The first finger taps the source holder, which lifts its top ring; a second one was
        # put down on another holder before it lifted.
        self.page.touch("touchStart", [start])
        self.after_frames()
        self.page.touch("touchStart", [start, spare])
        self.after_frames()
        self.page.touch("touchEnd", [start], ids=[0])
        self.after_frames()
        # The second one goes over the target holder and lifts there: the game hears nothing
        # of it, and the ring stays lifted.
        self.move(spare, end, finger=1)
        self.page.touch("touchEnd", [])
        self.after_frames(2)
        lifted = [list(r) for r in rings]
        lifted[source].pop()
        self.assertEqual(self.board()["rings"], lifted)
        # A finger put down afresh drives again: its tap drops the ring on the target holder.
        self.tap(end)
        self.wait_until_settled()
        self.assertEqual(self.board()["rings"], moved)
        self.assertEqual(self.errors(), [])

    def test_8c_a_second_finger_cancelled_leaves_the_first_one_dragging(self):
        holders, source, target, other, _, moved = self.next_move()
        start, end, spare = holders[source], holders[target], holders[other]
        self.page.touch("touchStart", [start])
        self.after_frames()
        # The browser takes a second finger over (a system gesture, say): only its touch is
        # cancelled.
        self.synthetic_touch("touchstart", 1000, spare)
        self.after_frames()
        self.synthetic_touch("touchcancel", 1000, spare)
        self.after_frames()
        self.move(start, end)
        self.page.touch("touchEnd", [])
        self.after_frames()
        self.wait_until_settled()
        self.assertEqual(self.board()["rings"], moved)
        self.assertEqual(self.errors(), [])

    def test_8d_with_the_mouse_driving_a_finger_reaches_nothing(self):
        holders, source, target, other, _, moved = self.next_move()
        start, end, spare = holders[source], holders[target], holders[other]

        def mouse(kind, point, buttons=1):
            self.page.call("Input.dispatchMouseEvent", type=kind, x=point[0], y=point[1],
                           button="left", buttons=buttons, clickCount=1)
            self.after_frames()
        mouse("mousePressed", start)
        # A finger lands on another holder, moves over the target and lifts while the mouse
        # holds the ring.
        self.page.touch("touchStart", [spare])
        self.after_frames()
        self.move(spare, end)
        self.page.touch("touchEnd", [])
        self.after_frames()
        for i in range(1, 9):
            mouse("mouseMoved", (start[0] + (end[0] - start[0]) * i / 8,
                                 start[1] + (end[1] - start[1]) * i / 8))
            self.page.pump(0.04)
        mouse("mouseReleased", end, buttons=0)
        self.wait_until_settled()
        self.assertEqual(self.board()["rings"], moved)
        self.assertEqual(self.errors(), [])

    def test_9_the_hint_comes_in_the_frames_and_goes_with_the_move(self):
        # The browser has no worker: the frames carry the search, a share at each.
        holders, source, target, _, _, moved = self.next_move()
        self.drag(holders[source], holders[target])
        self.wait_until_settled()
        self.assertFalse(self.shown("UI/PlayingUI/HintHand"))
        self.tap(self.press_point("UI/PlayingUI/HintButton"))
        self.wait_until_shown("UI/PlayingUI/HintHand")
        self.after_frames(30)  # the hand on its way from the ring to the holder
        self.page.screenshot(os.path.join(SHOTS, "hint.png"))
        self.assertFalse(self.shown("UI/PlayingUI/StuckNotice"))
        # The solver's next move (it may pass the level: the hand goes with the playing screen).
        board = self.board()
        source, target = board["moves"][0]
        self.drag(board["holders"][source], board["holders"][target])
        self.wait_until_settled()
        self.wait_until_shown("UI/PlayingUI/HintHand", shown=False)

    def lifecycle(self):
        return json.loads(self.page.evaluate("Module.ccall('spindle_qa_lifecycle', 'string')"))

    def lines(self, text):
        return [line for _, line in self.page.console if text in line]

    def window_state(self, state):
        """The browser's window minimized (the page hidden, as when the player switches app or
        locks the phone) or back to normal."""
        target = self.page.call("Target.getTargetInfo")["targetInfo"]["targetId"]
        window = self.page.call("Browser.getWindowForTarget", targetId=target)["windowId"]
        self.page.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": state})

    def test_9_hidden_the_game_pauses_and_shown_it_resumes(self):
        self.wait_until_still()
        self.page.wait_for("Module.spindleAudio.context.state === 'running'", 60)
        # Each way of hiding the page: the window minimized, and the page left for the
        # back-forward cache and brought back from it.
        ways = {
            "minimized": (lambda: self.window_state("minimized"),
                          lambda: self.window_state("normal")),
            "pagehide": (lambda: self.page.evaluate(
                             "window.dispatchEvent(new PageTransitionEvent('pagehide', "
                             "{persisted: true}))"),
                         lambda: self.page.evaluate(
                             "window.dispatchEvent(new PageTransitionEvent('pageshow', "
                             "{persisted: true}))")),
        }
        for way, (hide, show) in ways.items():
            with self.subTest(way=way):
                self.page.console.clear()
                before = self.lifecycle()
                hide()
                self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_lifecycle', "
                                   "'string')).paused", 30)
                self.page.wait_for("Module.spindleAudio.context.state === 'suspended'", 30)
                held = self.frames()
                hidden = self.lifecycle()
                # The page itself runs on (its timers tick), the game does not: no frame is
                # stepped or drawn and its clock stands still.
                self.page.evaluate("new Promise(done => { let ticks = 0; const timer = "
                                   "setInterval(() => { if (++ticks === 2) { "
                                   "clearInterval(timer); done(true); } }, 100); })")
                self.assertEqual(self.frames(), held, "frames while the page was hidden")
                self.assertEqual(self.lifecycle()["time"], hidden["time"])
                shown_at = self.page.evaluate("performance.now()")
                show()
                self.page.wait_for("!JSON.parse(Module.ccall('spindle_qa_lifecycle', "
                                   "'string')).paused", 30)
                self.after_frames(2)
                after = self.lifecycle()
                self.page.wait_for("Module.spindleAudio.context.state === 'running'", 30)
                self.assertEqual(len(self.lines("page hidden: the game pauses")), 1,
                                 self.page.console)
                self.assertEqual(len(self.lines("page shown: the game resumes")), 1,
                                 self.page.console)
                # The advert mediation heard the pause and the resume, once each, and the
                # publisher layer's resolution rule ran at the resume: 720 wide by as tall as
                # the page's shape gives, the width flipping by one at each resume.
                self.assertEqual(after["pauses"], before["pauses"] + [True, False])
                tall = int(720 / (PHONE["width"] / PHONE["height"]))
                self.assertIn(after["screen"], ([720, tall], [721, tall]))
                self.assertNotEqual(after["screen"], hidden["screen"])
                # The hidden time is none of the game's: it ran on only since it was shown.
                since = (self.page.evaluate("performance.now()") - shown_at) / 1000.0
                self.assertLess(after["time"] - hidden["time"], since + 0.05, (hidden, after))
                self.assertGreater(self.frames()["drawn"], held["drawn"], "nothing drawn since")
        self.page.screenshot(os.path.join(SHOTS, "resumed.png"))
        self.assertEqual(self.errors(), [])

    def test_9b_under_a_notch_and_a_home_bar_no_button_or_text(self):
        # 47 CSS pixels of notch at the top and 34 of home bar at the foot, as on a phone with
        # rounded corners.
        top, bottom = 47, 34
        self.page.call("Emulation.setSafeAreaInsetsOverride",
                       insets={"top": top, "bottom": bottom, "left": 0, "right": 0})
        try:
            self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_lifecycle', 'string'))"
                               ".insets[0] > 0", 30)
            self.wait_for_advert("a.banner")
            self.wait_until_settled()
            self.after_frames(2)
            # The canvas takes the whole screen; the game keeps clear of the insets.
            self.assertEqual(self.page.evaluate("JSON.stringify(Module.canvas."
                                                "getBoundingClientRect())"),
                             json.dumps({"x": 0, "y": 0, "width": PHONE["width"],
                                         "height": PHONE["height"], "top": 0,
                                         "right": PHONE["width"], "bottom": PHONE["height"],
                                         "left": 0}, separators=(",", ":")))
            self.page.screenshot(os.path.join(SHOTS, "insets.png"))

            def outside_insets(where):
                rects = json.loads(self.page.evaluate(
                    "Module.ccall('spindle_qa_ui_rects', 'string')"))
                self.assertGreater(len(rects), 3, where)
                for rect in rects:
                    self.assertGreaterEqual(rect[1], top - 0.5, "%s: %s" % (where, rect))
                    self.assertLessEqual(rect[3], PHONE["height"] - bottom + 0.5,
                                         "%s: %s" % (where, rect))
            outside_insets("main screen")
            self.page.wait_for("Module.ccall('spindle_qa_show_interstitial', 'number')", 60)
            close = self.wait_for_advert("a.screen")["screen"]["closeRect"]
            self.assertGreaterEqual(close[1], top - 0.5, close)
            self.after_frames(2)
            self.page.screenshot(os.path.join(SHOTS, "insets-interstitial.png"))
            # Its close button, kept clear of the notch, closes it.
            self.tap(self.advert()["screen"]["close"])
            self.wait_for_advert("!a.screen")
        finally:
            self.page.call("Emulation.setSafeAreaInsetsOverride", insets={})
        self.page.wait_for("JSON.parse(Module.ccall('spindle_qa_lifecycle', 'string'))"
                           ".insets.every(i => i === 0)", 30)
        self.assertEqual(self.errors(), [])


class ResizedPage(GamePage, unittest.TestCase):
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
        """The rings have landed and the game has stepped on from there (level 1's guide hand
        never lets the screen hold still), so a screenshot shows them where they stay."""
        self.wait_until_settled()
        self.after_frames(2)

    def fresh_load(self, metrics):
        """A first visit at that size: nothing stored, level 1."""
        self.page.call("Emulation.setDeviceMetricsOverride", **metrics)
        self.page.call("Storage.clearDataForOrigin", origin=self.server.url.rstrip("/"),
                       storageTypes="local_storage")
        self.page.console.clear()
        self.open_game()
        self.settle()

    def two_moves(self):
        moves = self.board()["moves"]
        self.assertGreater(len(moves), 2, "two moves would solve the level")
        for source, target in moves[:2]:
            holders = self.board()["holders"]
            self.drag(holders[source], holders[target])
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
            page.navigate(server.url + "index.html")
            page.wait_for("getComputedStyle(document.getElementById('problem')).display !== 'none'")
            message = page.evaluate("document.getElementById('problem').textContent")
            self.assertIn("WebGL 2", message)
            self.assertTrue(page.evaluate(
                "getComputedStyle(document.getElementById('loading')).display === 'none'"))
            # The message ends the start: no frame can follow it.
            self.assertFalse(page.evaluate("window.spindleFirstFrame !== undefined"),
                             "the game drew without WebGL 2")
            page.screenshot(os.path.join(SHOTS, "no-webgl2.png"))
            page.close()
        finally:
            browser.close()
            server.close()


class TwoTabs(unittest.TestCase):
    """Two tabs of the game share one storage: the second shows a notice instead of starting, and
    takes over when the first closes."""

    def test_a_second_tab_waits_with_a_notice_and_plays_once_the_first_closes(self):
        server = cdp.Server(BUILD)
        browser = cdp.Browser()
        try:
            first = browser.page()
            first.call("Emulation.setDeviceMetricsOverride", **PHONE)
            first.navigate(server.url + "index.html")
            first.wait_for("window.spindleFirstFrame !== undefined", 90)

            second = cdp.open_tab(browser, server.url + "index.html")
            second.call("Emulation.setDeviceMetricsOverride", **PHONE)
            notice = "getComputedStyle(document.getElementById('elsewhere')).display === 'flex'"
            second.wait_for(notice, 60)
            self.assertEqual(second.evaluate(
                "document.getElementById('elsewhere').textContent"),
                "Spindle is open in another tab")
            # It keeps waiting: the game is not even loaded there.
            second.pump(1.5)
            self.assertTrue(second.evaluate(notice))
            self.assertFalse(second.evaluate(
                "document.querySelector('script[src=\"spindle.js\"]') !== null"))
            self.assertFalse(second.evaluate("window.spindleFirstFrame !== undefined"))
            second.screenshot(os.path.join(SHOTS, "second-tab.png"))
            # The first one still plays.
            self.assertFalse(first.evaluate("window.spindleWaitingForTab === true"))

            cdp.close_tab(browser, first)
            second.call("Page.bringToFront")
            second.wait_for("window.spindleFirstFrame !== undefined", 90)
            self.assertFalse(second.evaluate(notice))
            second.wait_for("(() => { const b = JSON.parse(Module.ccall('spindle_qa_board', "
                            "'string')); return b && b.holders.length > 0; })()", 30)
            second.screenshot(os.path.join(SHOTS, "second-tab-took-over.png"))
            self.assertEqual([t for level, t in second.console if level in ("error", "assert")],
                             [])
            second.close()
        finally:
            browser.close()
            server.close()


class EventsWithTheirPass(GamePage, unittest.TestCase):
    """The browser's stores keep a level's pass and its events together: once the pass is stored,
    its complete is recorded once, and a reload records it no second time."""

    EVENTS_KEY = "spindle-events:/spindle/events.db"

    def events(self, page):
        return json.loads(page.evaluate(
            "(() => { const c = JSON.parse(localStorage.getItem(%s + '#count') || '0');"
            " const n = typeof c === 'number' ? c : c.count; const out = [];"
            " for (let i = 0; i < n; ++i) out.push(JSON.parse(localStorage.getItem(%s + '#' + i)));"
            " return JSON.stringify(out); })()" % (json.dumps(self.EVENTS_KEY),
                                                    json.dumps(self.EVENTS_KEY))))

    def test_the_complete_of_a_stored_pass_is_recorded_once(self):
        self.server = server = cdp.Server(BUILD)
        browser = cdp.Browser()
        try:
            self.page = page = browser.page()
            page.call("Emulation.setDeviceMetricsOverride", **PHONE)
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.open_game()
            for move in self.board()["moves"]:
                holders = self.board()["holders"]
                self.drag(holders[move[0]], holders[move[1]])
                self.wait_until_settled()
            page.wait_for("JSON.parse(localStorage.getItem(%s) || '{}').Level?.value === 2"
                          % json.dumps(PREFS_KEY), 30)
            completes = lambda: [e for e in self.events(page)
                                 if e["kind"] == "progression:complete"]
            self.assertEqual([e["name"] for e in completes()], ["Game:level_001"])
            # Nothing waits in the outbox: the stored preferences are the plain object again.
            self.assertIsInstance(json.loads(page.evaluate(
                "localStorage.getItem(%s)" % json.dumps(PREFS_KEY))), dict)
            self.open_game()
            self.assertEqual(len(completes()), 1)
            self.assertEqual([t for level, t in page.console if level in ("error", "assert")], [])
            page.close()
        finally:
            browser.close()
            server.close()


class FirstDownload(GamePage, unittest.TestCase):
    """What the first screen costs to download: under half a megabyte gzip-compressed, and no
    sound in it. The sounds come once the first frame is drawn; one asked for before its clip
    arrived is silent, without an error, and one of another build is left out."""

    BUDGET = 500 * 1000  # gzip-compressed bytes
    OTHER_BUILD = "data/Resources/Audio/Undo.wav"

    def test_the_first_screen_fetches_under_half_a_megabyte_and_waits_for_no_sound(self):
        copy = tempfile.mkdtemp(prefix="spindle-held-sounds-")
        folder = os.path.join(copy, "bin")
        shutil.copytree(BUILD, folder)
        later = sorted(p for p in offline_build.read_files(os.path.join(BUILD, "sw.js"))
                       if p.startswith("data/"))
        self.assertIn(self.OTHER_BUILD, later)
        # The server moved on for this one sound: same length, other bytes.
        with open(os.path.join(folder, self.OTHER_BUILD), "r+b") as f:
            sound = bytearray(f.read())
            sound[-64:] = bytes((b + 1) % 256 for b in sound[-64:])
            f.seek(0)
            f.write(sound)
        self.server = cdp.Server(folder)
        # Every sound waits until the test lets it go: the first screen must not need them.
        self.server.held = lambda path: path.lstrip("/").startswith("data/")
        browser = cdp.Browser()
        try:
            self.page = browser.page()
            self.page.call("Network.enable")
            self.page.call("Emulation.setDeviceMetricsOverride", **PHONE)
            self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.open_game()
            drawn = self.page.evaluate("performance.timeOrigin + window.spindleFirstFrame") / 1000
            before = sorted({url[len(self.server.url):].split("?")[0]
                             for url, sent in self.page.requests
                             if sent <= drawn and url.startswith(self.server.url)})
            self.assertLessEqual({"index.html", "page.js", "spindle.js", "spindle.wasm",
                                  "spindle.data", "fonts/DejaVuSans.woff2"}, set(before), before)
            self.assertEqual([p for p in before if p.startswith("data/")], [])
            sizes = {}
            for path in before:
                with open(os.path.join(folder, path), "rb") as f:
                    sizes[path] = len(gzip.compress(f.read(), 9))
            total = sum(sizes.values())
            print("\n  first screen: %d files, %.1f kB gzip-compressed"
                  % (len(sizes), total / 1000), file=sys.stderr, end=" ", flush=True)
            self.assertLessEqual(total, self.BUDGET, sizes)

            # A move plays its cues (and starts the sound) with no sound there yet: silent.
            holders, source, target, _, _, moved = self.next_move()
            self.drag(holders[source], holders[target])
            self.wait_until_settled()
            self.assertEqual(self.board()["rings"], moved)
            self.page.wait_for("Module.spindleAudio.context.state === 'running'", 60)
            self.assertEqual(self.page.evaluate("Object.keys(Module.spindleAudio.buffers).length"),
                             0)
            self.assertEqual(self.errors(), [])
            # Let go, each sound arrives and is decoded, but for the one of another build.
            self.server.release.set()
            self.page.wait_for("Module.spindleAudio && Object.keys(Module.spindleAudio.buffers)"
                               ".length === %d" % (len(later) - 1), 60)
            refused = lambda: [t for level, t in self.page.console if level == "warning"
                               and self.OTHER_BUILD in t and "not the one of this build" in t]
            deadline = time.time() + 60
            while not refused():
                if time.time() >= deadline:
                    self.fail("waited 60 s for the warning that %s is of another build; the "
                              "console: %s" % (self.OTHER_BUILD, self.page.console))
                self.page.pump(0.1)
            # Refused, it stays a stand-in, never decoded.
            self.assertEqual(self.page.evaluate("[...Module.spindleLater.pending].join()"),
                             "/" + self.OTHER_BUILD)
            decoded = json.loads(self.page.evaluate(
                "JSON.stringify(Object.keys(Module.spindleAudio.buffers).sort())"))
            self.assertEqual(decoded, ["/" + p for p in later if p != self.OTHER_BUILD])
            self.assertEqual(self.errors(), [])
            self.page.screenshot(os.path.join(SHOTS, "sounds-arrived.png"))
            self.page.close()
        finally:
            self.server.release.set()
            browser.close()
            self.server.close()
            shutil.rmtree(copy, ignore_errors=True)


def worker_build(folder):
    """The build name the worker of the build at `folder` caches its files under."""
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
        return json.loads(re.match(r"const BUILD = (.*);", f.readline()).group(1))


def next_build(folder, into):
    """A copy of the build at `folder` whose page is changed, with its worker written again as
    the build writes it: the build that follows."""
    shutil.copytree(folder, into)
    for name, old, new in (("index.html", "<title>", '<meta name="spindle-build" content="next">'
                            "\n<title>"),
                           ("page.js", '"use strict";', '"use strict";\nwindow.spindleNext = 1;')):
        path = os.path.join(into, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
    files = offline_build.read_files(os.path.join(into, "sw.js"))
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/web/offline_build.py"), into,
                    os.path.join(ROOT, "platform/web/service_worker.js"), *files], check=True)
    return into


class Offline(GamePage, unittest.TestCase):
    """After one visit the game plays without a network, and a new build on the server takes over
    at the launch after the one that fetched it, whole, its old files then gone."""

    def caches(self):
        return sorted(self.page.evaluate("caches.keys()"))

    def registration(self, expression):
        """The value of `expression` of the page's service worker registration `r` (null while
        it has none)."""
        return "navigator.serviceWorker.getRegistration().then(r => r ? (%s) : null)" % expression

    def test_it_plays_offline_and_updates_at_the_next_launch(self):
        self.server = cdp.Server(BUILD)
        browser = cdp.Browser()
        later = tempfile.mkdtemp(prefix="spindle-next-build-")
        try:
            self.page = browser.page()
            self.page.call("Emulation.setDeviceMetricsOverride", **PHONE)
            self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.open_game()
            self.page.wait_for(self.registration("r.active && r.active.state === 'activated'"),
                               120)
            first = "spindle-" + worker_build(BUILD)
            self.assertEqual(self.caches(), [first])
            # The first visit fetched nothing that the worker does not keep.
            asked = {path.lstrip("/") for path in self.server.requests} - {"sw.js"}
            kept = set(offline_build.read_files(os.path.join(BUILD, "sw.js")))
            self.assertLessEqual(asked, kept)

            # No network at all: the browser's emulation, and the server answering nothing.
            self.page.call("Network.enable")
            self.page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                           downloadThroughput=-1, uploadThroughput=-1)
            self.server.down = True
            self.open_game()
            self.assertFalse(self.page.evaluate("navigator.onLine"))
            holders, source, target, _, _, moved = self.next_move()
            self.drag(holders[source], holders[target])
            self.wait_until_settled()
            self.assertEqual(self.board()["rings"], moved)
            # The sounds fetched after the first frame came from the worker's cache too.
            self.page.wait_for("Object.keys(Module.spindleAudio.buffers).length === %d"
                               % len([p for p in kept if p.startswith("data/")]), 60)
            self.page.screenshot(os.path.join(SHOTS, "offline.png"))
            self.assertEqual(self.errors(), [])

            self.page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                           downloadThroughput=-1, uploadThroughput=-1)
            self.server.folder = next_build(BUILD, os.path.join(later, "bin"))
            self.server.down = False
            following = "spindle-" + worker_build(self.server.folder)
            self.assertNotEqual(following, first)
            # This launch runs the build it has, whole, and fetches the new one meanwhile.
            self.open_game()
            self.assertFalse(self.page.evaluate("'spindleNext' in window || "
                                                "document.querySelector('meta[name=spindle-build]')"
                                                " !== null"))
            self.page.wait_for(self.registration("r.waiting !== null"), 120)
            self.assertEqual(self.caches(), sorted([first, following]))
            # The next one runs the new build, whole, and the old files are gone.
            self.open_game()
            self.assertTrue(self.page.evaluate("window.spindleNext === 1 && document.querySelector("
                                               "'meta[name=spindle-build]') !== null"))
            self.page.wait_for(self.registration("r.waiting === null && r.active.state === "
                                                 "'activated'"), 60)
            self.assertEqual(self.caches(), [following])
            self.page.screenshot(os.path.join(SHOTS, "updated.png"))
            self.assertEqual(self.errors(), [])
            self.page.close()
        finally:
            browser.close()
            self.server.close()
            shutil.rmtree(later, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = font_subset_test.BUILD = os.path.abspath(sys.argv[1])
    SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(
        prefix="spindle-web-shots-")
    os.makedirs(SHOTS, exist_ok=True)
    print("browser test: screenshots in %s" % SHOTS, flush=True)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
