// A window resized at any moment of a level shows what a start at its new size shows with the
// rings where they are: the board framed alike, the same buttons in the same places. Each moment
// is played in a window that is then resized, and again in windows opened at each new size.
// Needs a display (xvfb-run); without one these tests skip.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "app/qa/object_path.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/game_bootstrap.h"
#include "png_picture.h"
#include "ring_colours.h"
#include "support/publisher_start_up.h"
#include "window/game_window.h"

namespace engine {
namespace {

// Level 2 of the shipped sheet, [[1,2,3],[2,2,3],[3,1,1],[0,0,0]]: four holders in a row, and
// these moves solve it.
constexpr int kLevel = 2;
constexpr int kSolution[][2] = {{0, 3}, {1, 3}, {0, 1}, {2, 0}, {2, 0}, {2, 3}};

// What the comparison looks at in a frame.
struct Look {
    std::optional<UiRect> rings;  // the pixels in the level's ring colours, outside the UI
    std::map<std::string, UiRect> buttons;
};

std::string Show(const std::optional<UiRect>& r) {
    if (!r)
        return "none";
    return "(" + std::to_string(int(r->min.x)) + ", " + std::to_string(int(r->min.y)) + ")-(" +
           std::to_string(int(r->max.x)) + ", " + std::to_string(int(r->max.y)) + ")";
}

class ResizedWindow;

// A moment of play: how to get there, and how the player leaves it (nothing when there is
// nothing to close).
struct Moment {
    const char* name;
    std::function<void(ResizedWindow&)> reach;
    std::function<void(ResizedWindow&)> leave;
};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
    return out << m.name;
}

class ResizedWindow : public ::testing::TestWithParam<Moment> {
  public:
    Engine& game() { return *game_; }
    qa::Finger finger() { return qa::Finger(*game_); }
    void Click(const char* path) {
        GameObject* object = qa::FindObject(game_->scene(), path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(game_->ui().ClickObject(*object)) << path;
        game_->StepFixed();
    }
    void Move(int from, int to) {
        ASSERT_TRUE(finger().DragHolders(from, to)) << from << " to " << to;
        qa::WaitForAnimations(*game_);
    }

  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        // One connection to the display for all the windows of the test: a window opened after
        // SDL let go of the display may keep the driver's buffer at its first size for good.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        holdsVideo_ = true;
        std::string pattern = (std::filesystem::temp_directory_path() / "resize-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        colours_ = LevelColours(kLevel);
        ASSERT_EQ(colours_.size(), 3u);
    }
    void TearDown() override {
        Close();
        if (holdsVideo_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_WasInit(0) == 0)
                SDL_Quit();
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    // A fresh start of level 2 in a window of that size, the same seed every time.
    void Start(WindowSize size) {
        Close();
        auto prefs = PreferenceStore::OpenInMemory();
        prefs->SetInt("Level", kLevel);
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, std::move(prefs), 7u);
        std::string why;
        frontend_ = OpenMainScene(*game_, size, why);
        ASSERT_TRUE(frontend_) << why;
        frontend_->PumpEvents();
        game_->RunFrames(3);
        // The window shows its first frame; its own buffer follows its size from then on.
        frontend_->Render();
        frontend_->Present();
    }
    void Close() {
        frontend_.reset();
        game_.reset();
        ForgetPublisherStartUp();
    }

    // The window takes the new size; the game hears of it at its next frame, as it would from a
    // player dragging the window's corner or turning the phone.
    void Resize(WindowSize size) {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), size.width, size.height);
        const glm::ivec2 wanted(size.width, size.height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (frontend_->window().drawableSize() != wanted) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the window never became " << size << ": it is "
                << frontend_->window().drawableSize().x << "x"
                << frontend_->window().drawableSize().y;
            frontend_->window().WaitForEvent(0.05);
            frontend_->PumpEvents();
        }
        // The driver gives the window's own buffer its new size when it next looks, at a swap;
        // a frame drawn before that is cut at the old size. Frames are shown until one reaches
        // the far corner.
        for (;;) {
            frontend_->Render();
            const bool whole = ReachesTheCorner();
            frontend_->Present();
            if (whole)
                break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the window's buffer never took the size " << size;
            frontend_->window().WaitForEvent(0.02);
            frontend_->PumpEvents();
        }
    }
    // Whether the frame just drawn has a pixel in the window's top-right corner: the driver
    // leaves a pixel read outside its buffer as it was.
    bool ReachesTheCorner() {
        const glm::ivec2 size = frontend_->window().drawableSize();
        const std::array<GLubyte, 4> unread{1, 2, 3, 4};
        std::array<GLubyte, 4> pixel = unread;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(size.x - 1, size.y - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel != unread;
    }

    Look LookNow(const std::string& name) {
        // Whatever lays out on the frame after a change has had it.
        game_->RunFrames(2);
        frontend_->Render();
        const auto file = folder_ / (name + std::to_string(shots_++) + ".png");
        EXPECT_TRUE(frontend_->SaveScreenshot(file)) << name;
        frontend_->Present();
        const Picture shot = LoadPng(file);
        const glm::vec2 screen(game_->screen().width, game_->screen().height);
        EXPECT_EQ(shot.width, game_->screen().width) << name;

        // The UI's own pictures and texts are left out (a blue button is no ring), save the
        // backdrops that dim the whole screen; so is the banner's strip.
        std::vector<UiRect> masks;
        for (const UiDrawItem& item : BuildUiDrawList(game_->scene()))
            if (item.size.x * item.size.y < 0.5f * screen.x * screen.y)
                masks.push_back({item.position, item.position + item.size});
        masks.push_back({glm::vec2(0.0f), glm::vec2(screen.x, game_->bannerInset())});
        Look look;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const auto p = shot.At(x, y);
                const glm::vec2 centre(x + 0.5f, y + 0.5f);
                bool ring = false;
                for (const Color& colour : colours_)
                    ring = ring || ShowsColour(colour, p[0], p[1], p[2]);
                if (!ring || std::any_of(masks.begin(), masks.end(),
                                         [&](const UiRect& m) { return m.Contains(centre); }))
                    continue;
                if (!look.rings)
                    look.rings = UiRect{centre, centre};
                look.rings->min = glm::min(look.rings->min, centre);
                look.rings->max = glm::max(look.rings->max, centre);
            }
        for (const Selectable* s : game_->scene().FindObjectsOfType<Selectable>()) {
            look.buttons[qa::ObjectPath(s->gameObject())] =
                ComputeUiLayout(s->gameObject()).screenRect();
        }
        return look;
    }

