// The testers' debug panel on the real main scene: reached through the settings button in debug
// mode only, and each of its controls pressed and typed into as a tester would.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "audio/audio_manager.h"
#include "core/constants.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/object/scene.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/game_bootstrap.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "support/game_fixture.h"
#include "ui/debug_manager.h"
#include "ui/ui_manager.h"
#include "ui/whole_number.h"

namespace {

// Blanks are allowed only around the number, one sign may come directly before the digits, and
// leading zeros are harmless. A value outside the range gives no result and is not clamped:
// 2147483647 parses, and 2147483648, one more, does not.
TEST(ParseWholeNumber, TakesASignedWholeNumberOf32BitsWithBlanksAround) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"\t12\n", 12},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"junk", std::nullopt},
        {"7a", std::nullopt},
        {"1.5", std::nullopt},
        {"7 7", std::nullopt},
        {"+-7", std::nullopt},
        {"--7", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// The panel object is what gets shown and hidden; its controls sit one level further down, under a
// child named Panel.
constexpr const char* kPanel = "PanelLayer1/DebugPanel";
constexpr const char* kLevelInput = "PanelLayer1/DebugPanel/Panel/LevelInput";
constexpr const char* kDiamondInput = "PanelLayer1/DebugPanel/Panel/AddDiamondInput";

// The main scene on a store holding `level` and `diamonds`, with the debug switch on unless told
// otherwise, one frame in.
class DebugModeGame : public GameFixture {
  protected:
    // Each call boots a game on a new in-memory store, so tests that loop over cases call it once
    // per row and carry nothing over from the row before.
    void Start(int level = 4, int diamonds = 100, bool debug = true) {
        auto store = engine::PreferenceStore::OpenInMemory();
        // The values are written before Boot, because the store is moved into the game there and
        // start-up should already find them.
        store->SetInt("Level", level);
        store->SetInt("Diamond_Amount", diamonds);
        Boot(ShippedDataRoot(), std::move(store));
        if (debug)
            TurnOnDebugMode(engine());
        engine().StepFixed();
    }
    bool Click(const std::string& path) { return engine().ui().ClickObject(path); }
    // This is also false when no object has that path, so an EXPECT_FALSE on it does not prove
    // that the object exists. An object whose parent is hidden counts as not shown.
    bool Shown(const std::string& path) {
        engine::GameObject* o = engine().scene().Find(path);
        return o && o->activeInHierarchy();
    }
    bool OpenPanel() { return Click("UI/MainUI/SettingsButton") && Shown(kPanel); }
    // The path must lead to an existing object with an InputField, since neither lookup is tested
    // before it is dereferenced.
    engine::InputField& Field(const char* path) {
        return *engine().scene().Find(path)->GetComponent<engine::InputField>();
    }
    // As a player: press the field, delete what it holds, type, press return.
    void Type(const char* path, const std::string& text) {
        engine::InputField& field = Field(path);
        ASSERT_TRUE(engine().ui().ClickObject(field.gameObject()));
        // Backspace, TypeText and Submit go to the UI system and not to a particular field, so
        // they reach the right one only while it has the focus.
        ASSERT_TRUE(field.isFocused());
        // A field may already hold text: the level input opens with the stored level, and a 7
        // typed there without clearing would not stand alone.
        while (!field.text().empty())
            engine().ui().Backspace();
        engine().ui().TypeText(text);
        // For the diamond input this step is what makes the grant. The level input also needs its
        // button, which ChangeLevel presses.
        engine().ui().Submit();
    }
    void ChangeLevel(const std::string& text) {
        Type(kLevelInput, text);
        ASSERT_TRUE(Click("PanelLayer1/DebugPanel/Panel/ChangeLevelButton"));
    }
    // Tests keep this pointer and compare it later to tell whether the level was rebuilt.
    Level* Board() { return LevelManager::Instance()->CurrentLevelModel(); }
    GameManager& game() { return *GameManager::Instance(); }
    std::string CoinLabel() { return UIManager::Instance()->coinText->text(); }
};

TEST_F(DebugModeGame, WithDebugModeOffTheSettingsButtonOpensOnlyTheSettings) {
    Start(4, 100, false);
    ASSERT_TRUE(Click("UI/MainUI/SettingsButton"));
    EXPECT_TRUE(Shown("UI/SettingsUI"));
    EXPECT_FALSE(Shown(kPanel));
}

TEST_F(DebugModeGame, InDebugModeTheSettingsButtonOpensThePanelShowingTheStoredLevel) {
    Start(4);
    EXPECT_FALSE(Shown(kPanel)) << "hidden until asked for";
    ASSERT_TRUE(OpenPanel());
    EXPECT_FALSE(Shown("UI/SettingsUI"));
    EXPECT_EQ(Field(kLevelInput).text(), "4");
    // The backdrop takes the finger: the game does not start under the panel. (Just above the
    // banner's strip, which the backdrop leaves to the banner.)
    engine().input().Press({5.0f, static_cast<float>(engine().bannerInset()) + 5.0f});
    // A frame runs after the press and another after the release, so the game gets to see each of
    // them as a separate event.
    engine().StepFixed();
    engine().input().Release();
    engine().StepFixed();
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    ASSERT_TRUE(Click("PanelLayer1/DebugPanel/Panel/CloseButton"));
    EXPECT_FALSE(Shown(kPanel));
}

// Numbers below 1 become 1, and 2147483647 is lowered by one so that adding 1 for the next level
// cannot overflow. Text that is not a 32-bit number leaves the stored level, the board and the
// running game as they were.
TEST_F(DebugModeGame, DuringPlayTheLevelInputStoresALevelOfAtLeastOneAndRestartsOnIt) {
    const struct {
        const char* typed;
        int level;  // stored and on the board afterwards
        bool restarted;
    } cases[] = {
        {"0", 1, true},
        {"-3", 1, true},
        {"7", 7, true},
        {" 7 ", 7, true},
        {"+12", 12, true},
        {"2000000", 2000000, true},
        {"2147483647", 2147483646, true},  // one below the limit, so the next level fits
        {"", 4, false},
        {"junk", 4, false},
        {"2147483648", 4, false},
        {"-2147483649", 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        Start(4);
        ASSERT_TRUE(OpenPanel());
        game().StartGame();  // a restart goes back to the main screen; a refusal stays in play
        const Level* before = Board();
        // The log is emptied after start-up, so that only messages from the level change are
        // examined below.
        log_.Clear();
        ChangeLevel(c.typed);
        EXPECT_EQ(DataManager::Level(), c.level);
        EXPECT_EQ(GameManager::currentLevel, c.level);
        EXPECT_EQ(Board() != before, c.restarted);
        EXPECT_EQ(game().GetStatus(), c.restarted ? GameStatus::Idle : GameStatus::Playing);
        EXPECT_EQ(Shown("UI/MainUI"), c.restarted);
        // Empty text is refused like the other unusable input, but without a message, hence the
        // extra condition.
        EXPECT_EQ(log_.Contains("is not a whole number"),
                  !c.restarted && std::string(c.typed) != "");
        // The game left for another level counts as not completed.
        std::string lastProgression;
        // Each match overwrites the one before, leaving the latest progression event. The rfind
        // call with position 0 tests for a prefix.
        for (const auto& e : engine().events().Events())
            if (e.kind.rfind("progression:", 0) == 0)
                lastProgression = e.kind + " " + e.name;
        // The event must name level 4, the one being left, and not the level that was typed in.
        const bool failed = lastProgression == "progression:fail Game:level_004";
        EXPECT_EQ(failed, c.restarted);
    }
}

// At both ends the button leaves the level number unchanged: 1 stays 1 going back, and 2147483646
// stays put going forward. The board is still rebuilt in those cases.
TEST_F(DebugModeGame, PreviousAndNextStepTheStoredLevelWithinItsBounds) {
    const struct {
        int from;
        const char* button;
        int to;
    } cases[] = {
        {1, "PrevLevelButton", 1},
        {5, "PrevLevelButton", 4},
        {5, "NextLevelButton", 6},
        {1, "NextLevelButton", 2},
        {2147483646, "NextLevelButton", 2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        Start(c.from);
        ASSERT_TRUE(OpenPanel());
        const Level* before = Board();
        ASSERT_TRUE(Click(std::string(kPanel) + "/Panel/" + c.button));
        EXPECT_EQ(DataManager::Level(), c.to);
        EXPECT_EQ(GameManager::currentLevel, c.to);
        EXPECT_NE(Board(), before) << "restarted";
        // Very high numbers are covered too, since the expected data comes from the same lookup
        // that maps a level number to its level.
        EXPECT_EQ(LevelManager::Instance()->CurrentLevelBean(),
                  LevelManager::Instance()->GetLevelData(c.to));
    }
}

// Passing level 4 stores 5 while the result screen is still up. The 9 typed there does not
// survive, because the restart from that screen writes the level just passed back to the store, so
// both values end at 4.
TEST_F(DebugModeGame, ALevelChangeOnTheResultScreenReplaysTheLevelJustPassed) {
    Start(4);
    ASSERT_TRUE(OpenPanel());
    game().StartGame();
    game().LevelPassed();
    EXPECT_EQ(DataManager::Level(), 5);
    ChangeLevel("9");
    EXPECT_EQ(DataManager::Level(), 4) << "the restart stores the level just passed";
    EXPECT_EQ(GameManager::currentLevel, 4);
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
}

// Each row starts from 100. Negative grants are subtracted without a floor at zero, so -500 gives
// -400, and text that does not parse leaves the balance alone. Every input is logged as typed,
// blanks included, even when nothing is granted.
TEST_F(DebugModeGame, TheDiamondInputLogsWhatWasTypedAndGrantsAWholeNumber) {
    const struct {
        const char* typed;
        int balance;
    } cases[] = {
        {"", 100},      {"250", 350}, {" +5 ", 105},        {"-30", 70},
        {"-500", -400}, {"abc", 100}, {"99999999999", 100}, {"12x", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        Start(4, 100);
        ASSERT_TRUE(OpenPanel());
        log_.Clear();
        Type(kDiamondInput, c.typed);
        const auto said = log_.lines();  // before the checks below look anything up
        EXPECT_EQ(log_.Count(std::string("OnAddDiamond : ") + c.typed), 1);
        if (std::string(c.typed).empty()) {
            // Empty input adds no complaint about a bad number, unlike other text that cannot be
            // parsed.
            EXPECT_EQ(said.size(), 1u) << "the log line and nothing else";
        }
        EXPECT_EQ(DataManager::DiamondAmount(), c.balance);
        EXPECT_EQ(CoinLabel(), std::to_string(c.balance)) << "announced";
        // The free-diamond counter moves by the same amount as the balance: typing 250 gives 350,
        // so it must stand 250 above its initial value, and -30 puts it 30 below.
        EXPECT_EQ(DataManager::GivingDiamond(), Constants::INIT_DIAMOND + c.balance - 100)
            << "counted as free diamonds";
        EXPECT_EQ(DataManager::BuyDiamond(), 0);
    }
}

TEST_F(DebugModeGame, AHugeTextTypedIntoAnInputIsEchoedCutWithItsLength) {
    Start(4, 100);
    ASSERT_TRUE(OpenPanel());
    // The shift gives 1048576 characters, the length that the expected messages quote.
    const std::string huge(std::size_t{1} << 20, '7');
    // Only the first 200 bytes are echoed, followed by the full length, so a huge input cannot
    // flood the log.
    const std::string echoed = std::string(200, '7') + " … (1048576 bytes)";
    log_.Clear();
    Type(kDiamondInput, huge);
    const auto said = log_.lines();
    // One line echoes the input and the other refuses it. A level change logs only the refusal, so
    // a single line is expected there.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].text, "OnAddDiamond : " + echoed);
    EXPECT_EQ(said[1].text, "DebugManager: diamonds \"" + echoed +
                                "\" is not a whole number of 32 bits; nothing changes");
    EXPECT_EQ(DataManager::DiamondAmount(), 100);
    log_.Clear();
    ChangeLevel(huge);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].text, "DebugManager: level \"" + echoed +
                                        "\" is not a whole number of 32 bits; nothing changes");
}

TEST_F(DebugModeGame, UnlockAllOwnsEverySkinWithoutSpendingOrChangingTheSkinInUse) {
    Start(4, 100);
    SkinManager& skins = *SkinManager::Instance();
    ASSERT_FALSE(skins.GetSkinList().empty());
    // The skin in use is noted before unlocking so that it can be compared afterwards.
    const std::string inUse = engine().prefs().GetString("use_skin", "");
    ASSERT_TRUE(OpenPanel());
    ASSERT_TRUE(Click("PanelLayer1/DebugPanel/Panel/UnlockSkinButton"));
    for (const auto& skin : skins.GetSkinList())
        EXPECT_TRUE(SkinManager::IsUnlockSkin(*skin)) << skin->name;
    // The shop asks type by type, so the check is made for each type as well as for each skin.
    for (SkinType type : SkinManager::skinTypes)
        EXPECT_FALSE(skins.IsHaveNotUnlockSkin(type)) << "the shop has nothing left to roll";
    EXPECT_EQ(engine().prefs().GetString("use_skin", ""), inUse);
    EXPECT_EQ(DataManager::DiamondAmount(), 100);

    // In the shop every cell shows its skin's picture, as owned cells do.
    ASSERT_TRUE(Click("PanelLayer1/DebugPanel/Panel/CloseButton"));
    ASSERT_TRUE(Click("UI/MainUI/SkinsButton"));
    engine().StepFixed();
    const auto cells = engine().scene().FindObjectsOfType<SkinItem>();
    // The count has to match, because the loop below would pass on a shop that had built too few
    // cells, or none.
    EXPECT_EQ(cells.size(), skins.GetSkinList().size());
    for (const SkinItem* cell : cells)
        EXPECT_TRUE(cell->m_skinImg && cell->m_skinImg->gameObject().activeSelf())
            << cell->GetSkinName();
}

// The icon board is recognised by its object name. Switching back must restore the data of level
// 4, not merely remove the icon board.
TEST_F(DebugModeGame, TheIconSwitchSwapsTheBoardForTheIconBoardAndBack) {
    Start(4);
    ASSERT_TRUE(OpenPanel());
    const std::string toggle = std::string(kPanel) + "/Panel/IconToggle";
    ASSERT_TRUE(Click(toggle));
    // Checked first because the next line dereferences the board.
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Board()->gameObject().name(), "IconLevel");
    EXPECT_TRUE(Shown(toggle + "/On"));
    ASSERT_TRUE(Click(toggle));
    ASSERT_NE(Board(), nullptr);
    EXPECT_NE(Board()->gameObject().name(), "IconLevel");
    EXPECT_EQ(LevelManager::Instance()->CurrentLevelBean(),
              LevelManager::Instance()->GetLevelData(4));
    EXPECT_FALSE(Shown(toggle + "/On"));
}

TEST_F(DebugModeGame, ClearingTheStoreLeavesTheRunningGameAsItIs) {
    Start(5, 300);
    // The call takes no argument and switches the sound over from its current state; the next line
    // confirms that it is now off.
    AudioManager::Instance()->SetVolume();  // sound off, stored
    ASSERT_TRUE(AudioManager::Instance()->IsMute());
    // An unchanged pointer afterwards means that clearing the store did not restart the level.
    const Level* board = Board();
    ASSERT_TRUE(OpenPanel());
    ASSERT_TRUE(Click("PanelLayer1/DebugPanel/Panel/ClearDataButton"));
    EXPECT_TRUE(prefs().Entries().empty());
    // The running game keeps its level, board, balance and mute state in memory, so an emptied
    // store does not affect them until something is written again.
    EXPECT_EQ(GameManager::currentLevel, 5);
    EXPECT_EQ(Board(), board);
    EXPECT_EQ(CoinLabel(), "300");
    EXPECT_TRUE(AudioManager::Instance()->IsMute());
    // The wallet writes its balance back at its next change; passing a level stores the next.
    Type(kDiamondInput, "10");
    // The sum starts from the 300 still held in memory, not from the emptied store: 300 + 10 =
    // 310.
    EXPECT_EQ(DataManager::DiamondAmount(), 310);
    game().StartGame();
    game().LevelPassed();
    // The next level is derived from the running level 5, so the store gets 6 although its own
    // entry had been erased.
    EXPECT_EQ(DataManager::Level(), 6);
}

}  // namespace
