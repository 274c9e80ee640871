// The window draws a frame only when what it shows changed: every effect of the game leaves the
// screen still once it has ended, any visible change makes a frame, and a picture scaled by a
// tween is not rasterised anew for every frame. Needs a display (xvfb-run); without one the
// window tests skip.
#include "platform/gles/frame_change.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_list.h"
#include "platform/gles/texture_cache.h"
#include "platform/sdl/window_frontend.h"
#include "window/game_window.h"

namespace engine {
namespace {

// Frames a still screen must go without drawing.
constexpr int kStillFrames = 120;

// The shipped game from an empty store (level 1) in a 450x800 window, driven by scenario lines
// as a tester's script drives it; every stepped frame goes through the window's frame loop.
class PlayedWindow : public ::testing::Test {
  protected:
    // Skipping or a failed ASSERT returns from SetUp early; the test body is then not run, but
    // TearDown still is, so it may find game and frontend null.
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        game = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory(), 1u);
        std::string why;
        frontend = OpenMainScene(*game, {450, 800}, why);
        ASSERT_TRUE(frontend) << why;
        // As a scripted run in the window draws its frames.
        game->SetFrameEndListener([this] {
            // Touches and focus changes are taken and their values dropped, so input in these
            // tests comes from the scenario lines and not from whatever the display delivers.
            frontend->window().PumpEvents();
            frontend->window().TakeTouches();
            frontend->window().TakeFocusChanges();
            // RenderChanges reports whether it drew. Presenting only then keeps the last picture
            // on show when a frame brought no change.
            if (frontend->RenderChanges())
                frontend->Present();
        });
    }
    void TearDown() override {
        // The listener captures this fixture and dereferences frontend, so it is detached before
        // frontend goes. After a skipped SetUp there is no game to detach it from.
        if (game)
            game->SetFrameEndListener({});
        // The frontend was opened on the game, so it is destroyed first and the game after it.
        frontend.reset();
        game.reset();
    }

    // Plays lines on from wherever the game stands. A parse error ends only this helper, as ASSERT
    // returns from the function it is in; the calling test carries on with a recorded failure.
    // RunScenario answers an empty string on success, so a failing step shows its own message.
    void Play(const std::string& lines) {
        auto parsed = qa::ParseScenario(lines, "test");
        ASSERT_TRUE(parsed.scenario) << parsed.error;
        EXPECT_EQ(qa::RunScenario(*game, *parsed.scenario), "");
    }
    // Frames drawn over `count` stepped frames, the window's events pumped as the game loop does.
    long long FramesDrawnOver(int count) {
        const long long before = frontend->framesDrawn();
        for (int i = 0; i < count; ++i) {
            frontend->PumpEvents();
            // No draw call is needed here: the step ends in the frame-end listener, which draws if
            // anything changed.
            game->StepFixed();
        }
        return frontend->framesDrawn() - before;
    }

    LogCapture log;
    std::unique_ptr<Engine> game;
    std::unique_ptr<WindowFrontend> frontend;
};

// All stages run on one game and in this order: the later drags and clicks rely on the rings and
// panels the earlier stages left behind.
TEST_F(PlayedWindow, EveryEffectLeavesTheScreenStillOnceItHasEnded) {
    struct Stage {
        const char* what;
        const char* lines;  // played from where the stage before left the game
    };
    // Level 1 of the shipped sheet, as the gallery plays it. Each stage waits for its effects to
    // end (the longest, the result screen's, within 2.5 s).
    const Stage stages[] = {
        {"a refused drop shakes the holder and the ring glides home",
         "frames 30\nlift 0 2\nframes 8\nwait 2\n"},
        {"moves, the first holder filled with one colour bursts",
         "drag 0 2\nwait 1\ntap 1\ntap 0\nwait 1\ndrag 1 2\nwait 2\n"},
        {"the level is passed: confetti, bursts, the result screen",
         "drag 0 1\nwait 1\ndrag 0 1\nwait 1\ndrag 0 2\nwait 5\n"},
        {"the veil to the next level",
         "click UI/LevelPassedUI/NextLevel/NextLevelButton\nwait 3\n"},
        {"the settings panel opens and closes",
         "click UI/MainUI/SettingsButton\nwait 1\n"
         "click UI/SettingsUI/Panel/CloseButton\nwait 1\n"},
        {"the shop opens and closes",
         "click UI/MainUI/SkinsButton\nwait 1\n"
         "click PanelLayer1/Skin/SkinPanel/Panel/CloseButton\nwait 1\n"},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        const long long before = frontend->framesDrawn();
        Play(stage.lines);
        // Without this check a stage that did nothing would pass the stillness check below.
        EXPECT_GT(frontend->framesDrawn() - before, 0) << "what changed was drawn";
        EXPECT_EQ(FramesDrawnOver(kStillFrames), 0);
    }
    // Proof that the script really got through level 1, and that the stages after it did not play
    // out on the wrong screen.
    const auto ui = BuildUiDrawList(game->scene());
    EXPECT_TRUE(std::any_of(ui.begin(), ui.end(), [](const UiDrawItem& item) {
        return item.text == "LEVEL 2";
    })) << "the next level is on";
}

