/*
 * Plays the skin shop in a booted game: opens it from the main menu, presses cells and buttons,
 * swipes pages and runs the engine through timed rolls, grants and fades. The Shop fixture builds
 * a sheet and a store, boots, and leaves the open panel in shop_. The checks compare the panel
 * with the preference keys, the diamond balance, the rings on the board and the log. One test
 * kills a child process during a purchase to see what the store file then holds, and another steps
 * a ring through the models in a scene of its own. Timed results need the engine to run, so the
 * place of a check between two runs matters.
 */
#include "skins/skin_panel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "app/qa/finger.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/game_bootstrap.h"
#include "progress/diamond_manager.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/skin_page_indicator.h"
#include "skins/skin_test.h"
#include "support/game_fixture.h"
#include "support/sqlite_faults.h"
#include "ui/panel_manager.h"
#include "ui/rise_text.h"

namespace {

// shop_ is a plain pointer into the scene and is good only while that panel lives. A test that
// opens the shop a second time resets engine_ first, because Open replaces the data root before it
// boots again.
class Shop : public GameFixture {
  protected:
    // Boots with `commons` Common skins named 1..commons (all shipped models) and opens the shop.
    // A finger across the shop's pages, then the snap.
    void Swipe(float dx) {
        glm::vec2 from{540.0f, 1100.0f};
        engine().input().Press(from);
        engine().StepFixed();
        // The drag is spread over eight steps so that it arrives as movement: a dx of -600 moves
        // the finger 75 to the left per step. The half second after the release is for the snap to
        // settle.
        for (int i = 1; i <= 8; ++i) {
            engine().input().MoveTo(from + glm::vec2(dx * static_cast<float>(i) / 8.0f, 0.0f));
            engine().StepFixed();
        }
        engine().input().Release();
        engine().RunSeconds(0.5f);
    }
    // Balance and ownership go into the store before the boot, so the game starts with them. With
    // stepAFrame false the test sees the shop before another frame has run.
    void Open(int commons, int diamonds, const std::vector<std::string>& owned = {},
              bool stepAFrame = true) {
        std::string sheet = "ID,Name,Type\n";
        for (int i = 1; i <= commons; ++i)
            sheet += std::to_string(i) + "," + std::to_string(i) + ",0\n";
        // The Rare and Legendary pages get one skin each. Their names are 12 and 13, so commons
        // has to stay below 12 to keep the names in the sheet unique.
        sheet += "90,12,1\n91,13,2\n";
        data_ = std::make_unique<TempDataRoot>();
        data_->WriteSheet("Skin", sheet);
        data_->WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
        auto store = storeFile_.empty() ? engine::PreferenceStore::OpenInMemory()
                                        : engine::PreferenceStore::Open(storeFile_);
        store->SetInt("Diamond_Amount", diamonds);
        for (const auto& name : owned)
            store->SetInt("skin_unlock_" + name, 1);
        BootAndStart(data_->path(), std::move(store));
        ASSERT_TRUE(engine().ui().ClickObject("UI/MainUI/SkinsButton"));
        shop_ = engine().scene().FindObjectOfType<SkinPanel>();
        ASSERT_NE(shop_, nullptr);
        if (stepAFrame)
            engine().StepFixed();
    }
    // The cells come in list order, so on the Common page index 2 is the skin named 3. Do not keep
    // the pointers past a close or a new Open.
    std::vector<SkinItem*> Cells(SkinType type) {
        std::vector<SkinItem*> cells;
        if (const auto* items = shop_->Items(type))
            for (const auto& ref : *items)
                cells.push_back(ref.get());
        return cells;
    }
    std::string Bg(SkinItem* cell) { return cell->m_bg->sprite(); }
    // Where Open keeps the store; in memory when empty.
    std::filesystem::path storeFile_;
    int Diamonds() { return DiamondManager::Instance()->GetDiamond(); }
    // Gives a position and not a name: 4 means the skin named 5. The result is -1 when no Common
    // cell is selected.
    int SelectedCommon() {
        auto cells = Cells(SkinType::Common);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (shop_->IsItemSelected(SkinType::Common, static_cast<int>(i)))
                return static_cast<int>(i);
        return -1;
    }
    std::unique_ptr<TempDataRoot> data_;
    SkinPanel* shop_ = nullptr;
};

TEST_F(Shop, OpensOnThePageOfTheSkinInUseWithTheCellLooks) {
    Open(4, 10, {"3"});
    EXPECT_TRUE(PanelManager::Instance()->IsOpenPanel("Skin/SkinPanel"));
    EXPECT_EQ(shop_->magneticScrollRect->PageCount(), 3);
    auto cells = Cells(SkinType::Common);
    ASSERT_EQ(cells.size(), 4u);
    // The default 1 is in use and 3 is owned through the store, so cell 0 is selected, cell 2
    // merely unlocked, and cells 1 and 3 are locked and show no picture.
    const struct {
        int cell;
        const char* bg;
        bool picture;
    } looks[] = {{0, "ItemSelectedBg", true},
                 {1, "ItemNotUnlockBg", false},
                 {2, "ItemUnlockedBg", true},
                 {3, "ItemNotUnlockBg", false}};
    for (const auto& l : looks) {
        EXPECT_EQ(Bg(cells[l.cell]), std::string("Textures/Skin/UI/") + l.bg) << l.cell;
        EXPECT_EQ(cells[l.cell]->m_skinImg->gameObject().activeSelf(), l.picture) << l.cell;
    }
    EXPECT_EQ(shop_->unlockRandomDiamondText->text(), "150");
    EXPECT_EQ(shop_->freeDiamondText->text(), "+100");
    EXPECT_FALSE(shop_->freeDiamondVideoObj->activeSelf()) << "no video yet: loading look";
    EXPECT_TRUE(shop_->freeDiamondLoadingObj->activeSelf());

    // The board stands still while the shop is open.
    qa::Finger(engine()).TapHolder(0);
    EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Idle);
    EXPECT_EQ(InputManager::Instance()->HeldTorus(), nullptr);
}

