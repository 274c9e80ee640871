// The clip table asset (AudioClipGroup.json), then its entries looked up as the game does.
#include "audio/audio_clip_group.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.WriteResource(fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    auto table = Common::Audio::AudioClipGroup::Load(*running, fuzz::kInputResource);
    if (!table)
        return 0;
    for (int i : {-1, 0, 1, 2, 1000})
        table->GetClipAtIndex(i);
    table->GetClipFromName("ButtonClick");
    return 0;
}
