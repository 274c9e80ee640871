// A frame in which only the UI changed (level 1's guide hand) is drawn over the scene kept from an
// earlier frame: the very pixels of the same frame drawn whole, without the 3D pass. Whatever
// changes the scene, and what its fingerprint cannot see, draws it again; a scene that moves
// every frame is drawn whole each time. Needs a display (xvfb-run); without one the window
// tests skip.
#include "platform/gles/scene_cache.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "platform/sdl/window_frontend.h"
#include "window/game_window.h"

namespace engine {
namespace {

// Stepped frames to wait at most for the guide's hand to move over a still board: it starts
// within the first second and one showing lasts under two.
constexpr int kLongestWait = 600;

// The shipped game from an empty store (level 1, the guide's hand looping) in a 450x800 window.
class GuideHandWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        game = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory(), 1u);
        std::string why;
        frontend = OpenMainScene(*game, {450, 800}, why);
        ASSERT_TRUE(frontend) << why;
    }
    void TearDown() override {
        frontend.reset();
        game.reset();
    }

    // One frame of the game loop; whether it drew. Not shown yet, so the back buffer holds it.
    bool Step() {
        frontend->PumpEvents();
        game->StepFixed();
        return frontend->RenderChanges();
    }
    // Steps until `frames` frames in a row were drawn over the kept scene (the hand moving, the
    // board still); false after kLongestWait frames.
    bool HandMovesOverAStillScene(int frames = 10) {
        int inARow = 0;
        for (int i = 0; i < kLongestWait && inARow < frames; ++i) {
            const long long passes = frontend->scenePasses();
            const bool drawn = Step();
            if (drawn)
                frontend->Present();
            inARow = !drawn ? inARow : frontend->scenePasses() == passes ? inARow + 1 : 0;
        }
        return inARow >= frames;
    }
    // The frame in the back buffer, as the window shows it, RGBA rows from the bottom.
    std::vector<std::uint8_t> Pixels() const {
        const glm::ivec2 size = frontend->frameTarget().shownSize();
        std::vector<std::uint8_t> pixels(4u * size.x * size.y);
        frontend->frameTarget().BindForReading();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    }
    MeshRenderer* ARing() {
        for (MeshRenderer* r : game->scene().FindObjectsOfType<MeshRenderer>())
            if (r->shape().kind == "torus")
                return r;
        return nullptr;
    }

    LogCapture log;
    std::unique_ptr<Engine> game;
    std::unique_ptr<WindowFrontend> frontend;
};

TEST_F(GuideHandWindow, FramesOverTheKeptSceneAreTheFramesDrawnWhole) {
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"the frame at the window's size", [] {}},
        // Drawn smaller and scaled to the window, through an image of the frame's own size.
        {"a smaller resolution asked for", [&] { game->RequestScreenResolution(360, 640, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        ASSERT_TRUE(HandMovesOverAStillScene()) << "waited for the hand to move over a still board";
        // Several moments of the hand's showing, each against the same moment drawn whole. A
        // frame that drew a picture from a near size (the hand pressing) is left out: a frame
        // drawn whole makes every picture at its own size.
        int compared = 0;
        std::vector<std::uint8_t> first;
        for (int i = 0; i < kLongestWait && compared < 6; ++i) {
            const long long passes = frontend->scenePasses();
            if (!Step())
                continue;
            const bool overKeptScene = frontend->scenePasses() == passes;
            if (overKeptScene && !frontend->uiRenderer().sharpenNext() && i % 7 == 0) {
                const std::vector<std::uint8_t> kept = Pixels();
                frontend->Render();
                ASSERT_EQ(frontend->scenePasses(), passes + 1) << "drawn whole";
                const std::vector<std::uint8_t> whole = Pixels();
                ASSERT_EQ(kept.size(), whole.size());
                std::size_t differ = 0;
                int most = 0;
                for (std::size_t b = 0; b < kept.size(); ++b)
                    if (kept[b] != whole[b]) {
                        ++differ;
                        most = std::max(most, std::abs(kept[b] - whole[b]));
                    }
                EXPECT_EQ(differ, 0u) << "bytes differ, by up to " << most << ", at moment " << i;
                if (first.empty())
                    first = whole;
                else if (whole == first)
                    ADD_FAILURE() << "the hand did not move between moments";
                ++compared;
            }
            frontend->Present();
        }
        EXPECT_EQ(compared, 6) << "moments of the hand compared";
    }
}

TEST_F(GuideHandWindow, OnlyWhatChangesTheSceneDrawsItAgain) {
    ASSERT_TRUE(HandMovesOverAStillScene()) << "waited for the hand to move over a still board";
    // Two showings of the hand: dozens of frames, none of them the 3D pass.
    const long long drawn = frontend->framesDrawn(), passes = frontend->scenePasses();
    for (int i = 0; i < 240; ++i)
        if (Step())
            frontend->Present();
    EXPECT_GT(frontend->framesDrawn() - drawn, 60);
    EXPECT_EQ(frontend->scenePasses(), passes);
    EXPECT_EQ(frontend->sceneCache().bytes(), 4ll * 450 * 800);

    MeshRenderer* ring = ARing();
    ASSERT_TRUE(ring);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a ring moved",
         [&] {
             ring->transform().SetLocalPosition(ring->transform().localPosition() +
                                                glm::vec3(0.02f, 0, 0));
         }},
        {"a ring's colour", [&] { ring->material().color.g *= 0.5f; }},
        {"the backdrop",
         [&] {
             Camera::main(game->scene())->SetBackgroundColor({0.5f, 0.2f, 0.2f, 1.0f});
         }},
        {"the safe area",
         [&] {
             game->SetScreenInsets({40, 0, 30, 0});
         }},
        {"the frame's resolution", [&] { game->RequestScreenResolution(400, 700, false); }},
        {"the window uncovered",
         [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             e.window.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
             SDL_PushEvent(&e);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const long long before = frontend->scenePasses();
        change.make();
        ASSERT_TRUE(Step()) << "the change is drawn";
        frontend->Present();
        // The safe area and the resolution reach the scene a frame late, which may draw again.
        const long long atChange = frontend->scenePasses() - before;
        EXPECT_GE(atChange, 1);
        ASSERT_TRUE(HandMovesOverAStillScene(30)) << "waited for the hand over the still board";
        EXPECT_LE(frontend->scenePasses() - before, 2) << "then the kept scene again";
    }

    // A ring moved at every frame: each frame is the 3D pass, and no picture of it is kept.
    for (int i = 0; i < 10; ++i) {
        const long long before = frontend->scenePasses();
        ring->transform().SetLocalPosition(ring->transform().localPosition() +
                                           glm::vec3(0.001f, 0, 0));
        ASSERT_TRUE(Step());
        frontend->Present();
        EXPECT_EQ(frontend->scenePasses(), before + 1) << i;
    }
    EXPECT_FALSE(frontend->sceneCache().Has({400, 700})) << "a moving scene is drawn whole";
    ASSERT_TRUE(HandMovesOverAStillScene()) << "waited for the hand over the still board again";
    EXPECT_TRUE(frontend->sceneCache().Has({400, 700}));
    EXPECT_EQ(frontend->sceneCache().bytes(), 4ll * 400 * 700);
}

}  // namespace
}  // namespace engine