    // The rings' extent within 1 % of the width (the finger's ground point under a held ring
    // differs a little with the camera's height), every button within a pixel.
    void ExpectSame(const Look& resized, const Look& fresh, const std::string& what) {
        SCOPED_TRACE(what);
        const float width = static_cast<float>(game_->screen().width);
        ASSERT_EQ(resized.rings.has_value(), fresh.rings.has_value())
            << Show(resized.rings) << " after the resize, " << Show(fresh.rings) << " from a start";
        if (fresh.rings) {
            const float apart = std::max(glm::length(resized.rings->min - fresh.rings->min),
                                         glm::length(resized.rings->max - fresh.rings->max));
            EXPECT_LE(apart, 0.01f * width)
                << "the rings at " << Show(resized.rings) << " after the resize, at "
                << Show(fresh.rings) << " from a start";
        }
        for (const auto& [path, rect] : fresh.buttons) {
            auto it = resized.buttons.find(path);
            if (it == resized.buttons.end()) {
                ADD_FAILURE() << path << " shows from a start, not after the resize";
                continue;
            }
            EXPECT_LE(std::max(glm::length(it->second.min - rect.min),
                               glm::length(it->second.max - rect.max)),
                      1.0f)
                << path << " at " << Show(it->second) << " after the resize, at " << Show(rect)
                << " from a start";
        }
        for (const auto& [path, rect] : resized.buttons)
            EXPECT_TRUE(fresh.buttons.count(path))
                << path << " shows after the resize, not from a start";
    }

    std::unique_ptr<Engine> game_;
    std::unique_ptr<WindowFrontend> frontend_;
    std::filesystem::path folder_;
    std::vector<Color> colours_;
    int shots_ = 0;
    bool holdsVideo_ = false;
};

constexpr WindowSize kStart{450, 800};

// Each resize goes from the default window through the sizes given, looking at each.
const std::vector<std::vector<WindowSize>> kResizes = {
    {{1080, 2340}}, {{800, 600}}, {{1920, 1080}, kStart}};

