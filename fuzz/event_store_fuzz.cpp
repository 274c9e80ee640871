// Any bytes as the event store: read without change and listed as `spindle events` does, then
// opened for the run (a damaged file set aside for a fresh one) and written.
#include "engine/services/event_store.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::Sandbox::Get().FreshStoreFolder() / "events.sqlite";
    fuzz::Sandbox::Get().Write(file.lexically_relative(fuzz::Sandbox::Get().root()),
                               fuzz::AsText(data, size));
    std::string error;
    if (auto store = engine::EventStore::OpenReadOnly(file, error))
        for (const auto& event : store->Events())
            engine::EventLine(event);
    auto store = engine::EventStore::Open(file);
    store->Add("analytics", "design", "fuzz", 1.0);
    for (const auto& event : store->Events())
        engine::EventLine(event);
    return 0;
}