TEST_F(PlayedWindow, AVisibleChangeMakesOneFrame) {
    // The guide's hand moves until the first touch; a tap on nothing stops it.
    Play("frames 30\ntouch began 225 300\ntouch ended 225 300\nwait 2\n");
    // The counts below mean something only from a still screen: a running animation would add
    // frames of its own to those the change makes.
    ASSERT_EQ(FramesDrawnOver(kStillFrames), 0);

    // Finds the object behind the first drawn item of a kind, or null if there is none. Going
    // through the draw list ensures the object is on screen. The list holds const pointers, hence
    // the cast: the test is about to change the object.
    auto shown = [this](UiDrawItem::Kind kind) -> GameObject* {
        for (const UiDrawItem& item : BuildUiDrawList(game->scene()))
            if (item.kind == kind && item.object)
                return const_cast<GameObject*>(item.object);
        return nullptr;
    };
    MeshRenderer* ring = nullptr;
    // Rings are told from the other meshes by their torus shape; with several, the last one found
    // is used.
    for (MeshRenderer* r : game->scene().FindObjectsOfType<MeshRenderer>())
        if (r->shape().kind == "torus")
            ring = r;
    ASSERT_TRUE(ring);
    GameObject* text = shown(UiDrawItem::Kind::Text);
    GameObject* image = shown(UiDrawItem::Kind::Image);
    ASSERT_TRUE(text && image);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes add up, as nothing is undone between them. The ring is therefore hidden last of
    // its three: a disabled renderer is not drawn, so moving or colouring it afterwards would make
    // no frame.
    const Change changes[] = {
        {"a ring moved",
         [&] {
             ring->transform().SetLocalPosition(ring->transform().localPosition() +
                                                glm::vec3(0.02f, 0, 0));
         }},
        {"a ring's colour", [&] { ring->material().color.r *= 0.5f; }},
        {"a ring hidden", [&] { ring->SetEnabled(false); }},
        {"a text",
         [&] {
             auto* t = text->GetComponent<Text>();
             // Appending makes the new text differ from the old one whatever it was.
             t->SetText(t->text() + "7");
         }},
        {"a picture's colour",
         [&] {
             image->GetComponent<Image>()->SetColor({1, 0, 0, 1});
         }},
        {"a haptic cue", [&] { game->iosHaptics().Impact(1); }},
        {"the backdrop",
         [&] {
             Camera::main(game->scene())->SetBackgroundColor({0.5f, 0.2f, 0.2f, 1.0f});
         }},
        {"the window uncovered",
         [&] {
             // Nothing in the scene changes here. The event alone must cause a frame, since an
             // uncovered window may have lost its contents.
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             e.window.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
             SDL_PushEvent(&e);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const long long before = frontend->framesDrawn();
        change.make();
        // Pumped after the change, so that the pushed window event is seen before the step draws.
        // The step then draws through the listener, which must give exactly one frame.
        frontend->PumpEvents();
        game->StepFixed();
        EXPECT_EQ(frontend->framesDrawn() - before, 1);
        // The cue fades for a third of a second; everything else is drawn once.
        const long long after = FramesDrawnOver(30);
        // The 30 frames just played are half a second at 60 steps a second, longer than the cue's
        // fade, so even the haptic change must be over by now. Their count is only reported, not
        // checked.
        EXPECT_EQ(FramesDrawnOver(kStillFrames), 0) << after << " frames after the change";
    }
}

TEST_F(PlayedWindow, AStillScreenDrawnAgainMakesNoPictureOrTextAnew) {
    Play("frames 30\ntouch began 225 300\ntouch ended 225 300\nwait 2\n");
    // Render draws whether or not anything changed, unlike RenderChanges. This first call makes
    // whatever is still missing, so that the ten below can be held to making nothing.
    frontend->Render();
    const UiRenderer& ui = frontend->uiRenderer();
    const long long pictures = ui.pictureRasterisations(), texts = ui.textRasterisations();
    for (int i = 0; i < 10; ++i)
        frontend->Render();
    EXPECT_EQ(ui.pictureRasterisations(), pictures);
    EXPECT_EQ(ui.textRasterisations(), texts);
    // Guards against a counter that stays at zero, with which the equalities above would hold for
    // no reason.
    EXPECT_GT(texts, 0);
}

// A 450x800 window over the shipped data with one canvas at scale 1 holding one picture.
class PictureWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        EngineOptions options;
        options.dataRoot = SPINDLE_DATA_DIR;
        engine = std::make_unique<Engine>(std::move(options));
        SdlWindow::OpenError error;
        std::string why;
        frontend = WindowFrontend::Open(*engine, WindowConfig{}, error, why);
        ASSERT_TRUE(frontend) << why;
        frontend->PumpEvents();
        GameObject* canvas = engine->scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* o = engine->scene().CreateGameObject("Picture", &canvas->transform());
        picture = o->AddComponent<RectTransform>();
        // With both anchors on one point the size delta is the whole size, so the picture is 300 x
        // 300 pixels at canvas scale 1.
        picture->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        picture->SetSizeDelta({300, 300});
        o->AddComponent<Image>()->SetSprite("Textures/UI/Coin");
    }
    void TearDown() override {
        frontend.reset();
        engine.reset();
    }
    // One turn of the loop: events, step, then a draw if something changed. No frame-end listener
    // is set in this fixture, so the drawing is done here; the result tells whether a frame was
    // drawn.
    bool Frame() {
        frontend->PumpEvents();
        engine->StepFixed();
        const bool drawn = frontend->RenderChanges();
        if (drawn)
            frontend->Present();
        return drawn;
    }
    const UiRenderer& ui() const { return frontend->uiRenderer(); }

    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowFrontend> frontend;
    // Owned by the scene, so it is valid only until the engine is reset.
    RectTransform* picture = nullptr;
};