// The frame the shop opens in is drawn before any grid has run: its cells must already stand
// in their places, not stacked in one spot.
TEST_F(Shop, TheCellsStandInTheirGridFromTheFrameTheShopOpens) {
    Open(5, 10, {}, /*stepAFrame=*/false);
    auto cells = Cells(SkinType::Common);
    ASSERT_EQ(cells.size(), 5u);
    // Centres are kept as whole numbers in a set, so cells stacked in one spot fall together and
    // the set ends up smaller than the list.
    std::set<std::pair<int, int>> centres;
    for (SkinItem* cell : cells) {
        glm::vec2 c = engine::ComputeUiLayout(cell->gameObject()).screenRect().center();
        centres.insert({static_cast<int>(c.x), static_cast<int>(c.y)});
    }
    EXPECT_EQ(centres.size(), cells.size());
}

TEST_F(Shop, SelectingAnOwnedCellChangesEveryRingAndLockedCellsDoNothing) {
    Open(4, 10, {"3"});
    auto cells = Cells(SkinType::Common);
    ASSERT_TRUE(engine().ui().ClickObject(cells[1]->gameObject()));  // locked
    // The fallback makes an unwritten key read as the default skin, so this holds whether or not
    // the boot stored a choice.
    EXPECT_EQ(prefs().GetString("use_skin", "1"), "1");
    ASSERT_TRUE(engine().ui().ClickObject(cells[2]->gameObject()));
    EXPECT_EQ(prefs().GetString("use_skin"), "3");
    EXPECT_EQ(Bg(cells[2]), "Textures/Skin/UI/ItemSelectedBg");
    EXPECT_EQ(Bg(cells[0]), "Textures/Skin/UI/ItemUnlockedBg");
    engine().StepFixed();
    // The object above a ring's mesh carries the skin's name, which is how these tests read what a
    // ring wears.
    for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders())
        for (Torus* ring : holder->Rings())
            EXPECT_EQ(ring->meshRenderer()->gameObject().transform().parent()->gameObject().name(),
                      "3");
}

