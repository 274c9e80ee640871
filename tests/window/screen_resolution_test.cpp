// A screen resolution the game asks for, in a window: the window keeps its size, the frame is
// drawn at the asked size and scaled to the window, and the game's screen and its touches are in
// the asked resolution. Needs a display (xvfb-run); without one these tests skip.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "platform/gles/frame_fit.h"
#include "platform/sdl/window_frontend.h"
#include "png_picture.h"

namespace engine {
namespace {

TEST(FitFrame, FillsAWindowOfNearlyTheSameShapeAndCentresAnotherWithBars) {
    struct Case {
        glm::ivec2 frame, window;
        FrameFit fit;
    };
    const Case cases[] = {
        {{540, 960}, {1080, 1920}, {{0, 0}, {1080, 1920}}},
        {{721, 1560}, {1080, 2340}, {{0, 0}, {1080, 2340}}},  // the resolution rule's flip
        {{540, 960}, {900, 1200}, {{112, 0}, {675, 1200}}},
        {{540, 960}, {1920, 1080}, {{656, 0}, {608, 1080}}},
        {{1080, 1920}, {0, 0}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const FrameFit fit = FitFrame(c.frame, c.window);
        EXPECT_EQ(fit.offset, c.fit.offset) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(fit.size, c.fit.size) << c.window.x << "x" << c.window.y;
    }
    const FrameFit bars = FitFrame({540, 960}, {900, 1200});
    const glm::vec2 centre = WindowToFrame({450.0f, 600.0f}, {540, 960}, bars);
    EXPECT_NEAR(centre.x, 270.0f, 1.0f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_LT(WindowToFrame({10.0f, 600.0f}, {540, 960}, bars).x, 0.0f) << "on the bar";
}

// The game's screen density: frame pixels per point, through the scale from frame to window.
TEST(FrameDensity, IsTheWindowsPixelsPerPointThroughTheFramesScale) {
    struct Case {
        glm::ivec2 frame, window;
        float windowPixelsPerPoint, density;
    };
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, 1.0f, 1.0f},
        {{1688, 780}, {1688, 780}, 2.0f, 2.0f},  // a browser at 2x, nothing asked
        {{540, 960}, {1080, 1920}, 1.0f, 0.5f},
        {{540, 960}, {1080, 1920}, 2.0f, 1.0f},
        {{721, 1560}, {1080, 2340}, 3.0f, 1.5f * (721.0f / 1080.0f + 1560.0f / 2340.0f)},
        {{540, 960}, {900, 1200}, 1.0f, 0.8f},  // with bars beside it
        {{1080, 1920}, {0, 0}, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FrameDensity(c.frame, c.window, c.windowPixelsPerPoint), c.density)
            << c.frame.x << "x" << c.frame.y << " in " << c.window.x << "x" << c.window.y;
}

// What of a notch or a home bar lies over the frame, in frame pixels, rounded up.
TEST(FrameInsets, AreTheWindowsThroughTheFramesScaleLessTheBars) {
    struct Case {
        ScreenInsets window;
        glm::ivec2 frame, windowSize;
        ScreenInsets frameInsets;
    };
    const Case cases[] = {
        {{94, 0, 68, 0}, {780, 1688}, {780, 1688}, {94, 0, 68, 0}},
        // The resolution rule's frame, stretched to fill: 1558 / 1688 of each.
        {{94, 0, 68, 0}, {721, 1558}, {780, 1688}, {87, 0, 63, 0}},
        // Bars 112 and 113 pixels wide beside the frame: a side inset reaches it only past its bar.
        {{94, 150, 0, 100}, {540, 960}, {900, 1200}, {76, 30, 0, 0}},
        {{4000, 0, 0, 0}, {540, 960}, {540, 960}, {960, 0, 0, 0}},
        {{94, 0, 68, 0}, {780, 1688}, {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameInsets(c.window, c.frame, c.windowSize), c.frameInsets)
            << c.frame.x << "x" << c.frame.y << " in " << c.windowSize.x << "x" << c.windowSize.y;
}

// A 1080x1920 window on an engine whose one canvas (scale 1) paints the frame's bottom-left
// quarter red.
class RequestedResolution : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        WindowConfig config;
        config.width = 1080;
        config.height = 1920;
        SdlWindow::OpenError error;
        std::string why;
        frontend_ = WindowFrontend::Open(engine_, config, error, why);
        ASSERT_TRUE(frontend_) << why;
        GameObject* canvas = engine_.scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* quarter = engine_.scene().CreateGameObject("Quarter", &canvas->transform());
        auto* rect = quarter->AddComponent<RectTransform>();
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.5f));
        rect->SetSizeDelta(glm::vec2(0.0f));
        quarter->AddComponent<Image>()->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        for (int i = 0; i < 5; ++i)
            Frame();
        std::string pattern = (std::filesystem::temp_directory_path() / "res-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override {
        frontend_.reset();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    std::vector<Touch> Frame() {
        frontend_->PumpEvents();
        std::vector<Touch> seen = engine_.input().touches();
        engine_.StepFixed();
        return seen;
    }
    Picture Shot() {
        frontend_->Render();
        EXPECT_TRUE(frontend_->SaveScreenshot(folder_ / "shot.png"));
        frontend_->Present();
        return LoadPng(folder_ / "shot.png");
    }
    // Where a left press at window pixel (x, y from the top) lands in the game's screen.
    glm::vec2 PressAt(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1);
        auto touches = Frame();
        e.type = SDL_MOUSEBUTTONUP;
        EXPECT_EQ(SDL_PushEvent(&e), 1);
        Frame();
        Frame();
        return touches.size() == 1 ? touches[0].position : glm::vec2(-1.0f);
    }

    Engine engine_{EngineOptions{}};
    std::unique_ptr<WindowFrontend> frontend_;
    std::filesystem::path folder_;
};

TEST_F(RequestedResolution, TheFrameIsDrawnAtTheAskedSizeScaledToTheWindowThatKeepsItsOwn) {
    engine_.RequestScreenResolution(540, 960, true);
    Frame();
    EXPECT_EQ(engine_.screen(), (Screen{540, 960}));
    EXPECT_EQ(frontend_->window().drawableSize(), glm::ivec2(1080, 1920));
    EXPECT_FLOAT_EQ(engine_.screenDensity(), 0.5f) << "two window pixels per frame pixel";
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GetWindowFromID(1)) & SDL_WINDOW_FULLSCREEN)
        << "never full screen on a desktop";
    EXPECT_EQ(PressAt(540, 960), glm::vec2(270.0f, 480.0f)) << "the window's centre";
    EXPECT_EQ(PressAt(1080 / 4, 1920 * 3 / 4), glm::vec2(135.0f, 240.0f));