TEST_F(PictureWindow, AScaleTweenRasterisesThePictureAFewTimesAndEndsSharp) {
    Frame();
    const long long atRest = ui().pictureRasterisations();
    EXPECT_EQ(atRest, 1);
    // From its own size down to 60 % over half a second, a new size every frame.
    constexpr int kSteps = 30;
    for (int i = 1; i <= kSteps; ++i) {
        // The width shrinks by 4 pixels a step: 300 at rest, 240 at step 15 (scale 0.8), 180 at
        // step 30 (scale 0.6).
        const float scale = 1.0f - 0.4f * static_cast<float>(i) / kSteps;
        picture->transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
        EXPECT_TRUE(Frame()) << i;
    }
    const long long during = ui().pictureRasterisations() - atRest;
    // All 30 frames are drawn, yet at least 25 of them must make do with a texture already made at
    // another size, scaled to fit.
    EXPECT_LE(during, 5) << "of " << kSteps << " sizes";

    // Once still, one more frame makes it at its own size, and then nothing is drawn.
    EXPECT_TRUE(Frame());
    // The sharpening frame must not count as a change itself, or the window would go on drawing
    // for ever.
    EXPECT_FALSE(Frame());
    // Counts only what the frame after the tween made. None is accepted too, in case the final
    // size was already there.
    const long long sharpened = ui().pictureRasterisations() - atRest - during;
    EXPECT_LE(sharpened, 1);
    // ...the same pixels a frame drawn from scratch shows.
    // Named by the process, as another pass may run this test at the same time.
    auto shot = [&](const char* name) {
        const auto file = std::filesystem::temp_directory_path() /
                          ("frame-change-" + std::to_string(::getpid()) + "-" + name + ".png");
        // EXPECT and not ASSERT: the lambda returns a value, and ASSERT can only be used where the
        // function returns void.
        EXPECT_TRUE(frontend->SaveScreenshot(file));
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove(file);
        return bytes;
    };
    // Taken before Render below replaces the frame. The files are compared byte by byte, so a
    // single differing pixel shows.
    const std::string settled = shot("settled");
    frontend->Render();
    EXPECT_EQ(shot("fresh"), settled);
    // The fresh frame found the sharp texture in the cache and had nothing to make.
    EXPECT_EQ(ui().pictureRasterisations(), atRest + during + sharpened);
}