// The winner is worked out beforehand from the step count: the roll ends on locked[(steps - 1) %
// count]. With 17 steps over the five positions {2, 4, 6, 8, 10}, 16 % 5 is 1, so cell 4 wins, the
// skin named 5.
TEST_F(Shop, TheRollWinsTheLockedCellAtStepsMinusOneAndChargesOnceAtTheEnd) {
    // Locked Common cell positions, for c = 10, 5, 3 and 1 locked skins.
    const struct {
        std::vector<std::string> owned;
        std::vector<int> locked;
    } cases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{"2", "4", "6", "8", "10"}, {2, 4, 6, 8, 10}},
        {{"2", "3", "4", "5", "7", "8", "10"}, {5, 8, 10}},
        {{"2", "3", "4", "5", "6", "7", "8", "9", "10"}, {10}},
    };
    // A seed for every step count from 16 to 23.
    std::map<int, std::uint32_t> seedFor;
    // The upper bound 24 is never drawn, which leaves eight step counts. emplace keeps the first
    // seed found for each, and the limit of 10000 ends the search if one never turns up.
    for (std::uint32_t seed = 1; seedFor.size() < 8 && seed < 10000; ++seed)
        seedFor.emplace(engine::Random(seed).Range(16, 24), seed);
    ASSERT_EQ(seedFor.size(), 8u);
    std::set<int> stepsSeen;
    for (const auto& c : cases) {
        for (const auto& [wanted, seed] : seedFor) {
            engine_.reset();
            Open(11, 1000, c.owned);
            // Seeding comes after Open, so numbers drawn during the boot cannot shift the one the
            // roll gets.
            engine().random().Seed(seed);
            int before = Diamonds();
            std::size_t count = c.locked.size();
            // Drawing from a copy leaves the engine's generator untouched, so the roll draws the
            // same number and the test knows its step count in advance.
            engine::Random copy = engine().random();
            int steps = copy.Range(16, 24);
            shop_->OnBtnRandomUnlockSkin();
            ASSERT_TRUE(shop_->IsRandomUnlocking());
            shop_->OnBtnRandomUnlockSkin();  // refused while it runs
            shop_->OnBtnClose();             // refused too
            engine().RunSeconds(0.05f);
            EXPECT_EQ(Diamonds(), before) << "nothing taken before the end";
            // With one locked skin there is nothing to roll through, and the purchase is complete
            // 0.15 seconds after the press. With more, the roll is still going after 1.05 seconds
            // and the balance has not moved.
            engine().RunSeconds(count == 1 ? 0.1f : 1.0f);
            EXPECT_EQ(Diamonds(), count == 1 ? before - 150 : before);
            engine().RunSeconds(2.5f);
            ASSERT_FALSE(shop_->IsRandomUnlocking());
            int expected =
                count == 1 ? c.locked[0] : c.locked[static_cast<std::size_t>(steps - 1) % count];
            EXPECT_EQ(SelectedCommon(), expected) << "seed " << seed << " steps " << steps;
            EXPECT_EQ(prefs().GetString("use_skin"), std::to_string(expected + 1));
            EXPECT_EQ(Diamonds(), before - 150) << "charged once";
            if (count > 1) {
                // The roll logs one line per step, so the count gives the steps it really took.
                // The log is cleared after each run to keep the counts apart.
                EXPECT_EQ(log_.CountContaining("当前滚动到："), steps);
                stepsSeen.insert(steps);
            }
            log_.Clear();
            // A lone locked skin wins whatever the seed, so one run covers this case.
            if (count == 1)
                break;
        }
    }
    EXPECT_EQ(stepsSeen.size(), 8u) << "the seeds cover every step count from 16 to 23";
}

