/*
 * Measures what saving and looking up an integer preference cost against a real store file. Each
 * benchmark builds its own TempStore, skips itself if the store has no path on disk, and reports
 * items per second. Setup stays outside the timed loops, and the folder goes when the benchmark
 * function returns.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a private temp folder, removed with it.
class TempStore {
  public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer.
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        store_ = engine::PreferenceStore::Open(dir_ / "prefs.db");
    }
    ~TempStore() {
        // The store is destroyed before its folder is removed, and the error_code overload keeps a
        // failed removal from throwing out of the destructor.
        store_.reset();
        std::error_code ec;
        if (!dir_.empty())
            fs::remove_all(dir_, ec);
    }
    engine::PreferenceStore& store() { return *store_; }
    bool onDisk() const { return !store_->path().empty(); }

  private:
    fs::path dir_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

// One durable commit per call: this is the cost of saving progress.
void BM_PreferenceWriteInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.onDisk()) {
        state.SkipWithError("could not create a store file");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        if (!temp.store().SetInt("coins", value++)) {
            state.SkipWithError("SetInt failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time counts the waits for the disk, which processor time would leave out.
BENCHMARK(BM_PreferenceWriteInt)->UseRealTime();

// A lookup among a typical save's worth of keys.
void BM_PreferenceReadInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.onDisk()) {
        state.SkipWithError("could not create a store file");
        return;
    }
    // Keys level.0 to level.199 are written untimed, so the key read below is one of them.
    for (int i = 0; i < 200; ++i)
        temp.store().SetInt("level." + std::to_string(i), i);
    const std::string key = "level.137";
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store().GetInt(key, -1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceReadInt);

}  // namespace
