// A preference file as a kill leaves it: the file and its write-ahead log, both as given. The
// input is the file's length (4 bytes, little-endian), the file, then the log. Read without
// change, then opened for play (a damaged pair set aside for a fresh store) and written.
#include <cstring>

#include "engine/prefs/preference_store.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t fileSize = 0;
    if (size < sizeof fileSize)
        return 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    std::string_view rest = fuzz::AsText(data + sizeof fileSize, size - sizeof fileSize);
    const std::string_view file = rest.substr(0, fileSize);
    const std::string_view log = rest.substr(file.size());

    auto& sandbox = fuzz::Sandbox::Get();
    const std::filesystem::path folder = sandbox.FreshStoreFolder();
    const std::filesystem::path path = folder / "prefs.sqlite";
    sandbox.Write(path.lexically_relative(sandbox.root()), file);
    sandbox.Write((folder / "prefs.sqlite-wal").lexically_relative(sandbox.root()), log);
    std::string error;
    if (auto store = engine::PreferenceStore::OpenReadOnly(path, error))
        for (const auto& entry : store->Entries())
            store->GetInt(entry.key);
    auto store = engine::PreferenceStore::Open(path);
    store->GetIntInRange("Level", 1, 1, 2147483646);
    store->SetInt("Level", 2);
    store->Entries();
    return 0;
}