// The child is killed right after one of the writes of a random unlock, or left to finish.
TEST_F(Shop, AKillDuringAPurchaseLeavesTheSkinItsSelectionAndItsPriceInStep) {
    // mkdtemp overwrites the X characters in place, so the string must be writable and dir is
    // taken from it after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "shop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    storeFile_ = dir / "prefs.db";
    for (int killAfter : {1, 2, 3, 0}) {
        SCOPED_TRACE(killAfter);
        std::filesystem::remove(storeFile_);
        // EXPECT_EXIT runs this in a child process, so the parent learns the outcome from the
        // store file and the exit status alone. _Exit skips destructors, which keeps an orderly
        // shutdown from writing anything more; code 1 means the roll had not finished in time.
        auto purchase = [&] {
            sqlite_faults::WatchInserts();
            Open(3, 1000);
            // The kill is armed after Open, so that it falls among the purchase's writes and not
            // among those that set up the store. 0 lets the child finish.
            sqlite_faults::KillAfterInserts(killAfter);
            shop_->OnBtnRandomUnlockSkin();
            engine().RunSeconds(4.0f);
            std::_Exit(shop_->IsRandomUnlocking() ? 1 : 0);
        };
        if (killAfter > 0)
            EXPECT_EXIT(purchase(), ::testing::KilledBySignal(SIGKILL), "");
        else
            EXPECT_EXIT(purchase(), ::testing::ExitedWithCode(0), "");
        auto store = engine::PreferenceStore::Open(storeFile_);
        // Two skins can be won, 2 and 3, and an owned one is stored as 1, so the sum is the number
        // of skins won.
        int owned = store->GetInt("skin_unlock_2") + store->GetInt("skin_unlock_3");
        std::string inUse = store->GetString("use_skin", "1");
        int diamonds = store->GetInt("Diamond_Amount");
        // A kill after the first, second or third write must leave the store as it was before the
        // press: a skin without its price, or a price without its skin, would fail here.
        if (killAfter > 0) {
            EXPECT_EQ(owned, 0);
            EXPECT_EQ(inUse, "1");
            EXPECT_EQ(diamonds, 1000);
        } else {
            EXPECT_EQ(owned, 1);
            EXPECT_EQ(store->GetInt("skin_unlock_" + inUse), 1);
            EXPECT_EQ(diamonds, 850);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Shop, DuringARollCellsAreRefusedAndLockedCellsFlashTheRollLook) {
    Open(6, 1000, {"2"});
    shop_->OnBtnRandomUnlockSkin();
    engine().RunSeconds(0.3f);
    ASSERT_TRUE(shop_->IsRandomUnlocking());
    auto cells = Cells(SkinType::Common);
    cells[1]->OnBtnSelect();  // owned, but the roll runs
    EXPECT_EQ(prefs().GetString("use_skin", "1"), "1");
    int rolled = 0;
    // A locked cell wears the roll look for part of the roll only, so thirty frames are sampled
    // and one sighting is enough.
    for (int frame = 0; frame < 30; ++frame) {
        engine().StepFixed();
        for (SkinItem* cell : cells)
            rolled += Bg(cell) == "Textures/Skin/UI/ItemNotUnlockRandomBg";
    }
    EXPECT_GT(rolled, 0);
    engine().RunSeconds(3.0f);
    for (SkinItem* cell : cells)
        EXPECT_NE(Bg(cell), "Textures/Skin/UI/ItemNotUnlockRandomBg") << "no flash is left behind";
}

// The rounded rectangles of an SVG picture as "x y width height rx", in document order.
std::vector<std::string> RoundedRects(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> rects;
    const std::regex rect(R"(<rect\b[^>]*>)");
    // The whitespace in front of the name keeps x from matching inside rx. A missing attribute
    // reads as 0, so a rectangle that leaves out x equals one with x="0". Values are compared as
    // text, so 10 and 10.0 would differ.
    auto attribute = [](const std::string& element, const char* name) {
        std::smatch m;
        std::regex pattern(std::string("\\s") + name + R"re(="([^"]*)")re");
        return std::regex_search(element, m, pattern) ? m[1].str() : std::string("0");
    };
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
         ++it) {
        const std::string element = it->str();
        rects.push_back(attribute(element, "x") + " " + attribute(element, "y") + " " +
                        attribute(element, "width") + " " + attribute(element, "height") + " " +
                        attribute(element, "rx"));
    }
    return rects;
}

TEST_F(Shop, TheRollOverlayHasThePanelsShapeAndDimsAllButTheCells) {
    Open(6, 1000, {"2"});
    auto* panel = shop_->panel->GetComponent<engine::Image>();
    auto* overlay = shop_->randomUnlockBottomMask->GetComponent<engine::Image>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(overlay, nullptr);
    shop_->OnBtnRandomUnlockSkin();
    engine().RunSeconds(0.3f);
    ASSERT_TRUE(shop_->randomUnlockBottomMask->activeInHierarchy());

    const engine::UiRect bounds = panel->ScreenRect();
    const engine::UiRect band = overlay->ScreenRect();
    // The distances between the two pairs of corners are added, so the sum is close to zero only
    // if both corners agree.
    EXPECT_LT(glm::distance(band.min, bounds.min) + glm::distance(band.max, bounds.max), 1e-3f)
        << "the overlay covers the panel exactly";
    // Drawn from one outline: the overlay's only shape is the panel's body, corners and all.
    const auto overlayFile = engine().ui().SpriteFile(overlay->sprite());
    const auto panelFile = engine().ui().SpriteFile(panel->sprite());
    ASSERT_TRUE(overlayFile && panelFile);
    auto outline = RoundedRects(*overlayFile);
    auto body = RoundedRects(*panelFile);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_NE(std::find(body.begin(), body.end(), outline[0]), body.end())
        << outline[0] << " is not an outline of the panel";

    // Above the panel's buttons, which it keeps from the finger, and below the rolling cells.
    std::map<const engine::GameObject*, std::size_t> order;
    // An object's place in this list serves as its depth: a higher index is drawn later and lies
    // on top. The lookups use at(), which throws for an object that is not drawn, so a hidden
    // button fails the test instead of passing as depth 0.
    const auto entries = engine().ui().GraphicsBackToFront();
    for (std::size_t i = 0; i < entries.size(); ++i)
        order[&entries[i].graphic->gameObject()] = i;
    const std::size_t mask = order.at(&overlay->gameObject());
    for (const engine::Button* button :
         {shop_->closeBtn.get(), shop_->unlockRandomBtn.get(), shop_->freeDiamondBtn.get()}) {
        EXPECT_LT(order.at(&button->gameObject()), mask) << button->gameObject().name();
        glm::vec2 centre = button->GetComponent<engine::Image>()->ScreenRect().center();
        EXPECT_EQ(engine().ui().Raycast(centre), &overlay->gameObject());
    }
    for (SkinItem* cell : Cells(SkinType::Common))
        EXPECT_GT(order.at(&cell->gameObject()), mask);
    engine().RunSeconds(3.0f);
    EXPECT_FALSE(shop_->randomUnlockBottomMask->activeInHierarchy());
}

TEST_F(Shop, ARollWithNothingLockedEndsAtOnceWithoutCharge) {
    Open(2, 1000, {"2"});
    // Both Common skins are owned. No frame runs before the next check, so the roll has to end
    // inside this very call.
    shop_->OnBtnRandomUnlockSkin();
    EXPECT_FALSE(shop_->IsRandomUnlocking());
    engine().RunSeconds(1.0f);
    EXPECT_EQ(Diamonds(), 1000);
}

TEST_F(Shop, NotEnoughDiamondsRisesAMessageAndAFullPageHidesTheButton) {
    Open(3, 100);
    shop_->OnBtnRandomUnlockSkin();
    shop_->OnBtnRandomUnlockSkin();
    EXPECT_FALSE(shop_->IsRandomUnlocking());
    EXPECT_EQ(Diamonds(), 100);
    int messages = 0;
    // No frame runs between the two presses and this count, so neither message has had time to
    // rise and vanish.
    for (engine::Transform* child : shop_->unlockRandomBtn->transform().children())
        messages += child->gameObject().name() == "RiseText";
    EXPECT_EQ(messages, 2) << "one message per refused press";

    engine_.reset();
    // With the default, 2 and 3 the Common page is fully owned. The Rare page still has its one
    // locked skin, so the button comes back there with that page's price.
    Open(3, 1000, {"2", "3"});
    EXPECT_FALSE(shop_->unlockRandomBtn->gameObject().activeSelf()) << "nothing left to win";
    shop_->magneticScrollRect->SetPageInstantly(1);
    engine().StepFixed();
    EXPECT_TRUE(shop_->unlockRandomBtn->gameObject().activeSelf());
    EXPECT_EQ(shop_->unlockRandomDiamondText->text(), "300");
}

TEST_F(Shop, FreeDiamondsArrive100AfterTheVideoUnlessTheShopClosesFirst) {
    Open(3, 10);
    shop_->OnBtnFreeDiamond();  // loading look: ignored
    // Calling the callback by hand stands for a finished video. The grant is delayed: the balance
    // is unchanged after 0.05 seconds and raised after 0.15.
    shop_->GetFreeDiamondCallBack(true);
    engine().RunSeconds(0.05f);
    EXPECT_EQ(Diamonds(), 10);
    engine().RunSeconds(0.1f);
    EXPECT_EQ(Diamonds(), 110);
    // false grants nothing, and the grant started by true is still waiting when the shop closes,
    // so neither adds to the 110.
    shop_->GetFreeDiamondCallBack(false);
    shop_->GetFreeDiamondCallBack(true);
    shop_->OnBtnClose();
    engine().RunSeconds(0.5f);
    EXPECT_EQ(Diamonds(), 110) << "closed before the grant";
    EXPECT_FALSE(PanelManager::Instance()->IsOpenAnyPanel());
}

// The close hides the shop's body and the shop fades out as that left it: in no frame of the
// fade is anything of the body drawn, while the dim behind it fades away and then goes.
TEST_F(Shop, ClosingFadesOutTheDimAloneAndTheHiddenBodyStaysHidden) {
    Open(3, 100);
    engine().RunSeconds(0.5f);  // done fading in
    const engine::GameObject* root = &shop_->gameObject();
    const engine::GameObject* body = shop_->panel.get();
    ASSERT_NE(body, nullptr);
    // This reference turns false once the shop is destroyed, whereas root, body and shop_ are
    // plain pointers that would be left dangling. The fade loop therefore tests it before it
    // touches them.
    auto alive = engine::RefTo(&shop_->gameObject());
    // The frame's items drawn by the body or anything in it, and the alpha of the dim (the
    // shop's own picture), 0 when it is not drawn.
    auto frame = [&](int& bodyItems, float& dimAlpha) {
        bodyItems = 0;
        dimAlpha = 0.0f;
        for (const engine::UiDrawItem& item : engine::BuildUiDrawList(engine().scene())) {
            if (!item.object)
                continue;
            if (item.object == root)
                dimAlpha = item.color.a;
            else if (item.object == body || item.object->transform().IsChildOf(body->transform()))
                ++bodyItems;
        }
    };
    int bodyItems = 0;
    float open = 0.0f;
    frame(bodyItems, open);
    ASSERT_GT(bodyItems, 0) << "the open shop shows its body";
    ASSERT_GT(open, 0.0f) << "and its dim";

    ASSERT_TRUE(engine().ui().ClickObject(shop_->closeBtn->gameObject()));
    EXPECT_FALSE(PanelManager::Instance()->IsOpenAnyPanel());
    std::vector<float> fade;
    // The limit of 120 frames makes a fade that never ends fail the check on alive instead of
    // hanging the test.
    for (int step = 0; alive && step < 120; ++step) {
        float alpha = 0.0f;
        frame(bodyItems, alpha);
        EXPECT_EQ(bodyItems, 0) << "the body shows again " << step << " frames into the fade";
        fade.push_back(alpha);
        engine().StepFixed();
    }
    EXPECT_FALSE(alive) << "the shop is destroyed at the end of its fade";
    ASSERT_GE(fade.size(), 5u) << "it fades over frames";
    EXPECT_LE(fade.front(), open);
    EXPECT_LT(fade.back(), fade.front());
    // Read backwards the alphas must not fall, which means that forwards none rises above the
    // frame before; equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(fade.rbegin(), fade.rend())) << "the dim only fades out";
}

}  // namespace

namespace {

// A player's visit: swipe through the pages, win a skin, put it on, close; the board shows it.
TEST_F(Shop, AVisitSwipesThePagesWinsASkinAndTheBoardShowsIt) {
    Open(3, 1000);
    engine::ScrollSnap& pages = *shop_->magneticScrollRect;
    // Moving the finger to the left brings in the next page, and the button's price goes with the
    // page: 150, 300, then 500.
    Swipe(-600.0f);
    EXPECT_EQ(pages.CurrentPage(), 1);
    EXPECT_EQ(shop_->unlockRandomDiamondText->text(), "300");
    Swipe(-600.0f);
    EXPECT_EQ(pages.CurrentPage(), 2);
    EXPECT_EQ(shop_->unlockRandomDiamondText->text(), "500");
    Swipe(600.0f);
    Swipe(600.0f);
    ASSERT_EQ(pages.CurrentPage(), 0);

    ASSERT_TRUE(engine().ui().ClickObject(shop_->unlockRandomBtn->gameObject()));
    engine().RunSeconds(3.0f);
    // Skins 2 and 3 are both locked and the seed is not fixed here, so the test takes the winner's
    // name from the store and looks for that on the rings.
    std::string won = prefs().GetString("use_skin");
    EXPECT_NE(won, "1") << "the won skin is put on";
    EXPECT_EQ(Diamonds(), 850);
    ASSERT_TRUE(engine().ui().ClickObject(shop_->closeBtn->gameObject()));
    engine().StepFixed();
    EXPECT_FALSE(PanelManager::Instance()->IsOpenAnyPanel());
    for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders())
        for (Torus* ring : holder->Rings())
            EXPECT_EQ(ring->meshRenderer()->gameObject().transform().parent()->gameObject().name(),
                      won);
}

}  // namespace

namespace {

class SkinTestScene : public GameFixture {};

TEST_F(SkinTestScene, StepsOneRingThroughEveryModelAndStopsAtTheEnds) {
    engine_ = nullptr;
    Boot();
    ASSERT_TRUE(LoadNamedScene(engine(), "SkinTest"));
    engine().StepFixed();
    auto* tester = engine().scene().FindObjectOfType<SkinTest>();
    ASSERT_NE(tester, nullptr);
    const int count = static_cast<int>(tester->skinList.size());
    ASSERT_GE(count, 15);
    auto shown = [&] {
        return tester->torus->meshRenderer()
            ->gameObject()
            .transform()
            .parent()
            ->gameObject()
            .name();
    };
    EXPECT_EQ(shown(), tester->skinList[0]->name);
    EXPECT_EQ(tester->torus->TorusId(), 1);
    tester->OnBtnPrevSkin();
    EXPECT_EQ(tester->currentIndex, 0);
    // The loop presses Next count + 1 times, although count - 1 presses reach the last model: with
    // 15 models, 16 presses for 14 moves. The two extra ones must leave the index at the end.
    for (int i = 1; i < count + 2; ++i)
        tester->OnBtnNextSkin();
    EXPECT_EQ(tester->currentIndex, count - 1);
    engine().StepFixed();
    EXPECT_EQ(shown(), tester->skinList.back()->name);
    EXPECT_EQ(prefs().GetString("use_skin", "none"), "none") << "the test changes no choice";
}

}  // namespace

namespace {

// The dots under the pages mark the page in view, and the page's price reads as out of reach
// while the balance is short of it, changing as soon as the balance does.
TEST_F(Shop, ThePageDotsFollowThePageAndThePriceShowsWhetherItIsAffordable) {
    // A balance of 200 covers the Common price of 150 but neither 300 nor 500, so page 0 alone
    // shows the normal price colour.
    Open(3, 200);
    SkinPageIndicator& dots = *shop_->pageIndicator;
    ASSERT_EQ(dots.dots.size(), 3u);
    engine::ScrollSnap& pages = *shop_->magneticScrollRect;
    engine::Text& price = *shop_->unlockRandomDiamondText;
    const engine::Color affordable = price.color();
    // One flag per dot, so a second dot left marked is caught as well as a wrong one.
    auto marked = [&] {
        std::vector<bool> on;
        for (const auto& dot : dots.dots)
            on.push_back(dot->color() == dots.onColor);
        return on;
    };
    EXPECT_EQ(dots.shownPage(), 0);
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false}));
    // If the two colours were the same, the comparisons below could not tell a price within reach
    // from one that is not.
    EXPECT_NE(affordable, shop_->unaffordablePriceColor) << "150 of 200";

    // The swipes build on one another: each starts from the page the one before it reached, going
    // 0, 1, 2, 1, 0.
    const struct {
        float dx;
        int page;
        bool short_;
    } steps[] = {{-600.0f, 1, true}, {-600.0f, 2, true}, {600.0f, 1, true}, {600.0f, 0, false}};
    for (const auto& step : steps) {
        Swipe(step.dx);
        ASSERT_EQ(pages.CurrentPage(), step.page);
        EXPECT_EQ(dots.shownPage(), step.page);
        std::vector<bool> expected(3, false);
        expected[static_cast<std::size_t>(step.page)] = true;
        EXPECT_EQ(marked(), expected) << "page " << step.page;
        EXPECT_EQ(price.color(), step.short_ ? shop_->unaffordablePriceColor : affordable)
            << "page " << step.page;
        EXPECT_EQ(shop_->unlockRandomBtn->gameObject().GetComponent<engine::Image>()->color() ==
                      shop_->unaffordableButtonColor,
                  step.short_)
            << "page " << step.page;
    }

    Swipe(-600.0f);  // 300 of 200: short, until a video brings the balance to 300
    ASSERT_EQ(price.color(), shop_->unaffordablePriceColor);
    shop_->GetFreeDiamondCallBack(true);
    // The wait outlasts the grant's delay. 200 plus 100 meets the price of 300 exactly, so a
    // balance equal to the price counts as enough.
    engine().RunSeconds(0.2f);
    ASSERT_EQ(Diamonds(), 300);
    EXPECT_EQ(price.color(), affordable);
    // The press on a short balance still answers as before.
    Swipe(-600.0f);
    // This is the Legendary page at 500, so 300 is short again and the press must answer with a
    // message and take nothing.
    ASSERT_TRUE(engine().ui().ClickObject(shop_->unlockRandomBtn->gameObject()));
    engine().StepFixed();
    EXPECT_EQ(Diamonds(), 300);
    EXPECT_NE(engine().scene().FindObjectOfType<RiseText>(), nullptr) << "Not Enough Coin";
}

}  // namespace
