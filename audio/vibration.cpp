/*
 * Passes buzz requests to the current engine's Android vibrator, once Allowed has found a manager
 * with vibration turned on.
 */
#include "audio/vibration.h"

#include "audio/audio_manager.h"
#include "engine/runtime/engine.h"

namespace {

// Without a manager the answer is no, so nothing buzzes.
bool Allowed() {
    AudioManager* audio = AudioManager::Instance();
    return audio && audio->IsTaptic();
}

}  // namespace

void Vibration::Vibrate() {
    Vibrate(VibrateTime);
}

void Vibration::Vibrate(long milliseconds) {
    if (Allowed())
        engine::Engine::Current().androidVibrator().Vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<long>& pattern, int repeat) {
    if (Allowed())
        engine::Engine::Current().androidVibrator().Vibrate(pattern, repeat);
}

// Does not ask the player's setting; without a running engine it reports false.
bool Vibration::HasVibrator() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running && running->androidVibrator().HasVibrator();
}

void Vibration::Cancel() {
    if (engine::Engine* running = engine::Engine::TryCurrent())
        running->androidVibrator().Cancel();
}
