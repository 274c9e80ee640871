// The publisher settings asset (BrevanoSettings.json).
#include "fuzz/fuzz_sandbox.h"
#include "sdk/settings/brevano_settings.h"

// Each input gets a newly built engine, and the loaded settings are dropped: only a crash, abort
// or hang fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.WriteResource(fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    BrevanoSettings::Load(*running, fuzz::kInputResource);
    return 0;
}
