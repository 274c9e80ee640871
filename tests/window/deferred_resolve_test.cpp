// A frame target that checks its first resolve into the window at the frame after it (as the
// browser build does, where every error query waits for the GPU process): the first frame is
// trusted, and any error seen by the next one sends the samples the offscreen way from then on,
// with the same picture in the window. Needs a display (xvfb-run); without one these tests skip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "platform/gles/frame_target.h"
#include "platform/sdl/window_frontend.h"
#include "window/game_window.h"

namespace engine {
namespace {

constexpr glm::ivec2 kWindow{450, 800};

std::array<int, 3> WindowPixel(const FrameTarget& target, glm::ivec2 at) {
    target.BindForReading();
    std::uint8_t rgba[4] = {};
    glReadPixels(at.x, at.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// One frame of a single colour through `target`.
void DrawFrame(FrameTarget& target, float red, float green, float blue) {
    target.Begin(kWindow);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target.Finish(kWindow);
}

// The window's GL context, current, for a frame target of the test's own.
class CheckedLater : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        std::string why;
        frontend = OpenEmptyWindow(engine, why);
        ASSERT_TRUE(frontend) << why;
        ASSERT_EQ(engine.screen().width, kWindow.x);
    }

    LogCapture log;
    Engine engine{EngineOptions{}};
    std::unique_ptr<WindowFrontend> frontend;
    std::unique_ptr<FrameTarget> target;
};

TEST_F(CheckedLater, TheFirstResolveIsCheckedByTheNextFrame) {
    struct Case {
        const char* name;
        bool errorBetween;    // a GL error comes up between the two frames
        bool offscreenAfter;  // the second frame resolves through an image of its own
    };
    for (const Case& c : {Case{"no error", false, false}, Case{"an error", true, true}}) {
        SCOPED_TRACE(c.name);
        target = std::make_unique<FrameTarget>(4);
        target->CheckResolveAtNextFrame();
        while (glGetError() != GL_NO_ERROR) {
        }
        DrawFrame(*target, 1.0f, 0.0f, 0.0f);
        EXPECT_TRUE(target->resolveCheckDue()) << "the first resolve went out unchecked";
        EXPECT_FALSE(target->resolvedOffscreen());
        EXPECT_EQ(WindowPixel(*target, {200, 400}), (std::array<int, 3>{255, 0, 0}));
        if (c.errorBetween)
            glEnable(0x7fff);  // no such capability: GL_INVALID_ENUM
        DrawFrame(*target, 0.0f, 0.0f, 1.0f);
        EXPECT_FALSE(target->resolveCheckDue());
        EXPECT_EQ(target->resolvedOffscreen(), c.offscreenAfter);
        EXPECT_EQ(WindowPixel(*target, {200, 400}), (std::array<int, 3>{0, 0, 255}))
            << "the window shows the second frame either way";
        EXPECT_EQ(log.Contains("resolving offscreen"), c.offscreenAfter);
        log.Clear();
    }
}

}  // namespace
}  // namespace engine
