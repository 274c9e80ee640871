/*
 * Checks how level records get from the LevelDesign sheet or Levels.json into LevelManager, and
 * how boards are then built from them. Most cases write their own data into a temporary root, boot
 * the engine on it, and compare the loaded records with the captured log. The data has to be
 * written before Boot, because the sheet is loaded during boot, while Levels.json is read only
 * when LoadDataFromTxt is called. Faulty input is expected to leave a log line and the records
 * read before it, or none where the JSON text itself cannot be parsed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/config_manager.h"
#include "core/level_data.h"
#include "core/level_manager.h"
#include "support/game_fixture.h"

namespace {

// Both accessors dereference the singletons, so a test calls Boot or BootAndStart before it uses
// them.
class LevelCatalogue : public GameFixture {
  protected:
    LevelManager& levels() { return *LevelManager::Instance(); }
    ConfigManager& config() { return *ConfigManager::Instance(); }
    TempDataRoot data_;
};

TEST_F(LevelCatalogue, TheShippedSheetLoadsEveryLevelInOrder) {
    Boot();
    const auto& dict = levels().levels();
    ASSERT_GE(dict.size(), 12u);
    // Keys must run 1, 2, 3 and so on in iteration order, so a gap fails here as well as a wrong
    // order.
    int expected = 1;
    for (const auto& [level, bean] : dict) {
        EXPECT_EQ(level, expected++);
        EXPECT_EQ(bean->Level(), level);
        // Within one level the holders must all have as many slots as the first.
        for (const auto& holder : bean->Holders())
            EXPECT_EQ(holder.size(), bean->Holders().front().size()) << "level " << level;
    }
    // Even a warning fails here: the shipped sheet has to load with nothing above Info in the log.
    for (const auto& line : log_.lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(LevelCatalogue, PastTheEndLevelsFromElevenOnRepeat) {
    data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(100));
    Boot(data_.path());
    // Levels 1 to 10 are outside the cycle and records 11 to 100 form a cycle of 90. Past the end
    // the record is 11 + (level - 11) % 90: level 190 gives 179 % 90 = 89, so record 100, and
    // level 191 gives 180 % 90 = 0, so record 11 again.
    const struct {
        int level;
        int record;
    } cases[] = {{1, 1},     {10, 10},  {100, 100},  {101, 11}, {102, 12},
                 {190, 100}, {191, 11}, {1000, 100}, {1001, 11}};
    for (const auto& c : cases) {
        auto bean = levels().GetLevelData(c.level);
        ASSERT_NE(bean, nullptr) << c.level;
        EXPECT_EQ(bean->Level(), c.record) << "level " << c.level;
    }
}

TEST_F(LevelCatalogue, NumbersWithoutARecordGiveNoneAndALogLine) {
    data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(10));
    Boot(data_.path());
    // Level 11 has no record here because the repeating part starts at 11 and the sheet ends at
    // 10, which leaves nothing to repeat.
    for (int level : {0, -3, 11}) {
        log_.Clear();
        EXPECT_EQ(levels().GetLevelData(level), nullptr) << level;
        EXPECT_EQ(log_.CountContaining("LevelManager: "), 1) << level;
    }
    // Asking for a board without a record must leave both the model and the bean null, not a
    // half-built level.
    levels().CreateLevel(11);
    EXPECT_EQ(levels().CurrentLevelModel(), nullptr);
    EXPECT_EQ(levels().CurrentLevelBean(), nullptr);
}

TEST_F(LevelCatalogue, RecordsTakeTheCapacityOfTheFirstHolder) {
    // Cells with commas are quoted so that the sheet reader keeps them whole; the bare [] of level
    // 3 needs no quotes.
    data_.WriteSheet("LevelDesign",
                     "LEVEL,Data\n1,\"[[2,2,0]]\"\n2,\"[[1,1],[2,2]]\"\n3,[]\n"
                     "4,\"[[1,1,1,1,1],[2,2,2,2,2]]\"\n");
    Boot(data_.path());
    auto one = levels().GetLevelData(1);
    ASSERT_NE(one, nullptr);
    // The 0 is kept in the record as an empty slot, so it counts towards the capacity of 3.
    EXPECT_EQ(one->Holders(), (std::vector<std::vector<int>>{{2, 2, 0}}));
    EXPECT_EQ(one->MaxTouusNumPerHolder(), 3);
    EXPECT_EQ(levels().GetLevelData(2)->MaxTouusNumPerHolder(), 3) << "two slots still float at 3";
    EXPECT_TRUE(levels().GetLevelData(3)->Holders().empty());
    // With no holder to measure, the capacity is the same minimum of 3. Level 4 shows that five
    // slots raise it to 5.
    EXPECT_EQ(levels().GetLevelData(3)->MaxTouusNumPerHolder(), 3);
    EXPECT_EQ(levels().GetLevelData(4)->MaxTouusNumPerHolder(), 5);
}

TEST_F(LevelCatalogue, AFaultyRowStopsLoadingAndKeepsTheLevelsBeforeIt) {
    const struct {
        const char* badRow;
        const char* logged;
    } cases[] = {
        {"3,\"[[1,2],[2,1\"", "line 4: level 3: "},
        {"3,\"{\"\"a\"\":1}\"", "line 4: level 3: expected an array of holders"},
        {"3,\"[[1,\"\"x\"\"]]\"", "line 4: level 3: holder 1 holds \"x\""},
        {"2,\"[[1,1,1]]\"", "line 4: level 2 is already loaded"},
        {"3,\"[[1,11,0]]\"", "line 4: level 3 uses colour id 11, outside the colour table of 10"},
        {"three,\"[[1,1,1]]\"", "line 4: LEVEL \"three\" is not a whole number"},
        {"3,\"[[1e400]]\"", "line 4: level 3: [json.exception.out_of_range.406] number overflow"},
        {"3,\"[[1,1.5,0]]\"", "line 4: level 3: holder 1 holds 1.5, not a colour id"},
        {"3,\"[[4294967297]]\"", "line 4: level 3: holder 1 holds 4294967297, not a colour id"},
        {"3,\"[[[1],[[2]]]]\"", "line 4: level 3: holder 1 holds [1], not a colour id"},
        {"3,\"[[1]] [2]\"", "line 4: level 3: [json.exception.parse_error"},
        {"3,\"[[1,1],[2,2],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0]]\"",
         "line 4: level 3: 10 holders, more than the 9 a board can show"},
        {"3,\"[[1,1,1,1,1,1,1,1,0]]\"",
         "line 4: level 3: holder 1 has 9 slots, more than the 8 a holder can show"},
        {"3,\"[[1,1],[2,2]]\",extra", "line 4: expected 2 cells, found 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badRow);
        TempDataRoot data;
        data.WriteSheet("LevelDesign",
                        std::string("LEVEL,Data\n1,\"[[1,1,1]]\"\n2,\"[[2,2,2]]\"\n") + c.badRow +
                            "\n4,\"[[1,1,1]]\"\n");
        // Cleared before Boot, because the message under test is logged while booting.
        log_.Clear();
        Boot(data.path());
        // The row for level 4 after the bad one is well formed, so a size of 2 shows that loading
        // stopped there and did not just skip a row.
        EXPECT_EQ(levels().levels().size(), 2u);
        EXPECT_EQ(log_.CountContaining(c.logged), 1);
        EXPECT_EQ(log_.CountContaining("LevelDesign.csv"), 1) << "the line names the sheet";
        // The engine goes before the local data root does at the end of the pass, and the next
        // case boots a new one.
        engine_.reset();
    }
}

// Cells the JSON reader used to answer by throwing or by recursing until the stack ran out.
TEST_F(LevelCatalogue, HugeNumbersAndDeepNestingStopLoadingWithALine) {
    const std::string deep =
        std::string(100'000, '[') + std::string(100'000, ']');  // the data of a 196 KB sheet
    const struct {
        const char* what;
        std::string data;
        const char* logged;
    } cases[] = {
        {"a number past double", "[[1,2],[1e400,1]]", "number overflow parsing '1e400'"},
        {"a cell nested 100,000 deep", deep, "nested deeper than 64 levels"},
        {"a cell nested inside one holder", "[[" + deep + "]]", "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // ParseHolders needs no engine: it returns an empty optional and puts the reason in error.
        EXPECT_FALSE(ParseHolders(c.data, error).has_value());
        EXPECT_NE(error.find(c.logged), std::string::npos) << error;
    }
    // The same cell in the sheet: its row is refused with one line, the levels before it stay.
    data_.WriteSheet("LevelDesign",
                     "LEVEL,Data\n1,\"[[1,1,1]]\"\n2,\"" + deep + "\"\n3,\"[[1,1,1]]\"\n");
    Boot(data_.path());
    EXPECT_EQ(levels().levels().size(), 1u);
    EXPECT_EQ(log_.CountContaining("LevelDesign.csv: line 3: a cell of 200000 bytes"), 1);
}

TEST_F(LevelCatalogue, ANegativeColourIdIsAnEmptySlotWithAWarning) {
    data_.WriteSheet("LevelDesign",
                     "LEVEL,Data\n1,\"[[1,1,1]]\"\n2,\"[[1,-1,0],[-7,2,2]]\"\n3,\"[[2,2,2]]\"\n");
    Boot(data_.path());
    ASSERT_EQ(levels().levels().size(), 3u) << "the levels after it still load";
    // Negative ids turn into empty slots and the rings above close the gap: [1,-1,0] becomes
    // {1,0,0}, and [-7,2,2] becomes {2,2,0} with both rings moved down one slot.
    EXPECT_EQ(levels().GetLevelData(2)->Holders(),
              (std::vector<std::vector<int>>{{1, 0, 0}, {2, 2, 0}}));
    // Counts only lines that contain the text and are warnings, so the same words logged at
    // another level would not satisfy the checks.
    const auto warned = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : log_.lines())
            n += line.level == engine::LogLevel::Warning &&
                 line.text.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(warned("LevelDesign.csv: line 3: level 2: holder 1 slot 2: colour id -1 places no "
                     "ring"),
              1);
    EXPECT_EQ(warned("LevelDesign.csv: line 3: level 2: holder 2 slot 1: colour id -7"), 1);
    EXPECT_EQ(log_.CountContaining("LevelDesign.csv"), 3) << "two ids and the gap they leave";
}

TEST_F(LevelCatalogue, AMissingSheetLeavesTheCatalogueEmptyAndTheGameRunning) {
    Boot(data_.path());  // no Sheets/LevelDesign.csv
    EXPECT_TRUE(levels().levels().empty());
    EXPECT_EQ(log_.CountContaining("LevelDesign.csv: cannot open file"), 1);
    // Frames must still run with an empty catalogue, and no board may appear meanwhile.
    engine().RunFrames(3);
    EXPECT_EQ(levels().CurrentLevelModel(), nullptr);
}

TEST_F(LevelCatalogue, TheJsonFileReadsIndexesAsNumbersOrStrings) {
    // A sheet with only its header leaves the catalogue empty, so the levels counted below come
    // from the JSON file alone.
    data_.WriteSheet("LevelDesign", "LEVEL,Data\n");
    data_.WriteStreamingAsset("Levels.json", R"([
        {"no": "0", "data": [[1,1,1]]},
        {"no": 4, "data": [[2,2,0],[2,0,0]], "name": "ignored"},
        {"no": "1"},
        {"no": 2, "data": "not an array"}
    ])");
    Boot(data_.path());
    levels().LoadDataFromTxt();
    EXPECT_EQ(log_.Count("levelCount : 4"), 1);
    const auto& dict = levels().levels();
    ASSERT_EQ(dict.size(), 4u);
    // "no" counts from zero and the level number is one higher: "0" gives level 1, "1" gives 2, 2
    // gives 3 and 4 gives 5. Level 4 stays absent, as gaps are allowed here.
    ASSERT_TRUE(dict.count(1) && dict.count(2) && dict.count(3) && dict.count(5));
    EXPECT_EQ(dict.at(1)->Holders(), (std::vector<std::vector<int>>{{1, 1, 1}}));
    EXPECT_EQ(dict.at(5)->Holders().size(), 2u);
    EXPECT_EQ(dict.at(5)->MaxTouusNumPerHolder(), 3);
    // An entry without "data", or with data that is no array, still becomes a level, only without
    // holders.
    EXPECT_TRUE(dict.at(2)->Holders().empty());
    EXPECT_TRUE(dict.at(3)->Holders().empty());
}

TEST_F(LevelCatalogue, TheJsonFileFailsSafely) {
    data_.WriteSheet("LevelDesign", "LEVEL,Data\n");
    Boot(data_.path());
    levels().LoadDataFromTxt();
    EXPECT_EQ(log_.CountContaining("Levels.json: cannot open the level file"), 1);

    struct Case {
        std::string text;
        const char* logged;  // empty: nothing logged, nothing loaded
        std::size_t loaded;
    };
    // The loaded count shows where a fault was met. Text that fails to parse, such as a comment or
    // 1e400, loads nothing, even when the first element is good. A bad element in parsed text
    // keeps those before it and drops those after, as {"no": 2} behind "x1" shows. Messages number
    // elements from zero, so element 1 is the second.
    std::vector<Case> cases = {
        {R"({"no": 1})", "", 0},
        {R"([{"no": 0, "data": [[1]]}, // no comments
            {"no": 1}])",
         "Levels.json: ", 0},
        {R"([{"no": 0, "data": [[1]]}, {"no": "x1"}, {"no": 2}])", "element 1: \"no\" is not", 1},
        {R"([{"no": 0}, {"no": 0}])", "level 1 is already loaded", 1},
        {R"([{"no": 0}, {"no": 1, "data": [[1e400]]}])",
         "Levels.json: [json.exception.out_of_range", 0},
        {R"([{"no": 0}, {"no": 1, "data": [[1, 1, 1, 1, 1, 1, 1, 1, 1]]}])",
         "element 1: level 2: holder 1 has 9 slots", 1},
        {R"([{"no": 0}, {"no": [[1]]}])", "element 1: \"no\" is not", 1},
    };
    const std::string deep = "[{\"no\": 0}, {\"no\": 1, \"data\": " + std::string(100'000, '[') +
                             std::string(100'000, ']') + "}]";
    cases.push_back({deep, "Levels.json: values nested deeper than 64 levels", 0});
    // One holder with a ring and 499,999 empty slots. It is only two arrays deep, so it gets past
    // the nesting limit and must be refused by its slot count.
    std::string tall = "[{\"no\": 0}, {\"no\": 1, \"data\": [[1";
    for (int slot = 1; slot < 500'000; ++slot)
        tall += ",0";
    cases.push_back(
        {tall + "]]}]", "element 1: level 2: holder 1 has 500000 slots, more than the 8", 1});
    for (const auto& c : cases) {
        // Only the first 80 characters go into the trace, as the generated cases are hundreds of
        // thousands of characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        TempDataRoot data;
        data.WriteSheet("LevelDesign", "LEVEL,Data\n");
        data.WriteStreamingAsset("Levels.json", c.text);
        engine_.reset();
        Boot(data.path());
        LevelManager& catalogue = levels();
        // Cleared after Boot, so that the case expecting an empty log sees only what
        // LoadDataFromTxt writes.
        log_.Clear();
        catalogue.LoadDataFromTxt();
        EXPECT_EQ(catalogue.levels().size(), c.loaded);
        if (*c.logged)
            EXPECT_EQ(log_.CountContaining(c.logged), 1);
        else
            EXPECT_TRUE(log_.lines().empty());
    }
}

TEST_F(LevelCatalogue, ColourLookupCountsFromOneAndReadsBlackOutsideTheTable) {
    Boot();
    // Ids count from one while torusColors counts from zero, so id 1 reads entry 0 and id 10 reads
    // entry 9. Zero and negative ids read black.
    EXPECT_EQ(config().GetTorusColorById(0), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(config().GetTorusColorById(-2), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(config().GetTorusColorById(1), config().torusColors.at(0));
    EXPECT_EQ(config().GetTorusColorById(10), config().torusColors.at(9));
    // Clearing here ties the single log line to the lookup of id 11.
    log_.Clear();
    EXPECT_EQ(config().GetTorusColorById(11), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(log_.CountContaining("colour id 11 is outside the colour table"), 1);
    ASSERT_NE(config().hintTorusMaterial, nullptr);
    EXPECT_TRUE(config().hintTorusMaterial->transparent);
}

TEST_F(LevelCatalogue, BuildingABoardReplacesTheOldOneAtTheEndOfTheFrame) {
    BootAndStart();
    engine::Transform& parent = *levels().levelParent;
    ASSERT_EQ(parent.childCount(), 1);
    Level* first = levels().CurrentLevelModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelBean(), levels().CurrentLevelBean());
    EXPECT_EQ(levels().CurrentLevelBean()->Level(), 1);
    // The reference can be tested after the board is destroyed, which the raw pointer cannot.
    auto firstRef = engine::RefTo(first);

    levels().CreateLevel(2);
    EXPECT_EQ(levels().CurrentLevelBean()->Level(), 2);
    EXPECT_EQ(levels().CurrentLevelModel()->levelBean()->Level(), 2);
    // The new board is current straight after CreateLevel, but the old one leaves the parent only
    // once this frame has ended.
    engine().StepFixed();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(parent.childCount(), 1);

    // The icon board comes from its own template and not from a catalogue record, so there is a
    // model but no bean.
    levels().CreateIconLevel();
    EXPECT_EQ(levels().CurrentLevelBean(), nullptr);
    ASSERT_NE(levels().CurrentLevelModel(), nullptr);
    EXPECT_EQ(levels().CurrentLevelModel()->gameObject().name(), "IconLevel");
    engine().StepFixed();
    EXPECT_EQ(parent.childCount(), 1);
}

// The shipped resources with "Prefabs/IconLevel" replaced by `text`.
void ReplaceIconTemplate(const TempDataRoot& data, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path shipped = ShippedDataRoot() / "Resources";
    const fs::path resources = data.path() / "Resources";
    // fs::remove takes away a single entry and does not follow a link, so if Resources is a link
    // the folder it points to stays as it is.
    fs::remove(resources);
    fs::create_directories(resources / "Prefabs");
    // Prefabs is left out because it was just made as a real directory, in which one file can
    // differ while its neighbours are links.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Prefabs")
            fs::create_symlink(entry.path(), resources / entry.path().filename());
    // IconLevel.json must not be linked: the write below would go through the link and overwrite
    // the shipped template.
    for (const auto& entry : fs::directory_iterator(shipped / "Prefabs"))
        if (entry.path().filename() != "IconLevel.json")
            fs::create_symlink(entry.path(), resources / "Prefabs" / entry.path().filename());
    std::ofstream(resources / "Prefabs" / "IconLevel.json") << text;
}

TEST_F(LevelCatalogue, AnIconTemplateWithoutItsBoardComponentBuildsNoBoard) {
    data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
    // Has to happen before the boot, so that the engine finds the replaced template.
    ReplaceIconTemplate(data_,
                        R"({"name": "IconLevel", "children": [{"prefab": "Prefabs/Torus"}]})");
    BootAndStart(data_.path());
    engine::Transform& parent = *levels().levelParent;
    log_.Clear();
    levels().CreateIconLevel();
    EXPECT_EQ(log_.CountContaining("\"Prefabs/IconLevel\" has no Level component"), 1);
    EXPECT_EQ(levels().CurrentLevelModel(), nullptr);
    EXPECT_EQ(levels().CurrentLevelBean(), nullptr);
    engine().RunFrames(2);
    // Zero children means that the board from BootAndStart is gone too, not only the rejected
    // copy.
    EXPECT_EQ(parent.childCount(), 0) << "the copy that is no board is taken away";

    // A normal board is built again afterwards.
    levels().CreateLevel(1);
    ASSERT_NE(levels().CurrentLevelModel(), nullptr);
    EXPECT_EQ(levels().CurrentLevelModel()->holders().size(), 3u);
}

}  // namespace
