// A long session of a careless player: a hundred thousand random touches and button presses over
// fifty levels, the shop opened and closed, adverts shown and closed. Whatever happens, no ring
// is lost or made, no holder holds more than it can, the balance is what was given and bought
// less what was spent, and the stored level never runs ahead of the one in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/qa/autoplay.h"
#include "app/qa/finger.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/ui/selectable.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "skins/skin_manager.h"
#include "support/game_fixture.h"
#include "ui/panel_manager.h"

namespace {

// The session is played as two halves with their own seeds, each from a fresh start, so that
// ctest runs them side by side and the sanitizer build stays within its time.
constexpr int kHalves = 2;
constexpr int kTouches = 100'000 / kHalves;
constexpr int kLevels = 50 / kHalves;
// The buttons a player reaches on the screens and in the shop; the debug panel's are left out,
// since they change the store behind the wallet's back by design.
constexpr std::array<const char*, 15> kPlayerButtons = {
    "SkinsButton",     "CloseButton",  "UnlockRandomButton", "FreeDiamondButton", "SkipLevelButton",
    "NextLevelButton", "ReplayButton", "RefreshButton",      "UndoButton",        "HintButton",
    "SettingsButton",  "AudioButton",  "TapticButton",       "SymbolsButton",     "SkinItem"};

class Soak : public GameFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        BootAndStart();
        random_.seed(kSeed + static_cast<std::uint32_t>(GetParam()));
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    float Real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

    glm::vec2 SomePoint() {
        if (Chance(0.7) && qa::BoardHolderCount() > 0)
            if (auto p =
                    qa::HolderScreenPoint(engine(), *qa::BoardHolder(Pick(qa::BoardHolderCount()))))
                return *p + glm::vec2(Real(-30, 30), Real(-30, 30));
        return {Real(0, static_cast<float>(engine().screen().width)),
                Real(0, static_cast<float>(engine().screen().height))};
    }

    void Frame() {
        engine().StepFixed();
        Check();
    }
    // A frame in which the finger touched down, moved or lifted.
    void TouchFrame() {
        ++touches_;
        Frame();
    }

    // Press, a few strokes, then a release, a cancel or nothing (the next press begins anew).
    void Stroke() {
        glm::vec2 at = SomePoint();
        engine().input().Press(at);
        TouchFrame();
        for (int s = Pick(3); s > 0; --s) {
            glm::vec2 to = SomePoint();
            const int frames = 1 + Pick(10);
            for (int f = 1; f <= frames; ++f) {
                engine().input().MoveTo(at + (to - at) * (static_cast<float>(f) / frames));
                TouchFrame();
            }
            at = to;
        }
        if (Chance(0.85))
            engine().input().Release();
        else
            engine().input().Cancel();
        TouchFrame();
    }

    // A press on a random one of the player's buttons that can be pressed now. Finding a press
    // point casts rays through the UI, so only the drawn candidates are tried.
    void ClickSomeButton() {
        std::vector<engine::GameObject*> shown;
        for (engine::Button* button : engine().scene().FindObjectsOfType<engine::Button>()) {
            const std::string& name = button->gameObject().name();
            if (std::find(kPlayerButtons.begin(), kPlayerButtons.end(), name) !=
                kPlayerButtons.end())
                shown.push_back(&button->gameObject());
        }
        for (int tries = 0; tries < 4 && !shown.empty(); ++tries) {
            const int chosen = Pick(static_cast<int>(shown.size()));
            // A restart or a new skin rebuilds the whole board: pressed now and then, as players
            // do, rather than every few touches.
            const std::string& name = shown[chosen]->name();
            if ((name == "ReplayButton" || name == "RefreshButton" || name == "SkinItem") &&
                !Chance(0.2))
                continue;
            if (auto point = qa::PressPoint(engine(), *shown[chosen])) {
                engine().input().Press(*point);
                TouchFrame();
                engine().input().Release();
                TouchFrame();
                ++clicks_;
                return;
            }
            shown.erase(shown.begin() + chosen);
        }
    }

    // Closes the shop and any advert so that the board takes touches again.
    void BackToTheBoard() {
        for (int tries = 0; tries < 600; ++tries) {
            if (engine().adMediation().screen()) {
                engine().adMediation().Close();
                ++advertsClosed_;
            }
            bool panel = PanelManager::Instance()->IsOpenAnyPanel();
            if (!panel && !engine().adMediation().screen())
                return;
            if (panel) {
                for (engine::Button* b : engine().scene().FindObjectsOfType<engine::Button>())
                    if (b->gameObject().name() == "CloseButton")
                        if (auto point = qa::PressPoint(engine(), b->gameObject())) {
                            engine().input().Press(*point);
                            Frame();
                            engine().input().Release();
                            break;
                        }
            }
            Frame();
        }
    }

    // Passes the level on the board with the solver, as autoplay does, then goes on to the next.
    void PassLevel() {
        if (engine().input().scriptedFingerDown()) {
            engine().input().Release();
            Frame();
        }
        BackToTheBoard();
        if (GameManager::Instance()->GetStatus() != GameStatus::LevelPassed) {
            std::ostringstream quiet;
            qa::AutoplayResult run = qa::Autoplay(engine(), 1, quiet);
            if (!run.ok()) {
                // Careless moves can leave a board with no way out; the player starts it again.
                GameManager::Instance()->Restart();
                Frame();
                ++restarts_;
                run = qa::Autoplay(engine(), 1, quiet);
            }
            EXPECT_TRUE(run.ok()) << run.error;
        } else {
            qa::ContinueToNextLevel(engine());
        }
        Check();
    }

