/*
 * Loads small scene files from a temporary data root into one engine and looks objects up by name,
 * showing that a successful load swaps the whole scene while a failed one returns false and
 * changes nothing.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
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
    engine.StepFixed();
    EXPECT_EQ(engine.scene().Find("First"), nullptr);
    EXPECT_NE(engine.scene().Find("Third"), nullptr);

    // A file of the wrong shape, a missing file and a path starting with ".." fail in turn, each
    // with B's objects still present.
    for (const char* path : {"Scenes/Broken", "Scenes/Missing", "../Scenes/B"}) {
        EXPECT_FALSE(engine.LoadScene(path)) << path;
        EXPECT_NE(engine.scene().Find("Second"), nullptr) << path << " kept the running scene";
    }
    EXPECT_EQ(log.CountContaining("Broken.json: a scene needs an \"objects\" array"), 1);
}

}  // namespace
}  // namespace engine
