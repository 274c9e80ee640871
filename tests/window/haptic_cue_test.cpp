// Where the desktop's stand-in for a vibration shows and for how long; no window needed.
#include "platform/gles/haptic_cue.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Only position and size are set, so the clip, colour and sprite keep their defaults. The position
// is the lower left corner, with y counting up.
UiDrawItem Item(glm::vec2 position, glm::vec2 size) {
    UiDrawItem item;
    item.position = position;
    item.size = size;
    return item;
}

// Strict comparisons, so rectangles that merely share an edge do not overlap: x 0 to 10 beside x
// 10 to 20 passes, which lets strokes of the mark adjoin.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// The free corner gives max (450 - 9, 800 - 9) = (441, 791) and min 27 less, (414, 764). The other
// cases move that square: down the right edge past what is drawn there, then over to the left
// edge, and last to the bottom right corner.
TEST(PlaceHapticMark, TakesTheFirstFreeSpotByAnEdgeNearACorner) {
    const glm::ivec2 screen{450, 800};  // a 27-pixel mark, 9 pixels from the edges
    // Spans x 300 to 433 and y 734 to 774, so it cuts into the corner square at (414, 764); the
    // expected square ends at y 728, 6 pixels under the bar.
    const UiDrawItem coinBar = Item({300, 734}, {133, 40});
    const UiDrawItem topRow = Item({0, 700}, {450, 100});
    // Covers 56,000 of the screen's 360,000 pixels, so it counts as something to avoid, unlike the
    // 450 by 500 dim below, which takes 62 % of the screen.
    const UiDrawItem rightColumn = Item({380, 0}, {70, 800});
    const std::vector<UiDrawItem> topHalfSides = {Item({0, 400}, {60, 400}),
                                                  Item({390, 400}, {60, 400})};
    UiDrawItem clippedAway = Item({400, 700}, {50, 100});
    clippedAway.clip = UiRect{{0, 0}, {300, 800}};  // shows nothing by the right edge
    struct Case {
        const char* what;
        std::vector<UiDrawItem> ui;
        UiRect expected;
    } cases[] = {
        {"nothing drawn: the top right corner", {}, {{414, 764}, {441, 791}}},
        {"a backdrop and a dim hide nothing",
         {Item({0, 0}, {450, 800}), Item({0, 0}, {450, 500})},
         {{414, 764}, {441, 791}}},
        {"below the coin bar", {coinBar}, {{414, 701}, {441, 728}}},
        {"below a row across the top", {topRow}, {{414, 666}, {441, 693}}},
        {"a clipped item counts where it shows", {clippedAway}, {{414, 764}, {441, 791}}},
        {"the right edge taken: the left one", {rightColumn}, {{9, 764}, {36, 791}}},
        {"both edges taken up top: the bottom right corner", topHalfSides, {{414, 9}, {441, 36}}},
    };
    for (const Case& c : cases) {
        const UiRect got = PlaceHapticMark(c.ui, screen);
        EXPECT_EQ(got.min, c.expected.min) << c.what;
        EXPECT_EQ(got.max, c.expected.max) << c.what;
    }
}

TEST(PlaceHapticMark, OnAFullScreenItStillSitsInTheTopRightCorner) {
    std::vector<UiDrawItem> ui;
    // The 48 tiles cover the whole screen, but each is only about 2 % of it, so none passes for a
    // backdrop and no spot is free; the mark then falls back to the corner.
    for (int x = 0; x < 800; x += 100)
        for (int y = 0; y < 600; y += 100)
            ui.push_back(Item({x, y}, {100, 100}));
    const UiRect got = PlaceHapticMark(ui, {800, 600});
    EXPECT_EQ(got.max, glm::vec2(800 - 12, 600 - 12));
    EXPECT_EQ(got.size(), glm::vec2(36, 36));
}

