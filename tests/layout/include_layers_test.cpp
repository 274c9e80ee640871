// The include directions of the whole tree: nothing below includes anything above it.
#include "layout/include_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the check on the real source tree, then turns the question round and asks whether each row
// is still used by some file.
TEST(IncludeLayers, NoFileOfTheTreeIncludesAgainstTheLayers) {
    const layout::Scan scan = layout::CheckIncludes(SPINDLE_SOURCE_DIR, layout::Layers());
    for (const layout::Breach& breach : scan.breaches)
        ADD_FAILURE() << layout::Describe(breach);
    // A row whose folder holds no file guards nothing: its name is wrong or the folder moved.
    for (const layout::Layer& layer : layout::Layers()) {
        // Compares addresses, not names: Layers() hands back the same static table each time, so
        // the pointer from LayerOf can equal &layer.
        const bool holdsFiles = std::any_of(scan.files.begin(), scan.files.end(), [&](auto& f) {
            return layout::LayerOf(layout::Layers(), f) == &layer;
        });
        EXPECT_TRUE(holdsFiles) << layer.folder << " has a row but no C++ file";
    }
}

// A tree of two files: `file` with one include line, and the file that include names.
class SmallTree : public ::testing::Test {
  protected:
    // Only picks a name; the folder appears with the first Write. The two random draws keep test
    // processes that run at the same time out of each other's trees.
    void SetUp() override {
        std::random_device seed;
        root_ = fs::temp_directory_path() /
                ("spindle-layers-" + std::to_string(seed()) + std::to_string(seed()));
    }
    // The error_code overload does not throw, so a tree that cannot be removed does not fail the
    // test.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // CheckIncludes opens the file.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }

    // Root of the temporary tree; the paths given to Write are relative to it.
    fs::path root_;
};

// One include and the verdict expected for it. An empty `target` means that no such file is
// written, an empty `breach` that the scan must come back without any.
struct IncludeCase {
    const char* file;
    const char* included;  // as written between the quotes
    const char* target;    // where the included file is, from the root; "" for nowhere
    const char* breach;    // part of the reason given, "" for an include the layers allow
};

// The target file has no includes of its own, so a forbidden case must give exactly one breach,
// and it must belong to the including file. The cases cover siblings, a path that climbs with
// "..", the tests/ include folder, a missing file and folders without a row on either side.
TEST_F(SmallTree, ReportsExactlyTheIncludesThatReachUp) {
    const IncludeCase cases[] = {
        {"platform/gles/a.h", "game/b.h", "game/b.h", "platform/gles may include only engine"},
        {"platform/gles/a.cpp", "core/b.h", "core/b.h", "may include only engine"},
        {"platform/gles/a.cpp", "engine/b.h", "engine/b.h", ""},
        {"platform/sdl/a.cpp", "platform/web/b.h", "platform/web/b.h", "platform/sdl may"},
        {"platform/web/a.cpp", "app/qa/b.h", "app/qa/b.h", "platform/web may"},
        {"platform/web/a.cpp", "platform/gles/b.h", "platform/gles/b.h", ""},
        {"engine/x/a.cpp", "../../core/b.h", "core/b.h", "engine may include only itself"},
        {"engine/x/a.cpp", "b.h", "engine/x/b.h", ""},
        {"core/a.cpp", "ui/b.h", "ui/b.h", ""},
        {"ui/a.cpp", "game/b.h", "game/b.h", "ui may"},
        {"ui/a.cpp", "platform/gles/b.h", "platform/gles/b.h", "ui may"},
        {"tools/a.cpp", "app/b.h", "app/b.h", "tools may"},
        {"app/a.cpp", "platform/sdl/b.h", "platform/sdl/b.h", ""},
        {"tests/x/a.cpp", "support/b.h", "tests/support/b.h", ""},
        {"engine/a.cpp", "tests/b.h", "tests/b.h", "engine may"},
        {"core/a.cpp", "core/missing.h", "", "not found in the tree"},
        {"newfolder/a.cpp", "engine/b.h", "engine/b.h", "its folder has no row"},
        {"core/a.cpp", "data/shaders.txt", "data/shaders.txt", "included file's folder has no row"},
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.included);
        // Files left from the case before would be scanned too and could add breaches of their
        // own.
        fs::remove_all(root_);
        Write(c.file, "// a file\n#include <vector>\n  #  include \"" + std::string(c.included) +
                          "\"  // why\n");
        if (*c.target)
            Write(c.target, "#pragma once\n");

        const layout::Scan scan = layout::CheckIncludes(root_, layout::Layers());
        if (!*c.breach) {
            for (const layout::Breach& breach : scan.breaches)
                ADD_FAILURE() << layout::Describe(breach);
            continue;
        }
        ASSERT_EQ(scan.breaches.size(), 1u);
        const layout::Breach& breach = scan.breaches[0];
        EXPECT_EQ(breach.file, c.file);
        EXPECT_NE(breach.why.find(c.breach), std::string::npos) << breach.why;
        if (breach.line > 0) {
            EXPECT_EQ(breach.line, 3);
        }
    }
}

// The same forbidden include is planted in four places, three of them in folders the walk must
// skip. A single breach therefore shows both that those three were left out and that a deeper
// folder named build was not.
TEST_F(SmallTree, LeavesOutBuildAndHiddenFoldersAtTheTop) {
    Write("build/core/a.cpp", "#include \"app/b.h\"\n");
    Write("build-web/core/a.cpp", "#include \"app/b.h\"\n");
    Write(".git/core/a.cpp", "#include \"app/b.h\"\n");
    Write("core/build/a.cpp", "#include \"app/b.h\"\n");
    Write("app/b.h", "#pragma once\n");

    const layout::Scan scan = layout::CheckIncludes(root_, layout::Layers());
    // core/build/ is the game's own folder, not a build folder.
    ASSERT_EQ(scan.breaches.size(), 1u);
    EXPECT_EQ(scan.breaches[0].file, "core/build/a.cpp");
}

}  // namespace
