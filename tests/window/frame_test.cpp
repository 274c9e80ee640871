// What a frame of the window shows, read back the way --screenshot reads it: smoothed edges,
// scroll views clipped to their viewports, and a haptic request as a small mark that hides
// nothing. Needs a display (xvfb-run); without one these tests skip.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/window_frontend.h"
#include "png_picture.h"
#include "window/game_window.h"

namespace engine {
namespace {

int Difference(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A folder for the screenshots of one test.
class ShotFolder {
  public:
    ShotFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "frame-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
    }
    ~ShotFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // Renders a frame, saves it as the executable's --screenshot does and reads it back.
    Picture Shot(WindowFrontend& frontend, const std::string& name) const {
        frontend.Render();
        const auto file = root_ / (name + ".png");
        EXPECT_TRUE(frontend.SaveScreenshot(file)) << name;
        frontend.Present();
        return LoadPng(file);
    }

  private:
    std::filesystem::path root_;
};

// A 450x800 window over an empty scene (the backdrop alone) with one canvas at scale 1, so
// canvas units are screen pixels.
class DrawnWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        std::string why;
        frontend = OpenEmptyWindow(engine, why);
        ASSERT_TRUE(frontend) << why;
        canvas = engine.scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Box(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        GameObject* o = engine.scene().CreateGameObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return o;
    }
    Picture Shot(const std::string& name) { return shots.Shot(*frontend, name); }

    LogCapture log;
    Engine engine{EngineOptions{}};
    std::unique_ptr<WindowFrontend> frontend;
    GameObject* canvas = nullptr;
    ShotFolder shots;
};

TEST_F(DrawnWindow, AScreenshotShowsTheSmoothedEdgesThePlayerSees) {
    // A white square whose left and right edges cut the pixel columns 100 and 300 in half.
    Box("Square", canvas, {200.5f, 400.0f}, {200, 200})->AddComponent<Image>();
    const Picture shot = Shot("edges");
    ASSERT_EQ(shot.width, 450);
    ASSERT_EQ(shot.height, 800);
    int rows = 0, blended = 0;
    for (int y = 320; y < 480; ++y, ++rows)
        for (const int x : {100, 300}) {
            const int out = x == 100 ? -5 : 5;
            const auto backdrop = shot.At(x + out, y), edge = shot.At(x, y),
                       white = shot.At(x - out, y);
            bool between = true;
            for (int c = 0; c < 3; ++c)
                between = between && edge[c] > backdrop[c] + 16 && edge[c] < white[c] - 16;
            blended += between;
        }
    // Every row along both edges is a blend of the square and the backdrop.
    EXPECT_EQ(blended, 2 * rows);
    EXPECT_FALSE(frontend->frameTarget().resolvedOffscreen())
        << "the samples resolve straight into the window, with no image between";

    // The frame is remade at a new window size, still smoothed.
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 300, 500);
    for (int i = 0; i < 100 && engine.screen().width != 300; ++i) {
        SDL_Delay(10);
        frontend->PumpEvents();
    }
    const Picture resized = Shot("resized");
    ASSERT_EQ(resized.width, 300);
    ASSERT_EQ(resized.height, 500);
    const auto edge = resized.At(100, 400), white = resized.At(105, 400);
    EXPECT_LT(edge[0], white[0] - 16);
    EXPECT_GT(edge[0], resized.At(95, 400)[0] + 16);
}

