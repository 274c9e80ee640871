// Shader programs kept between launches: a launch that finds them loads them instead of compiling,
// draws the very same picture, and a cache that is damaged, stale or refused by the driver is
// compiled afresh and rewritten. Needs a display (xvfb-run); without one these tests skip.
#include "platform/gles/program_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "platform/gles/scene_renderer.h"
#include "window/game_window.h"
#include "window/offscreen_canvas.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr WindowSize kSize{450, 800};

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The main scene in a window (for its GL context and something to draw), and a cache file in a
// folder of its own.
class KeptPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        std::string why;
        frontend_ = OpenMainScene(*game_, kSize, why);
        ASSERT_TRUE(frontend_) << why;
        game_->RunFrames(30);
        // The process id keeps passes that run side by side (release, sanitizers) apart.
        dir_ = fs::temp_directory_path() /
               ("spindle-programs-" + std::to_string(::getpid()) + "-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "programs.cache";
    }
    void TearDown() override {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // A launch's renderer over the cache file as it is now; the file is saved after it.
    struct Launch {
        int loaded = 0, kept = 0;
        bool built = false, saved = false;
        std::vector<std::uint8_t> picture;
    };
    Launch RunLaunch() {
        Launch launch;
        ProgramCache cache(file_);
        SceneRenderer renderer;
        launch.built = renderer.Init(&cache);
        launch.loaded = cache.loaded();
        launch.kept = cache.kept();
        launch.saved = cache.Save();
        if (launch.built) {
            OffscreenCanvas canvas(kSize);
            launch.picture = canvas.Draw(renderer, game_->scene());
        }
        return launch;
    }

    LogCapture log_;
    std::unique_ptr<Engine> game_;
    std::unique_ptr<WindowFrontend> frontend_;
    fs::path dir_, file_;
};

TEST_F(KeptPrograms, ASecondLaunchLoadsWhatTheFirstKeptAndDrawsTheSamePicture) {
    const Launch first = RunLaunch();
    ASSERT_TRUE(first.built && first.saved);
    EXPECT_EQ(first.loaded, 0);
    EXPECT_EQ(first.kept, 2);  // the lit program and the quads' program
    ASSERT_TRUE(fs::exists(file_));

    const auto written = fs::last_write_time(file_);
    const Launch second = RunLaunch();
    ASSERT_TRUE(second.built && second.saved);
    EXPECT_EQ(second.loaded, 2);
    EXPECT_EQ(second.kept, 0);
    // Nothing changed, so nothing was written.
    EXPECT_EQ(fs::last_write_time(file_), written);

    ASSERT_EQ(first.picture.size(), second.picture.size());
    EXPECT_TRUE(first.picture == second.picture);
    // Something was drawn: the board's colours, not one clear colour.
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < first.picture.size(); i += 4 * 97)
        colours.push_back(first.picture[i] << 16 | first.picture[i + 1] << 8 |
                          first.picture[i + 2]);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 50);
}

TEST_F(KeptPrograms, ABadCacheIsCompiledAfreshAndRewritten) {
    ASSERT_TRUE(RunLaunch().saved);
    const auto good = ReadBytes(file_);
    using Bytes = std::vector<std::uint8_t>;
    // Each spoils the file a different way; the checksums are remade where the parser must
    // pass it on to the driver or to the key lookup.
    auto remade = [&](const std::function<void(CachedProgram&)>& spoil) {
        auto programs = ParseProgramCache(good);
        EXPECT_TRUE(programs);
        for (CachedProgram& p : *programs)
            spoil(p);
        return SerialiseProgramCache(*programs);
    };
    struct Case {
        std::string what;
        Bytes file;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"cut short", Bytes(good.begin(), good.end() - 7), "is damaged"},
        {"not a cache at all", Bytes(300, 'x'), "is damaged"},
        {"binaries the driver refuses", remade([](CachedProgram& p) {
             for (auto& b : p.binary)
                 b = static_cast<std::uint8_t>(~b);
         }),
         "the driver refused a kept shader program"},
        {"another driver's programs", remade([](CachedProgram& p) { p.key ^= 1; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file_, c.file);
        log_.Clear();
        const Launch spoilt = RunLaunch();
        EXPECT_TRUE(spoilt.built && spoilt.saved);
        EXPECT_EQ(spoilt.loaded, 0);
        EXPECT_EQ(spoilt.kept, 2);
        if (!c.logged.empty()) {
            EXPECT_TRUE(log_.Contains(c.logged));
        }
        // The rewritten file holds this driver's programs only, and serves the next launch.
        auto rewritten = ParseProgramCache(ReadBytes(file_));
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->size(), 2u);
        EXPECT_EQ(RunLaunch().loaded, 2);
    }
}

}  // namespace
}  // namespace engine