    // The screenshot is the window's: the red quarter of the frame fills a quarter of it.
    const Picture shot = Shot();
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    EXPECT_EQ(shot.At(530, 950)[0], 255);
    EXPECT_EQ(shot.At(530, 950)[1], 0);
    EXPECT_NE(shot.At(560, 990)[1], 0) << "outside the quarter";
    EXPECT_TRUE(frontend_->frameTarget().resolvedOffscreen()) << "scaled from an image of its own";

    // Asked for the window's own size, the frame goes straight into the window again, and the
    // screenshot reads it there.
    engine_.RequestScreenResolution(1080, 1920, true);
    Frame();
    EXPECT_FLOAT_EQ(engine_.screenDensity(), 1.0f);
    const Picture full = Shot();
    EXPECT_FALSE(frontend_->frameTarget().resolvedOffscreen());
    ASSERT_EQ(full.width, 1080);
    ASSERT_EQ(full.height, 1920);
    EXPECT_EQ(full.At(530, 950)[0], 255);
    EXPECT_EQ(full.At(530, 950)[1], 0);
    EXPECT_NE(full.At(560, 990)[1], 0) << "outside the quarter";
}

TEST_F(RequestedResolution, AResizedWindowKeepsTheAskedResolutionUntilTheNextRequest) {
    engine_.RequestScreenResolution(540, 960, false);
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 900, 1200);
    for (int i = 0; i < 100 && frontend_->window().drawableSize().x != 900; ++i) {
        SDL_Delay(10);
        Frame();
    }
    ASSERT_EQ(frontend_->window().drawableSize(), glm::ivec2(900, 1200));
    EXPECT_EQ(engine_.screen(), (Screen{540, 960}));
    // Shown whole in the middle of the window, with bars beside it.
    const glm::vec2 centre = PressAt(450, 600);
    EXPECT_NEAR(centre.x, 270.0f, 1.0f);
    EXPECT_NEAR(centre.y, 480.0f, 1.0f);
    engine_.RequestScreenResolution(450, 600, false);
    Frame();
    EXPECT_EQ(engine_.screen(), (Screen{450, 600}));
}

}  // namespace
}  // namespace engine