TEST_F(DrawnWindow, AScrolledCellPaintsNothingOutsideItsViewport) {
    // A viewport at x 100..350, y 300..500; two pages, each filled by a cell (red, then green).
    GameObject* viewport = Box("Viewport", canvas, {225, 400}, {250, 200});
    GameObject* contentObject = engine.scene().CreateGameObject("Content", &viewport->transform());
    auto* content = contentObject->AddComponent<RectTransform>();
    for (const Color colour : {Color(1, 0, 0, 1), Color(0, 1, 0, 1)}) {
        GameObject* page = engine.scene().CreateGameObject("Page", &content->transform());
        engine.scene()
            .CreateGameObject("Cell", &page->transform())
            ->AddComponent<Image>()
            ->SetColor(colour);
    }
    viewport->AddComponent<ScrollSnap>()->SetContent(content);
    // Mid-swipe: the first page spans x -25..225, the second 225..475.
    content->SetAnchoredPosition({-125.0f, 0.0f});
    const Picture swiped = Shot("swiped");
    contentObject->SetActive(false);
    const Picture bare = Shot("bare");

    int paintedOutside = 0, red = 0, green = 0, rows = 0;
    for (int y = 302; y < 498; ++y, ++rows)
        for (int x = 0; x < 450; ++x) {
            const auto p = swiped.At(x, y);
            if (x < 100 || x >= 350) {
                paintedOutside += Difference(p, bare.At(x, y)) != 0;
            } else if (x >= 102 && x < 223) {
                red += p[0] == 255 && p[1] == 0;
            } else if (x >= 227 && x < 348) {
                green += p[1] == 255 && p[0] == 0;
            }
        }
    EXPECT_EQ(paintedOutside, 0);
    EXPECT_EQ(red, 121 * rows);
    EXPECT_EQ(green, 121 * rows);
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The game's main screen in a window of the given size.
class GameWindow : public ::testing::TestWithParam<WindowSize> {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        game = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        std::string why;
        frontend = OpenMainScene(*game, GetParam(), why);
        ASSERT_TRUE(frontend) << why;
        for (int i = 0; i < 30; ++i) {
            frontend->PumpEvents();
            game->StepFixed();
        }
    }
    void TearDown() override {
        frontend.reset();
        game.reset();
    }

    LogCapture log;
    std::unique_ptr<Engine> game;
    std::unique_ptr<WindowFrontend> frontend;
    ShotFolder shots;
};

TEST_P(GameWindow, AHapticRequestShowsASmallMarkThatHidesNoButtonOrText) {
    const Picture before = shots.Shot(*frontend, "before");
    ASSERT_EQ(before.width, GetParam().width);
    ASSERT_EQ(before.height, GetParam().height);
    game->iosHaptics().Impact(1);
    const Picture during = shots.Shot(*frontend, "during");
    EXPECT_EQ(log.CountContaining("iOS haptics: impact medium (1)"), 1);

    const auto mark = frontend->hapticCue().markRect();
    ASSERT_TRUE(mark.has_value());
    const glm::vec2 screen(GetParam().width, GetParam().height);
    EXPECT_LT(mark->size().x * mark->size().y, screen.x * screen.y * 0.01f);
    EXPECT_FALSE(mark->Contains(screen * 0.5f));

    // Outside the mark not one pixel changed; inside, the mark shows clearly.
    int changedOutside = 0, markPixels = 0, area = 0;
    for (int y = 0; y < during.height; ++y)
        for (int x = 0; x < during.width; ++x) {
            const int diff = Difference(during.At(x, y), before.At(x, y));
            if (!mark->Contains({x + 0.5f, y + 0.5f})) {
                changedOutside += diff != 0;
                continue;
            }
            ++area;
            markPixels += diff >= 60;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(markPixels, area / 8);

    // No button, nor any text, lies under it.
    for (const UiDrawItem& item : BuildUiDrawList(game->scene())) {
        const bool button = item.object && item.object->GetComponentInParent<Selectable>();
        if (button || item.kind == UiDrawItem::Kind::Text) {
            EXPECT_FALSE(Overlap({item.position, item.position + item.size}, *mark))
                << item.object->name();
        }
    }

    // It fades out within a third of a second.
    for (int i = 0; i < 20; ++i) {
        frontend->PumpEvents();
        game->StepFixed();
        frontend->Render();
    }
    EXPECT_FALSE(frontend->hapticCue().markRect().has_value());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameWindow, kPlayerSizes, SizeName);

}  // namespace
}  // namespace engine
