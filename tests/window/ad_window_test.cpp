// The mediation's adverts in a real window over the game, read back from screenshots: a
// full-screen advert covers everything and takes every click, its close button closes it, the
// banner is a strip along the bottom. Needs a display (xvfb-run); without one these tests skip.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/window_frontend.h"
#include "png_picture.h"
#include "window/game_window.h"

namespace engine {
namespace {

bool Near(const std::array<int, 4>& pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) + std::abs(pixel[1] - g) + std::abs(pixel[2] - b) <= 9;
}

// The main screen of the game in a window of the parameter's size, with its mediation started
// and its adverts loaded, as the publisher layer leaves it.
class AdWindow : public ::testing::TestWithParam<WindowSize> {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        std::string pattern = (std::filesystem::temp_directory_path() / "ads-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        shots_ = pattern;
        game = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        std::string why;
        frontend = OpenMainScene(*game, GetParam(), why);
        ASSERT_TRUE(frontend) << why;
        ads().Subscribe([this](const AdEvent& e) { heard.push_back(e.kind); });
        ads().Init("key");
        ads().LoadInterstitial();
        ads().LoadBanner();
        Frames(200);  // everything loaded, the banner shown
    }
    void TearDown() override {
        frontend.reset();
        game.reset();
        std::error_code ignored;
        if (!std::getenv("KEEP_AD_SHOTS"))
            std::filesystem::remove_all(shots_, ignored);
    }
    AdMediationStandIn& ads() { return game->adMediation(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            frontend->PumpEvents();
            game->StepFixed();
        }
    }
    Picture Shot(const std::string& name) {
        frontend->Render();
        const auto file = shots_ / (name + ".png");
        EXPECT_TRUE(frontend->SaveScreenshot(file));
        frontend->Present();
        return LoadPng(file);
    }
    // A left click at a screen pixel (origin bottom-left), pressed and released over frames.
    void Click(glm::vec2 at) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = GetParam().height - static_cast<int>(at.y);
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            Frames(1);
        }
        Frames(2);
    }
    bool Heard(AdEventKind kind) const {
        return std::find(heard.begin(), heard.end(), kind) != heard.end();
    }
    glm::ivec2 size() const { return {GetParam().width, GetParam().height}; }

    LogCapture log;
    std::unique_ptr<Engine> game;
    std::unique_ptr<WindowFrontend> frontend;
    std::vector<AdEventKind> heard;
    std::filesystem::path shots_;
};

TEST_P(AdWindow, TheBannerIsAStripAlongTheBottomThatTheGameKeepsClearOf) {
    ASSERT_TRUE(ads().bannerShown());
    const int strip = game->bannerInset();
    ASSERT_GT(strip, 0);
    const Picture shot = Shot("banner");
    ASSERT_EQ(shot.width, GetParam().width);
    // The strip's plain light grey at its right end, its border on top, and the game above.
    EXPECT_TRUE(Near(shot.At(shot.width - 3, strip / 3), 245, 245, 247));
    EXPECT_TRUE(Near(shot.At(shot.width - 3, strip - 1), 199, 201, 209));
    EXPECT_FALSE(Near(shot.At(shot.width - 3, strip + 2), 245, 245, 247));
}

TEST_P(AdWindow, AFullScreenAdvertCoversAllTakesEveryClickAndItsCloseButtonClosesIt) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        SCOPED_TRACE(format == AdFormat::Interstitial ? "interstitial" : "rewarded video");
        heard.clear();
        if (format == AdFormat::Interstitial)
            ads().ShowInterstitial();
        else
            ads().ShowRewardedVideo();
        Frames(60);
        ASSERT_TRUE(ads().screen());
        const Picture shot = Shot(format == AdFormat::Interstitial ? "interstitial" : "rewarded");
        // The backdrop shows in every corner and along every edge: banner and game are gone.
        const int w = shot.width, h = shot.height;
        for (glm::ivec2 at : {glm::ivec2(1, 12), glm::ivec2(w - 2, 12), glm::ivec2(1, h - 2),
                              glm::ivec2(w / 2, h - 4), glm::ivec2(w / 2, 12), glm::ivec2(1, h / 2),
                              glm::ivec2(w - 2, h / 2)})
            EXPECT_TRUE(Near(shot.At(at.x, at.y), 23, 26, 36)) << at.x << "," << at.y;

        // A click on the settings button, under the advert, reaches nothing.
        GameObject* settings = game->scene().Find("UI/MainUI/SettingsButton");
        ASSERT_NE(settings, nullptr);
        Click(ComputeUiLayout(*settings).screenRect().center());
        GameObject* panel = game->scene().Find("UI/SettingsUI");
        EXPECT_TRUE(!panel || !panel->activeInHierarchy()) << "the settings opened";
        ASSERT_TRUE(ads().screen()) << "a click off the close button leaves the advert";

        Click(AdCloseButtonRect(size()).center());
        EXPECT_FALSE(ads().screen());
        EXPECT_TRUE(Heard(format == AdFormat::Interstitial ? AdEventKind::InterstitialClosed
                                                           : AdEventKind::RewardedVideoClosed));
        EXPECT_FALSE(Heard(AdEventKind::RewardedVideoRewarded)) << "closed before its end";
        const Picture after = Shot("after");
        EXPECT_FALSE(Near(after.At(w / 2, h - 4), 23, 26, 36)) << "the game shows again";
        Frames(200);  // the next ones load
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdWindow, kPlayerSizes, SizeName);

}  // namespace
}  // namespace engine
