// A template (prefab) file: parsed, then copied into the scene with the game's components, then
// the copy destroyed.
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& sandbox = fuzz::Sandbox::Get();
    sandbox.WriteResource(fuzz::AsText(data, size));
    auto running = sandbox.GameEngine();
    auto tmpl = running->resources().LoadTemplate(fuzz::kInputResource);
    if (!tmpl)
        return 0;
    if (engine::GameObject* copy = running->resources().Instantiate(*tmpl)) {
        running->RunFrames(2);
        running->scene().Destroy(copy);
    }
    running->RunFrames(1);
    return 0;
}
