/*
 * Loads scenes through a whole Engine from a private data folder and checks what is running
 * afterwards and what was logged. Each test writes its scene files first, points dataRoot at the
 * folder, and keeps a LogCapture alive from before the engine is built. One test covers files or
 * paths that make a load fail, which must leave the current scene in place. The other covers
 * faults inside a usable scene, which cost one log line each but not the load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

TEST(SceneLoad, ASceneReplacesTheOldOneAndABrokenOneLeavesItRunning) {
    TempResources data;
    data.Write("Scenes/A.json", R"({"objects": [{"name": "First"}]})");
    data.Write("Scenes/B.json", R"({"objects": [{"name": "Second"}, {"name": "Third"}]})");
    data.Write("Scenes/Broken.json", R"({"things": []})");
    LogCapture log;
    EngineOptions options;
    options.dataRoot = data.root();
    Engine engine(std::move(options));

    ASSERT_TRUE(engine.LoadScene("Scenes/A"));
    ASSERT_TRUE(engine.LoadScene("Scenes/B"));
    // Both loads come before this step, so the second must win even though no step ran between
    // them.
    engine.StepFixed();
    EXPECT_EQ(engine.scene().Find("First"), nullptr);
    EXPECT_NE(engine.scene().Find("Third"), nullptr);

    // Three refusals: a file without an "objects" array, a file that does not exist, and a path
    // that starts by climbing with "..". B is looked up after each one, so a failure that cleared
    // the scene would show at the path that caused it.
    for (const char* path : {"Scenes/Broken", "Scenes/Missing", "../Scenes/B"}) {
        EXPECT_FALSE(engine.LoadScene(path)) << path;
        EXPECT_NE(engine.scene().Find("Second"), nullptr) << path << " kept the running scene";
    }
    EXPECT_EQ(log.CountContaining("Broken.json: a scene needs an \"objects\" array"), 1);
}

// Kept from the scene fuzz target: an object's name or a component's type that was not a string
// aborted the game (type_error.302). The scene now loads without them, one line per fault.
TEST(SceneLoad, ANameOrTypeThatIsNoStringGivesOneLineAndTheSceneLoads) {
    const std::filesystem::path regression = std::filesystem::path(SPINDLE_DATA_DIR).parent_path() /
                                             "fuzz" / "corpus" / "scene" /
                                             "regression-name-and-type-not-strings.json";
    std::ifstream in(regression, std::ios::binary);
    // Stops here with the path if the corpus file cannot be opened; otherwise an empty scene would
    // be written and fail later for a less obvious reason.
    ASSERT_TRUE(in) << regression;
    TempResources data;
    // The copy gives the input a name LoadScene can resolve, and that name is the "Fuzzed.json" in
    // the expected lines.
    data.Write("Scenes/Fuzzed.json",
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    LogCapture log;
    EngineOptions options;
    options.dataRoot = data.root();
    Engine engine(std::move(options));

    ASSERT_TRUE(engine.LoadScene("Scenes/Fuzzed"));
    engine.RunFrames(3);
    const char* lines[] = {
        "Fuzzed.json: ?: \"name\" must be a string, not [\"Main\"]",
        "Fuzzed.json: ?/?: \"name\" must be a string, not 2",
        "Fuzzed.json: Game: \"type\" must be a string naming a component, not "
        "{\"name\":\"GameManager\"}",
    };
    // The count is taken after three frames, so it also shows that running the scene adds no
    // further lines. It must hold before the loop indexes the captured lines in parallel with the
    // expected ones.
    ASSERT_EQ(log.lines().size(), std::size(lines)) << log.lines().front().text;
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_NE(log.lines()[i].text.find(lines[i]), std::string::npos) << log.lines()[i].text;
    // The object with the faulty component is still built; just the component is left out.
    GameObject* game = engine.scene().Find("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->components().empty());
    EXPECT_NE(engine.scene().Find("GameObject/GameObject"), nullptr)
        << "the unnamed object and its child are built under the default name";
}

}  // namespace
}  // namespace engine
