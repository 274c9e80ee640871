// Screens wider than tall: the canvas scaler's second reference, and the second rectangle an
// element takes there, put in place as it is built (awake or not), on every turn of the screen
// and before any component hears of the turn.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/wide_screen_layout.h"
#include "temp_resources.h"

namespace engine {
namespace {

EngineOptions Options(const std::filesystem::path& root, int width, int height) {
    EngineOptions options;
    options.dataRoot = root;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

struct WideCase {
    int width;
    int height;
    glm::vec2 wideReference;  // zero: none
    float factor;
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " wide reference " << c.wideReference.x << "x"
        << c.wideReference.y;
}

class WideReference : public ::testing::TestWithParam<WideCase> {};

// A portrait scaler matching the height (1080x1920): on a wide screen with a wide reference the
// factor fits that rectangle inside the screen; upright, or without one, the match rules.
TEST_P(WideReference, FitsTheWideRectangleOnlyWhenTheScreenIsWide) {
    const WideCase& c = GetParam();
    Engine engine{Options({}, c.width, c.height)};
    GameObject* o = engine.scene().CreateGameObject("Canvas");
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(1.0f);
    scaler->SetWideReferenceResolution(c.wideReference);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
    const bool wide = c.width > c.height && c.wideReference.x > 0.0f;
    EXPECT_EQ(scaler->usesWideReference(), wide);
    if (wide) {
        EXPECT_GE(canvas->size().x, c.wideReference.x - 1e-2f);
        EXPECT_GE(canvas->size().y, c.wideReference.y - 1e-2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WideReference,
                         ::testing::Values(
                             // Wide: the tighter of the two sides decides.
                             WideCase{1920, 1080, {1600, 900}, 1.2f},
                             WideCase{1688, 780, {1600, 900}, 780.0f / 900.0f},
                             WideCase{800, 600, {1600, 900}, 0.5f},
                             WideCase{2400, 1080, {1600, 900}, 1.2f},
                             // Upright or square: the portrait match, height over 1920.
                             WideCase{1080, 1920, {1600, 900}, 1.0f},
                             WideCase{780, 1688, {1600, 900}, 1688.0f / 1920.0f},
                             WideCase{1000, 1000, {1600, 900}, 1000.0f / 1920.0f},
                             // Wide without a wide reference: the portrait match as before.
                             WideCase{1920, 1080, {0, 0}, 1080.0f / 1920.0f},
                             WideCase{1688, 780, {0, 0}, 780.0f / 1920.0f}));

// A bar that sits under the top edge when upright and in the top-right corner when wide; its
// size is the upright one in both, as the template leaves it out, and so is its scale (whatever
// sets that keeps it). Its tip, hidden, goes from the bar's left end to its right end and doubles
// in size: placed though it never woke.
constexpr const char* kBar = R"({
  "name": "Bar",
  "position": [0, -100, 0],
  "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5],
     "sizeDelta": [400, 80]},
    {"type": "WideScreenLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
     "position": [-20, -20]}
  ],
  "children": [{"name": "Tip", "active": false, "components": [
    {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
     "sizeDelta": [40, 40]},
    {"type": "WideScreenLayout", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
     "scale": [2, 2]}
  ]}]
})";

// Reads where the bar is when it hears of a new screen.
class BarWatcher : public Component {
    ENGINE_COMPONENT(BarWatcher)
  public:
    RectTransform* bar = nullptr;
    UiRect seen;
    int heard = 0;

  protected:
    void OnScreenSizeChanged() override {
        seen = bar->CanvasRect();
        ++heard;
    }
};

class WideBar : public ::testing::Test {
  protected:
    WideBar() { files.Write("Prefabs/Bar.json", kBar); }

    // A canvas at factor 1 on a screen of that size, with a bar and a watcher that woke before
    // it (so it hears of a change first).
    void Open(int width, int height) {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>(Options(files.root(), width, height));
        GameObject* canvas = engine->scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        watcher = canvas->AddComponent<BarWatcher>();
        GameObject* o = engine->resources().Instantiate("Prefabs/Bar", &canvas->transform());
        ASSERT_NE(o, nullptr);
        bar = o->GetComponent<RectTransform>();
        layout = o->GetComponent<WideScreenLayout>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(layout, nullptr);
        Transform* t = o->transform().Find("Tip");
        ASSERT_NE(t, nullptr);
        tip = t->gameObject().GetComponent<RectTransform>();
        watcher->bar = bar;
        engine->StepFixed();
    }
    void Turn(int width, int height) {
        engine->screen() = {width, height};
        engine->StepFixed();
    }
    // The bar under the top edge of a screen of that size, or in its top-right corner.
    static UiRect Upright(int width, int height) {
        const float x = static_cast<float>(width) * 0.5f, y = static_cast<float>(height) - 100.0f;
        return {{x - 200.0f, y - 40.0f}, {x + 200.0f, y + 40.0f}};
    }
    static UiRect Wide(int width, int height) {
        const glm::vec2 corner(static_cast<float>(width) - 20.0f,
                               static_cast<float>(height) - 20.0f);
        return {corner - glm::vec2(400.0f, 80.0f), corner};
    }

