// Any bytes as the preference file: judged and read without change, then opened for play (a
// damaged file set aside for a fresh one), its outbox delivered as a launch delivers it, and
// written.
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Sandbox::Get().FreshStoreFolder() / "prefs.sqlite";
    fuzz::Sandbox::Get().Write(file.lexically_relative(fuzz::Sandbox::Get().root()),
                               fuzz::AsText(data, size));
    std::string error;
    if (auto store = engine::PreferenceStore::OpenReadOnly(file, error)) {
        for (const auto& entry : store->Entries()) {
            store->GetInt(entry.key);
            store->GetFloat(entry.key);
            store->GetString(entry.key);
        }
        store->GetIntInRange("Level", 1, 1, 2147483646);
    }
    auto store = engine::PreferenceStore::Open(file);
    store->GetInt("Diamond_Amount");
    {
        auto log = engine::EventStore::OpenInMemory();
        log->UseOutbox(*store);
        engine::PreferenceStore::Transaction pass(*store);
        store->SetInt("Level", 2);
        log->Add("analytics", "progression:complete", "Game:level_001", std::nullopt);
    }
    store->Entries();
    return 0;
}