// The expected sides fit 6 % of the shorter screen side, rounded and kept from 16 to 72: 1080
// gives 64.8, so 65; 200 gives 12, raised to 16; 3000 gives 180, cut to 72.
TEST(PlaceHapticMark, GrowsWithTheScreenWithinBounds) {
    struct Case {
        glm::ivec2 screen;
        float side;
    } cases[] = {{{450, 800}, 27},
                 {{1080, 2340}, 65},
                 {{800, 600}, 36},
                 {{200, 200}, 16},
                 {{3000, 3000}, 72}};
    for (const Case& c : cases)
        EXPECT_EQ(PlaceHapticMark({}, c.screen).size(), glm::vec2(c.side))
            << c.screen.x << "x" << c.screen.y;
}

TEST(HapticMarkItems, DrawInsideTheSquareWithoutOverlapsInWholePixels) {
    for (const float side : {16.0f, 27.0f, 36.0f, 65.0f, 72.0f}) {
        const UiRect square{{100, 200}, {100 + side, 200 + side}};
        const auto items = HapticMarkItems(square, 0.5f);
        // Five items draw the phone and four are strokes at the default strength.
        ASSERT_EQ(items.size(), 9u) << side;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const UiRect r{items[i].position, items[i].position + items[i].size};
            EXPECT_TRUE(Inside(r, square)) << side << " item " << i;
            EXPECT_EQ(r.min, glm::round(r.min)) << side << " item " << i;
            EXPECT_EQ(r.max, glm::round(r.max)) << side << " item " << i;
            EXPECT_FLOAT_EQ(items[i].color.a, 0.4f) << "opacity times the mark's own";
            EXPECT_TRUE(items[i].sprite.empty());
            // Overlaps of translucent strokes would show darker.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(r, {items[j].position, items[j].position + items[j].size}))
                    << side << " items " << j << " and " << i;
        }
    }
}

// Times are passed in, so the test waits for no clock. Opacity holds at 0.8 for 0.1 s, then falls
// evenly to nothing at 0.3 s: 0.2 s after the start half the fade is left, 0.8 * 0.5 = 0.4, and
// after 0.29 s a twentieth, 0.04.
TEST(HapticCue, ShowsForAThirdOfASecondFadingOutAfterATenth) {
    HapticCue cue;
    std::vector<UiDrawItem> ui;
    cue.AppendTo(ui, {450, 800}, 1.0);
    EXPECT_TRUE(ui.empty()) << "nothing before a request";
    EXPECT_FALSE(cue.markRect());

    cue.Start(2.0);
    struct Frame {
        double time;
        float alpha;  // 0: no mark
    } frames[] = {{2.0, 0.8f}, {2.05, 0.8f}, {2.2, 0.4f}, {2.29, 0.04f}, {2.31, 0.0f}, {2.5, 0.0f}};
    for (const Frame& f : frames) {
        ui.clear();
        cue.AppendTo(ui, {450, 800}, f.time);
        if (f.alpha == 0.0f) {
            EXPECT_TRUE(ui.empty()) << f.time;
            EXPECT_FALSE(cue.markRect()) << f.time;
            continue;
        }
        ASSERT_FALSE(ui.empty()) << f.time;
        EXPECT_NEAR(ui.front().color.a, f.alpha, 1e-3f) << f.time;
        EXPECT_TRUE(cue.markRect()) << f.time;
    }
}

TEST(HapticMarkLook, TellsTheGamesPulsesApart) {
    auto vibrate = [](long ms) {
        HapticRequest r;
        r.kind = HapticRequestKind::Vibrate;
        r.milliseconds = ms;
        return r;
    };
    // Entries alternate pause and buzz, starting with a pause: {0, 20, 50, 20} buzzes twice for 20
    // ms, giving two taps of strength 2. {100} holds no buzz at all, and its look falls back to
    // one light tap.
    auto pattern = [](std::vector<long> p) {
        HapticRequest r;
        r.kind = HapticRequestKind::VibratePattern;
        r.pattern = std::move(p);
        return r;
    };
    auto impact = [](int kind) {
        HapticRequest r;
        r.kind = HapticRequestKind::Impact;
        r.impact = kind;
        return r;
    };
    struct Case {
        const char* what;
        HapticRequest request;
        int strength, taps;
    } cases[] = {
        {"a light tap (pick-up)", vibrate(10), 1, 1},
        {"the default buzz (landing)", vibrate(20), 2, 1},
        {"a long buzz (holder complete)", vibrate(45), 3, 1},
        {"two buzzes (refused)", pattern({0, 20, 50, 20}), 2, 2},
        {"a pattern starting with a long buzz after no pause", pattern({0, 40}), 3, 1},
        {"a pattern of pauses only", pattern({100}), 1, 1},
        {"impact light", impact(0), 1, 1},
        {"impact medium", impact(1), 2, 1},
        {"impact heavy", impact(2), 3, 1},
    };
    for (const Case& c : cases) {
        const HapticMarkLook look = LookOf(c.request);
        EXPECT_EQ(look.strength, c.strength) << c.what;
        EXPECT_EQ(look.taps, c.taps) << c.what;
    }
}

