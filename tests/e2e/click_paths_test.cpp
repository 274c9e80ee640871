// Every button of every screen and panel answers `click PATH`, at the paths the README lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "app/qa/object_path.h"
#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/ui/selectable.h"
#include "game/game_bootstrap.h"

namespace {

// Boots the game in process on an in-memory store, runs scenario text through the parser and
// player, and compares the buttons a press can reach with a table kept by hand. The table gives
// the lines that open a screen and the paths of its buttons; the tests that walk it go through one
// helper that builds a new engine per call, so no case inherits another's state. The last test
// needs no game: it builds a small object tree and checks how paths with slashes, indexes and
// shared names resolve.
const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path() / "scenarios";

// Bytes come back unchanged; a file that cannot be opened gives an empty string rather than an
// error.
std::string ReadScenario(const std::string& name) {
    std::ifstream in(kScenarios / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A finger's swipe across the shop's pages, in the pixels of the headless 1080x1920 screen.
std::string Swipe(float fromX, float toX) {
    std::string lines = "touch began " + std::to_string(fromX) + " 1000\n";
    // Twenty equal steps at a fixed height: from 900 to 180 each one moves 36 pixels left, so the
    // first line says 864 and the last 180.
    for (int i = 1; i <= 20; ++i)
        lines += "touch moved " + std::to_string(fromX + (toX - fromX) * i / 20.0f) + " 1000\n";
    // The finger lifts where the last move left it, and the wait lets the game run on before a
    // following line, such as a second swipe.
    return lines + "touch ended " + std::to_string(toX) + " 1000\nwait 1\n";
}

const std::string kShop = "PanelLayer1/Skin/SkinPanel/Panel/";
const std::string kDebug = "PanelLayer1/DebugPanel/Panel/";

// The three fixed buttons sit outside the scroll view, so they are expected on every page.
// ShopPage(1, 6) adds SkinPage[1]/Grid/SkinItem[0] to SkinItem[5], nine paths in all.
std::vector<std::string> ShopPage(int page, int cells) {
    std::vector<std::string> paths = {kShop + "UnlockRandomButton", kShop + "FreeDiamondButton",
                                      kShop + "CloseButton"};
    for (int cell = 0; cell < cells; ++cell)
        paths.push_back(kShop + "ScrollView/Content/SkinPage[" + std::to_string(page) +
                        "]/Grid/SkinItem[" + std::to_string(cell) + "]");
    return paths;
}

// Each screen a tester can open from a fresh install, and every button a finger can press there.
struct OpenScreen {
    const char* name;
    std::string reach;  // scenario lines that open it, from the main screen of level 1
    // Compared as a set, so the order is free, but a pressable button left out fails the test just
    // as a listed one that cannot be pressed does.
    std::vector<std::string> buttons;
    std::string scene = "Main";
    bool debug = false;  // spindle --debug
};

const std::vector<OpenScreen>& Screens() {
    static const std::string openShop = "click UI/MainUI/SkinsButton\nframes 1\n";
    // Built on the first call, when the path prefixes above already exist, and shared by the
    // tests. The settings and debug panel rows use the same click and differ by the debug flag;
    // with it on, only the panel's own buttons are expected to be pressable.
    static const std::vector<OpenScreen> screens = {
        {"main",
         "",
         {"UI/MainUI/SettingsButton", "UI/MainUI/SkinsButton", "UI/MainUI/SkipLevelButton"}},
        {"settings",
         "click UI/MainUI/SettingsButton\n",
         {"UI/SettingsUI/Dim", "UI/SettingsUI/Panel/AudioButton",
          "UI/SettingsUI/Panel/TapticButton", "UI/SettingsUI/Panel/SymbolsButton",
          "UI/SettingsUI/Panel/CloseButton"}},
        {"playing",
         "drag 0 2\nwait 1\n",
         {"UI/PlayingUI/UndoButton", "UI/PlayingUI/HintButton", "UI/PlayingUI/RefreshButton"}},
        {"result",
         ReadScenario("first_level.txt") + "wait 1.5\n",
         {"UI/LevelPassedUI/NextLevel/NextLevelButton", "UI/LevelPassedUI/ReplayButton"}},
        {"shop, Common page", openShop, ShopPage(0, 5)},
        {"shop, Rare page", openShop + Swipe(900, 180), ShopPage(1, 6)},
        {"shop, Legendary page", openShop + Swipe(900, 180) + Swipe(900, 180), ShopPage(2, 5)},
        {"skin viewer", "", {"UI/Prev", "UI/Next"}, "SkinTest"},
        {"debug panel",
         "click UI/MainUI/SettingsButton\n",
         {kDebug + "CloseButton", kDebug + "ChangeLevelButton", kDebug + "PrevLevelButton",
          kDebug + "NextLevelButton", kDebug + "UnlockSkinButton", kDebug + "ClearDataButton"},
         "Main",
         true},
    };
    return screens;
}

class ClickPaths : public ::testing::Test {
  protected:
    // The scene on a fresh store (level 1 in the main one), then the scenario; "" when every
    // line ran.
    std::string Play(const std::string& text, const std::string& scene = "Main",
                     bool debug = false) {
        // An empty store on every call keeps levels and diamonds earned in one case out of the
        // next.
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory(), 7u);
        if (!LoadNamedScene(*game_, scene))
            return "no scene " + scene;
        if (debug)
            TurnOnDebugMode(*game_);
        // One step runs on the loaded scene before the first scenario line acts on it.
        game_->StepFixed();
        auto parsed = qa::ParseScenario(text, "reach");
        // Parse errors and failed lines both come back as text, so callers compare with "" and a
        // failure prints its reason.
        return parsed.scenario ? qa::RunScenario(*game_, *parsed.scenario) : parsed.error;
    }

    // Declared before the engine, so it is destroyed after it: members go in reverse order.
    engine::LogCapture log_;
    // Kept after Play returns, so a test can look into the scene the scenario left behind.
    std::unique_ptr<engine::Engine> game_;
};

TEST_F(ClickPaths, TheButtonsAFingerCanPressOnEachScreenAreTheListedOnes) {
    for (const OpenScreen& screen : Screens()) {
        // Fatal, because the buttons of a screen that did not open would say nothing about the
        // table.
        ASSERT_EQ(Play(screen.reach, screen.scene, screen.debug), "") << screen.name;
        std::set<std::string> pressable;
        for (engine::Button* button : game_->scene().FindObjectsOfType<engine::Button>()) {
            if (!qa::PressPoint(*game_, button->gameObject()))
                continue;
            std::string path = qa::ObjectPath(button->gameObject());
            // The path must lead back to this very object. Two buttons sharing one path would
            // merge in the set below, but one of them fails here.
            EXPECT_EQ(qa::FindObject(game_->scene(), path), &button->gameObject())
                << screen.name << ": " << path << " leads elsewhere";
            pressable.insert(path);
        }
        EXPECT_EQ(pressable, std::set<std::string>(screen.buttons.begin(), screen.buttons.end()))
            << screen.name;
    }
}

TEST_F(ClickPaths, EveryListedButtonAnswersClick) {
    for (const OpenScreen& screen : Screens())
        for (const std::string& path : screen.buttons)
            EXPECT_EQ(Play(screen.reach + "click " + path + "\n", screen.scene, screen.debug), "")
                << screen.name << ": " << path;
}

TEST_F(ClickPaths, TheShopsButtonsDoWhatTheyShow) {
    // Close: the panel goes and the main screen takes clicks again.
    EXPECT_EQ(Play("click UI/MainUI/SkinsButton\nframes 1\nclick " + kShop +
                   "CloseButton\nframes 1\nclick UI/MainUI/SettingsButton\n"),
              "");
    // Closing must remove the panel from the scene, not just hide it.
    EXPECT_EQ(qa::FindObject(game_->scene(), "PanelLayer1/Skin/SkinPanel"), nullptr);
    // Random unlock on a fresh balance of 10 diamonds: refused with the rising message.
    EXPECT_EQ(
        Play("click UI/MainUI/SkinsButton\nframes 1\nclick " + kShop + "UnlockRandomButton\n"), "");
    EXPECT_NE(qa::FindObject(game_->scene(), kShop + "UnlockRandomButton/RiseText"), nullptr);
}

TEST(ObjectPaths, NamesWithSlashesAndSharedNamesAreMatchedAlongTheWay) {
    engine::Engine engine{engine::EngineOptions{}};
    engine::Scene& scene = engine.scene();
    engine::GameObject* layer = scene.CreateGameObject("Layer");
    // The slash is part of this name, so "Layer/Skin/Panel" fits both this object and the Panel
    // inside Skin. This one is created first and wins; "Skin[0]" rules it out and reaches the
    // other.
    engine::GameObject* panel = scene.CreateGameObject("Skin/Panel", &layer->transform());
    engine::GameObject* skin = scene.CreateGameObject("Skin", &layer->transform());
    engine::GameObject* inSkin = scene.CreateGameObject("Panel", &skin->transform());
    engine::GameObject* close = scene.CreateGameObject("Close", &panel->transform());
    engine::GameObject* first = scene.CreateGameObject("Cell", &panel->transform());
    engine::GameObject* second = scene.CreateGameObject("Cell", &panel->transform());
    engine::GameObject* inSecond = scene.CreateGameObject("Icon", &second->transform());
    const struct {
        const char* path;
        engine::GameObject* object;
    } cases[] = {
        {"Layer", layer},
        {"Layer/Skin/Panel", panel},  // the first sibling that matches whole wins
        {"Layer/Skin/Panel/Close", close},
        {"Layer/Skin[0]/Panel", inSkin},
        {"Layer/Skin/Panel/Cell", first},
        {"Layer/Skin/Panel/Cell[0]", first},
        {"Layer/Skin/Panel/Cell[1]", second},
        {"Layer/Skin/Panel/Cell/Icon", inSecond},  // the first Cell has none: the next is tried
        {"Layer/Skin/Panel/Cell[2]", nullptr},
        {"Layer/Skin/Panel/Close/", nullptr},
        {"Layer//Skin", nullptr},
        {"Layer/Ski", nullptr},
        {"", nullptr},
    };
    // A null object in the table means the path must find nothing: an index past the last match,
    // an empty segment, a partial name or an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(qa::FindObject(scene, c.path), c.object) << c.path;
    // The index appears where siblings share a name; Close has no namesake and gets none.
    EXPECT_EQ(qa::ObjectPath(*second), "Layer/Skin/Panel/Cell[1]");
    EXPECT_EQ(qa::ObjectPath(*close), "Layer/Skin/Panel/Close");
    scene.Destroy(close);
    // No step runs after Destroy, so the lookup has to skip the object at once.
    EXPECT_EQ(qa::FindObject(scene, "Layer/Skin/Panel/Close"), nullptr) << "being destroyed";
}

}  // namespace
