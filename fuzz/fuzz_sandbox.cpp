/*
 * Builds and removes the temporary folder tree that the fuzz targets read through. The first Get
 * creates it and the static's destruction deletes it, so the inputs of one process share a tree
 * and replace each other's files.
 */
#include "fuzz/fuzz_sandbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/game_bootstrap.h"

namespace fuzz {

Sandbox& Sandbox::Get() {
    static Sandbox sandbox;
    return sandbox;
}

Sandbox::Sandbox() {
    // In memory where the system offers it: the stores sync every commit, which on a disk
    // would make a store input take tens of milliseconds.
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path();
    // mkdtemp fills in the X's in place, so it needs this writable string, which afterwards holds
    // the real folder name.
    std::string pattern = (base / "spindle-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz sandbox");
        std::abort();
    }
    root_ = pattern;
    const std::filesystem::path shipped = SPINDLE_DATA_DIR;
    // Making Resources/Fuzz also makes Resources a real folder, so inputs land here and not in the
    // shipped data. A shipped entry named Fuzz would collide with it and make create_symlink
    // throw.
    for (const char* folder : {"Sheets", "StreamingAssets", "Resources/Fuzz", "Stores"})
        std::filesystem::create_directories(root_ / folder);
    // The shipped resources stay readable (templates, sounds), beside the fuzzed input.
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Resources"))
        std::filesystem::create_symlink(entry.path(),
                                        root_ / "Resources" / entry.path().filename());
    std::filesystem::create_symlink(shipped / "Services.json", root_ / "Services.json");
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    // Removes the links themselves without following them, so the shipped data stays.
    std::filesystem::remove_all(root_, ignored);
}

void Sandbox::Write(const std::filesystem::path& file, std::string_view bytes) const {
    std::ofstream out(root_ / file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Sandbox::Remove(const std::filesystem::path& file) const {
    std::error_code ignored;
    std::filesystem::remove(root_ / file, ignored);
}

std::filesystem::path Sandbox::FreshStoreFolder() const {
    const std::filesystem::path folder = root_ / "Stores";
    std::error_code ignored;
    // Clears whole entries rather than known names, which also takes any journal files SQLite left
    // beside a store.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return folder;
}

std::unique_ptr<engine::Engine> Sandbox::GameEngine() const {
    return CreateGameEngine(root_, engine::PreferenceStore::OpenInMemory(), 20261224u);
}

}  // namespace fuzz