TEST(HapticMarkItems, MoreAndLongerStrokesForAStrongerPulse) {
    const UiRect square{{0, 0}, {36, 36}};
    // Drops the first five items, so this depends on the phone being listed before the strokes.
    auto strokes = [&](int strength) {
        auto items = HapticMarkItems(square, 1.0f, strength);
        items.erase(items.begin(), items.begin() + 5);  // the phone's outline and its dot
        return items;
    };
    const auto light = strokes(1), medium = strokes(2), strong = strokes(3);
    EXPECT_EQ(light.size(), 2u) << "one stroke either side";
    EXPECT_EQ(medium.size(), 4u);
    ASSERT_EQ(strong.size(), 4u);
    for (std::size_t i = 0; i < medium.size(); ++i)
        EXPECT_GT(strong[i].size.y, medium[i].size.y) << "stroke " << i;
}

// A tap and the gap after it each last kTapSeconds, so the second tap starts at twice that. It
// then holds and fades over 0.3 s as a single tap does, which is why 0.2 s into it the mark still
// shows and after 0.31 s it does not.
TEST(HapticCue, APatternOfTwoTapsBlinksBeforeItFades) {
    HapticCue cue;
    cue.Start(1.0, {2, 2});
    const double tap = HapticCue::kTapSeconds;
    struct Frame {
        double since;
        bool shown;
    } frames[] = {{0.0, true},
                  {tap * 0.5, true},
                  {tap * 1.5, false},
                  {tap * 2.0 + 0.01, true},
                  {tap * 2.0 + 0.2, true},
                  {tap * 2.0 + 0.31, false}};
    for (const Frame& f : frames) {
        std::vector<UiDrawItem> ui;
        cue.AppendTo(ui, {450, 800}, 1.0 + f.since);
        EXPECT_EQ(!ui.empty(), f.shown) << f.since;
        if (f.since < tap * 2.0) {
            EXPECT_TRUE(cue.markRect()) << "placed for the whole cue, gaps too: " << f.since;
        }
    }
}

TEST(HapticCue, IsPlacedOnceAgainstTheScreenOfItsFirstFrame) {
    HapticCue cue;
    cue.Start(0.0);
    std::vector<UiDrawItem> ui = {Item({300, 734}, {133, 40})};
    cue.AppendTo(ui, {450, 800}, 0.0);
    ASSERT_TRUE(cue.markRect());
    const UiRect placed = *cue.markRect();
    EXPECT_LT(placed.max.y, 734.0f);
    // Whatever moves there later, the mark stays put for the rest of the cue.
    std::vector<UiDrawItem> later = {Item({0, 0}, {10, 10})};
    // At 0.1 s the cue still runs; the bar is gone from this list, yet the mark must not jump back
    // up to the corner.
    cue.AppendTo(later, {450, 800}, 0.1);
    EXPECT_EQ(cue.markRect()->min, placed.min);
    // A new request places it afresh.
    cue.Start(0.2);
    std::vector<UiDrawItem> fresh;
    // With nothing in the way the mark returns to the corner, its min y 764 against 701 below the
    // bar.
    cue.AppendTo(fresh, {450, 800}, 0.2);
    EXPECT_GT(cue.markRect()->min.y, placed.min.y);
}

}  // namespace
}  // namespace engine
