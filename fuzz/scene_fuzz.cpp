// A scene file: loaded as the scene, with the game's components, and run for a few frames.
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.WriteResource(fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    if (running->LoadScene(fuzz::kInputResource))
        running->RunFrames(3);
    return 0;
}