TEST_F(PictureWindow, PicturesOfManySizesStayWithinTheBudget) {
    // Frames drawn from scratch make every size anew: 1.4 to 2.7 MB apiece, 25 MB in all.
    const TextureCache& textures = ui().textures();
    for (int i = 0; i < 12; ++i) {
        // Squares from 600 to 820 pixels a side. At 4 bytes a pixel that is 1.44 MB for the first
        // and 2.69 MB for the last.
        picture->SetSizeDelta(glm::vec2(600.0f + 20.0f * i));
        engine->StepFixed();
        frontend->Render();
        EXPECT_LE(textures.bytes(), textures.budget()) << i;
        EXPECT_GT(textures.bytes(), 0u);
    }
    // Render takes no nearby size in place of the right one, so twelve sizes mean twelve
    // rasterisations.
    EXPECT_EQ(ui().pictureRasterisations(), 12);
    // The budget is 5.76 MB. The last two sizes, 800 and 820, take 2.56 + 2.69 = 5.25 MB, and a
    // third would exceed it; the limit of 6 leaves room to spare.
    EXPECT_LT(textures.count(), 6);
    EXPECT_EQ(textures.budget(), 4u * 4u * 450u * 800u) << "four frames' worth";
}

TEST(UiFingerprint, EveryFieldThatShowsChangesItAndNothingElseDoes) {
    UiDrawItem base;
    base.position = {10, 20};
    base.size = {30, 40};
    base.sprite = "Textures/UI/Coin";
    base.spriteFile = "Coin.svg";
    // The fingerprint of a list holding just this item.
    auto print = [](const UiDrawItem& item) {
        Fingerprint f;
        AddUi(f, {item});
        return f.value();
    };
    struct Case {
        const char* what;
        std::function<void(UiDrawItem&)> change;
        bool shows;
    };
    // Merely an address to put in the object field; the test never reads through it.
    const GameObject* other = reinterpret_cast<const GameObject*>(&base);
    const Case cases[] = {
        {"kind", [](UiDrawItem& i) { i.kind = UiDrawItem::Kind::Text; }, true},
        {"position", [](UiDrawItem& i) { i.position.x += 0.25f; }, true},
        {"size", [](UiDrawItem& i) { i.size.y -= 1.0f; }, true},
        {"colour", [](UiDrawItem& i) { i.color.g = 0.5f; }, true},
        {"fade", [](UiDrawItem& i) { i.color.a = 0.99f; }, true},
        {"picture", [](UiDrawItem& i) { i.sprite = "Textures/UI/Dot"; }, true},
        {"picture file", [](UiDrawItem& i) { i.spriteFile = "Coin.png"; }, true},
        {"aspect kept", [](UiDrawItem& i) { i.preserveAspect = true; }, true},
        {"text", [](UiDrawItem& i) { i.text = "7"; }, true},
        {"font size", [](UiDrawItem& i) { i.fontSize = 12; }, true},
        {"bold", [](UiDrawItem& i) { i.bold = true; }, true},
        {"alignment", [](UiDrawItem& i) { i.alignment = TextAlignment::Left; }, true},
        {"pressed", [](UiDrawItem& i) { i.pressed = true; }, true},
        {"clipped",
         [](UiDrawItem& i) {
             i.clip = UiRect{{0, 0}, {100, 100}};
         },
         true},
        {"who drew it", [&](UiDrawItem& i) { i.object = other; }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of base, so a difference can come only from the one
        // field it changes.
        UiDrawItem changed = base;
        c.change(changed);
        EXPECT_EQ(print(changed) != print(base), c.shows) << c.what;
    }
    // The table covers a clip appearing where there was none; this covers the edge of an existing
    // clip moving.
    UiDrawItem clipped = base;
    clipped.clip = UiRect{{0, 0}, {100, 100}};
    UiDrawItem moved = clipped;
    moved.clip->max.x = 101;
    EXPECT_NE(print(moved), print(clipped)) << "the clip moved";
    // The second copy lies exactly on the first, with every field equal, and must still count.
    Fingerprint one, two;
    AddUi(one, {base});
    AddUi(two, {base, base});
    EXPECT_NE(one.value(), two.value()) << "an item more";
}

TEST(TextureCacheBudget, TheLeastRecentlyDrawnGoFirstButNeverThisFramesOwn) {
    std::vector<GLuint> released;
    // The release callback only records the ids, so no GL context is needed. Ids count up from 1:
    // a is 1, b is 2, c is 3, d is 4.
    TextureCache cache(100, [&](GLuint id) { released.push_back(id); });
    GLuint next = 0;
    auto entry = [&](std::size_t bytes) { return TextureCache::Texture{++next, {1, 1}, bytes}; };
    cache.Insert("a", entry(40));
    cache.Insert("b", entry(40));
    cache.EndFrame();
    // Find counts as drawing. It puts a in the second frame with c and leaves b as the only entry
    // not drawn there. The three make 120 bytes against a budget of 100, so EndFrame drops b and
    // 80 remain.
    ASSERT_TRUE(cache.Find("a"));
    cache.Insert("c", entry(40));
    cache.EndFrame();
    EXPECT_EQ(cache.bytes(), 80u);
    // These lookups also mark a and c as drawn in the third frame. Together with d they come to
    // 230 bytes, but all three belong to that frame and so stay.
    EXPECT_TRUE(cache.Find("a"));
    EXPECT_FALSE(cache.Find("b")) << "drawn least recently";
    EXPECT_EQ(released, std::vector<GLuint>{2});
    EXPECT_TRUE(cache.Find("c"));
    cache.Insert("d", entry(150));
    cache.EndFrame();
    EXPECT_EQ(cache.count(), 3) << "a frame keeps what it draws, over the budget too";
    // A frame that drew nothing protects nothing. Dropping a and c still leaves 150 bytes, over
    // the budget, so d goes as well.
    cache.EndFrame();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(released.size(), 4u);
}

TEST(TextureCacheNearest, FindsTheClosestMadeSizeOfThePictureWithinTheRatio) {
    TextureCache cache(1 << 20, [](GLuint) {});
    auto made = [](GLuint id) { return TextureCache::Texture{id, {1, 1}, 4}; };
    cache.Insert("p/100", made(1), "p", {100, 100});
    cache.Insert("p/140", made(2), "p", {140, 140});
    cache.Insert("q/120", made(3), "q", {120, 120});
    // A picture that could not be made, with id 0. At 118 it is the closest to 115, yet must be
    // passed over for the 100.
    cache.Insert("p/failed", TextureCache::Texture{}, "p", {118, 118});
    struct Case {
        glm::ivec2 size;
        GLuint expected;  // 0: none
    };
    // The ratio holds both up and down, and for each side. 115 is 1.15 times 100 but 1.22 away
    // from 140; 125 is nearer to 140 (1.12), and q's 120 does not count. 170 is 1.21 times 140,
    // 180 already 1.29, and 100 is 1.27 times 79. 100 x 140 is off by 1.4 on one side from either
    // square.
    const Case cases[] = {{{100, 100}, 1}, {{115, 115}, 1}, {{125, 125}, 2}, {{170, 170}, 2},
                          {{180, 180}, 0}, {{79, 79}, 0},   {{100, 140}, 0}};
    for (const Case& c : cases) {
        const TextureCache::Texture* near = cache.Nearest("p", c.size, 1.25f);
        EXPECT_EQ(near ? near->id : 0u, c.expected) << c.size.x << "x" << c.size.y;
    }
}

}  // namespace
}  // namespace engine