TEST_P(ResizedWindow, ShowsWhatAStartAtTheNewSizeShows) {
    const Moment& moment = GetParam();
    // What a start at each size shows at that moment, and once the player has left it.
    std::map<int, std::pair<Look, Look>> fresh;
    auto key = [](WindowSize s) { return s.width * 100000 + s.height; };
    for (const auto& path : kResizes)
        for (WindowSize size : path) {
            if (fresh.count(key(size)))
                continue;
            ASSERT_NO_FATAL_FAILURE(Start(size));
            ASSERT_NO_FATAL_FAILURE(moment.reach(*this));
            std::pair<Look, Look> looks;
            looks.first = LookNow("fresh");
            if (moment.leave) {
                ASSERT_NO_FATAL_FAILURE(moment.leave(*this));
                looks.second = LookNow("fresh-left");
            }
            fresh[key(size)] = looks;
        }
    for (const auto& path : kResizes) {
        ASSERT_NO_FATAL_FAILURE(Start(kStart));
        ASSERT_NO_FATAL_FAILURE(moment.reach(*this));
        std::string trail = "450x800";
        for (WindowSize size : path) {
            trail += " to " + std::to_string(size.width) + "x" + std::to_string(size.height);
            ASSERT_NO_FATAL_FAILURE(Resize(size));
            ExpectSame(LookNow("resized"), fresh[key(size)].first, trail);
        }
        if (moment.leave) {
            ASSERT_NO_FATAL_FAILURE(moment.leave(*this));
            ExpectSame(LookNow("resized-left"), fresh[key(path.back())].second,
                       trail + ", then left");
        }
    }
}

const Moment kMoments[] = {
    {"BeforeAnyMove", [](ResizedWindow&) {}, nullptr},
    {"AfterTwoMoves",
     [](ResizedWindow& t) {
         t.Move(0, 3);
         t.Move(1, 3);
     },
     nullptr},
    {"WithARingLifted",
     [](ResizedWindow& t) {
         t.Move(0, 3);
         ASSERT_TRUE(t.finger().TapHolder(1));
         t.game().RunSeconds(0.5f);
     },
     // The lifted ring is put down on the holder it would go to.
     [](ResizedWindow& t) {
         ASSERT_TRUE(t.finger().TapHolder(3));
         qa::WaitForAnimations(t.game());
     }},
    {"WithARingDragged",
     [](ResizedWindow& t) {
         const glm::vec2 from = *qa::HolderScreenPoint(t.game(), *qa::BoardHolder(0));
         const glm::vec2 to = *qa::HolderScreenPoint(t.game(), *qa::BoardHolder(3));
         t.game().input().Press(from);
         t.game().StepFixed();
         for (int i = 1; i <= 30; ++i) {
             t.game().input().MoveTo(from + (to - from) * (0.6f * static_cast<float>(i) / 30.0f));
             t.game().StepFixed();
         }
     },
     nullptr},
    {"WithARingGliding",
     [](ResizedWindow& t) {
         ASSERT_TRUE(t.finger().DragHolders(0, 3));
         t.game().RunFrames(10);
     },
     nullptr},
    {"DuringTheRewardSequence",
     [](ResizedWindow& t) {
         for (const auto& move : kSolution)
             t.Move(move[0], move[1]);
         t.game().RunSeconds(2.5f);  // the result screen, then its next-level button
         t.Click("UI/LevelPassedUI/NextLevel/NextLevelButton");
         t.game().RunFrames(20);  // the coins on their way
     },
     // The sequence ends on the next level's board.
     [](ResizedWindow& t) { t.game().RunSeconds(4.0f); }},
    {"WithTheSettingsOpen", [](ResizedWindow& t) { t.Click("UI/MainUI/SettingsButton"); },
     [](ResizedWindow& t) { t.Click("UI/SettingsUI/Panel/CloseButton"); }},
    {"WithTheShopOpen",
     [](ResizedWindow& t) {
         t.Click("UI/MainUI/SkinsButton");
         t.game().RunSeconds(0.5f);
     },
     [](ResizedWindow& t) {
         t.Click("PanelLayer1/Skin/SkinPanel/Panel/CloseButton");
         t.game().RunSeconds(0.5f);
     }},
    {"WithTheDebugPanelOpen",
     [](ResizedWindow& t) {
         TurnOnDebugMode(t.game());
         t.Click("UI/MainUI/SettingsButton");
     },
     [](ResizedWindow& t) { t.Click("PanelLayer1/DebugPanel/Panel/CloseButton"); }},
    {"WithAnAdvertOnScreen",
     [](ResizedWindow& t) {
         t.game().RunSeconds(3.0f);  // the rewarded video has loaded
         t.Click("UI/MainUI/SkipLevelButton");
         t.game().RunFrames(3);
         ASSERT_TRUE(t.game().adMediation().screen().has_value()) << "no advert shows";
     },
     // Closed early, it rewards nothing: the board stays.
     [](ResizedWindow& t) {
         t.game().adMediation().Close();
         t.game().RunFrames(3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Moments, ResizedWindow, ::testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