    LogCapture log;
    TempResources files;
    std::unique_ptr<Engine> engine;
    BarWatcher* watcher = nullptr;
    RectTransform* bar = nullptr;
    RectTransform* tip = nullptr;
    WideScreenLayout* layout = nullptr;
};

// The tip at the bar's left end upright, at its right end and twice the size wide.
::testing::AssertionResult TipAtItsEnd(const RectTransform& tip, const RectTransform& bar,
                                       bool wide) {
    const UiRect t = tip.CanvasRect(), b = bar.CanvasRect();
    const float scale = bar.transform().localScale().x;
    const float start = wide ? b.max.x - 80.0f * scale : b.min.x;
    const float size = (wide ? 80.0f : 40.0f) * scale;
    if (std::abs(t.min.x - start) < 1e-3f && std::abs(t.size().x - size) < 1e-3f &&
        std::abs(t.center().y - b.center().y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tip spans " << t.min.x << ".." << t.max.x
                                         << ", not " << start << ".." << start + size;
}

::testing::AssertionResult Same(const UiRect& actual, const UiRect& expected) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual.min - expected.min), glm::vec2(1e-3f))) &&
        glm::all(glm::lessThanEqual(glm::abs(actual.max - expected.max), glm::vec2(1e-3f))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.min.x << ", " << actual.min.y << ")-(" << actual.max.x << ", "
           << actual.max.y << ") is not (" << expected.min.x << ", " << expected.min.y << ")-("
           << expected.max.x << ", " << expected.max.y << ")";
}

TEST_F(WideBar, IsBuiltInThePlaceOfTheScreenItIsBuiltOn) {
    const struct {
        int width, height;
        bool wide;
    } screens[] = {{1080, 1920, false}, {1920, 1080, true}, {1000, 1000, false}, {801, 800, true}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Open(s.width, s.height);
        EXPECT_EQ(layout->placedWide(), s.wide);
        EXPECT_TRUE(
            Same(bar->CanvasRect(), s.wide ? Wide(s.width, s.height) : Upright(s.width, s.height)));
        EXPECT_TRUE(TipAtItsEnd(*tip, *bar, s.wide));
    }
    // What the template left out follows the RectTransform; the rest is its own.
    EXPECT_EQ(layout->wide().sizeDelta, glm::vec2(400.0f, 80.0f));
    EXPECT_EQ(layout->wide().pivot, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(layout->upright().position, glm::vec2(0.0f, -100.0f));
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(WideBar, FollowsEveryTurnAndIsInPlaceBeforeAnyComponentHears) {
    Open(780, 1688);
    const struct {
        int width, height;
        bool wide;
    } turns[] = {{1688, 780, true},
                 {1920, 1080, true},
                 {780, 1688, false},
                 {1688, 780, true},
                 {1080, 1920, false}};
    int heard = 0;
    for (const auto& t : turns) {
        SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
        Turn(t.width, t.height);
        const UiRect expected = t.wide ? Wide(t.width, t.height) : Upright(t.width, t.height);
        EXPECT_EQ(layout->placedWide(), t.wide);
        EXPECT_TRUE(Same(bar->CanvasRect(), expected));
        EXPECT_TRUE(TipAtItsEnd(*tip, *bar, t.wide));
        EXPECT_EQ(watcher->heard, ++heard);
        EXPECT_TRUE(Same(watcher->seen, expected)) << "the watcher heard before the bar moved";
    }
    // A scale the template leaves to others is theirs across turns.
    bar->transform().SetLocalScale(glm::vec3(0.5f));
    Turn(1920, 1080);
    EXPECT_EQ(bar->transform().localScale(), glm::vec3(0.5f));
    EXPECT_TRUE(TipAtItsEnd(*tip, *bar, true));
    Turn(1080, 1920);
    EXPECT_EQ(bar->transform().localScale(), glm::vec3(0.5f));
    EXPECT_TRUE(TipAtItsEnd(*tip, *bar, false));
    // Back upright, the rectangle is the template's, to the last bit.
    EXPECT_EQ(bar->anchorMin(), glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(bar->pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(bar->anchoredPosition(), glm::vec2(0.0f, -100.0f));
    EXPECT_EQ(bar->sizeDelta(), glm::vec2(400.0f, 80.0f));
}

TEST(WideScreenLayoutAlone, WithoutARectTransformItSaysSoAndMovesNothing) {
    LogCapture log;
    Engine engine{Options({}, 1920, 1080)};
    GameObject* o = engine.scene().CreateGameObject("Loose");
    o->transform().SetLocalPosition({5.0f, 6.0f, 7.0f});
    auto* layout = o->AddComponent<WideScreenLayout>();
    engine.StepFixed();
    EXPECT_FALSE(layout->placedWide());
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(log.CountContaining("WideScreenLayout on Loose has no RectTransform"), 1);
}

}  // namespace
}  // namespace engine