    void NoteBoard() {
        Level* model = LevelManager::Instance()->CurrentLevelModel();
        if (model == board_)
            return;
        board_ = model;
        boardLevel_ = GameManager::currentLevel;
        checks_ = 0;
        ++boards_;
        colours_.clear();
        if (model)
            for (const auto& slots : model->levelBean()->Holders())
                for (int id : slots)
                    if (id != 0)
                        ++colours_[id];
    }

    void Check() {
        NoteBoard();
        const std::string where = "touch " + std::to_string(touches_);
        // The census of every ring object is the costly check: every eighth frame and on every
        // new board; the rest each frame.
        if (board_ && (++checks_ % 8 == 0 || checks_ == 1)) {
            std::map<int, int> colours;
            for (Torus* ring : board_->gameObject().GetComponentsInChildren<Torus>(true))
                if (ring != board_->hintTorus())
                    ++colours[ring->TorusId()];
            EXPECT_EQ(colours, colours_) << where << ": rings of a colour lost or made";
        }
        if (board_) {
            for (Holder* h : board_->holders())
                EXPECT_LE(static_cast<int>(h->Rings().size()), std::max(h->Capacity(), 1))
                    << where << ": a holder over its capacity";
        }
        const int balance = DataManager::DiamondAmount();
        const int given = DataManager::GivingDiamond();
        const int bought = DataManager::BuyDiamond();
        // The shop spends without a stored total: whatever left the balance beyond the two
        // totals' changes must be one roll's price.
        const int spentNow = (lastGiven_ + lastBought_ - lastBalance_) - (given + bought - balance);
        if (spentNow != 0) {
            const auto& prices = SkinManager::skinUnlockPrice;
            EXPECT_NE(std::find(prices.begin(), prices.end(), -spentNow), prices.end())
                << where << ": the balance moved by " << spentNow << " without its totals";
            spent_ += -spentNow;
            ++rolls_;
        }
        EXPECT_EQ(balance, given + bought - spent_) << where;
        EXPECT_GE(balance, 0) << where;
        lastBalance_ = balance;
        lastGiven_ = given;
        lastBought_ = bought;
        EXPECT_LE(DataManager::Level(), boardLevel_ + 1) << where << ": the stored level ran ahead";
        if (engine().adMediation().screen())
            ++advertFrames_;
        if (PanelManager::Instance()->IsOpenAnyPanel())
            ++shopFrames_;
    }

    std::mt19937 random_;
    int touches_ = 0;
    int clicks_ = 0;
    int boards_ = 0;
    int rolls_ = 0;
    int advertsClosed_ = 0;
    int restarts_ = 0;
    int checks_ = 0;
    int advertFrames_ = 0;
    int shopFrames_ = 0;
    Level* board_ = nullptr;
    int boardLevel_ = 1;
    std::map<int, int> colours_;
    int spent_ = 0;
    int lastBalance_ = 0;
    int lastGiven_ = 0;
    int lastBought_ = 0;
};

TEST_P(Soak, AHundredThousandCarelessTouchesOverFiftyLevelsKeepTheGameWhole) {
    lastBalance_ = DataManager::DiamondAmount();
    lastGiven_ = DataManager::GivingDiamond();
    lastBought_ = DataManager::BuyDiamond();
    // Enough for rolls on every page now and then, given through the wallet like a level's reward.
    DiamondManager::Instance()->AddDiamond(5000, false, true);
    Check();
    const int startLevel = GameManager::currentLevel;
    const int touchesPerLevel = kTouches / kLevels;
    while (touches_ < kTouches && !HasFailure()) {
        const int levelTarget = touches_ / touchesPerLevel;
        if (GameManager::currentLevel - startLevel < levelTarget)
            PassLevel();
        const int action = Pick(100);
        if (action < 70)
            Stroke();
        else if (action < 92)
            ClickSomeButton();
        else if (action < 96 && engine().adMediation().screen()) {
            engine().adMediation().Close();
            ++advertsClosed_;
            Frame();
        } else {
            for (int f = Pick(30); f > 0; --f)
                Frame();
        }
    }
    RecordProperty("touches", touches_);
    RecordProperty("clicks", clicks_);
    RecordProperty("boards", boards_);
    RecordProperty("rolls", rolls_);
    RecordProperty("advertsClosed", advertsClosed_);
    EXPECT_GE(touches_, kTouches);
    EXPECT_GE(GameManager::currentLevel - startLevel, kLevels - 1);
    EXPECT_GT(shopFrames_, 0) << "the shop was never open";
    EXPECT_GT(advertFrames_, 0) << "no advert was ever shown";
    EXPECT_GT(advertsClosed_, 0) << "no advert was closed by the player";
    EXPECT_GT(rolls_, 0) << "the shop never spent";
    std::cout << "soak, half " << GetParam() + 1 << " of " << kHalves << ": " << touches_
              << " touches, " << clicks_ << " clicks, " << boards_ << " boards, " << rolls_
              << " rolls, " << advertsClosed_ << " adverts closed\n";
}

INSTANTIATE_TEST_SUITE_P(Halves, Soak, ::testing::Range(0, kHalves));

}  // namespace
