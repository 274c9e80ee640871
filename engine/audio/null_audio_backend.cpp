/*
 * Keeps the clock of sounds that are never heard. Play and PlayOneShot create voices under a
 * source id and record the call; Update runs the voices' time down and drops those that have
 * ended. A source has at most one main voice, which counts only while hasMain is true, and a list
 * of one-shots.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Advances one voice; false once it has ended.
bool Advance(NullAudioBackend::Voice& voice, double seconds) {
    if (voice.paused)
        return true;
    if (voice.delayLeft > 0.0) {
        // The delay uses up its part of the step and the rest goes to the sound: 0.5 s of delay
        // and a step of 0.75 s take 0.25 s off timeLeft.
        double waited = std::min(voice.delayLeft, seconds);
        voice.delayLeft -= waited;
        seconds -= waited;
        if (voice.delayLeft > 0.0)
            return true;
    }
    // A loop never runs out; it ends by Stop, Release or another Play.
    if (voice.loop)
        return true;
    voice.timeLeft -= seconds;
    return voice.timeLeft > 0.0;
}

}  // namespace

std::vector<NullAudioBackend::Voice> NullAudioBackend::VoicesOf(AudioSourceId source) const {
    std::vector<Voice> voices;
    auto it = sources_.find(source);
    if (it == sources_.end())
        return voices;
    if (it->second.hasMain)
        voices.push_back(it->second.main);
    voices.insert(voices.end(), it->second.oneShots.begin(), it->second.oneShots.end());
    return voices;
}

float NullAudioBackend::VolumeOf(AudioSourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? 1.0f : it->second.volume;
}

bool NullAudioBackend::Load(const AudioClip&, std::string&) {
    ++loads_;
    return true;
}

void NullAudioBackend::Record(PlayRecord play) {
    ++playCount_;
    // At 512 records the oldest 256 go in one move, leaving 257 after the push, so the vector is
    // not shifted on every call.
    if (plays_.size() >= 2 * kKeptPlays)
        plays_.erase(plays_.begin(), plays_.begin() + kKeptPlays);
    plays_.push_back(std::move(play));
}

void NullAudioBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                                   float volumeScale) {
    Source& s = sources_[source];
    s.volume = sourceVolume;
    Voice voice;
    voice.source = source;
    voice.clip = clip.path();
    voice.scale = volumeScale;
    voice.oneShot = true;
    voice.timeLeft = clip.length();
    s.oneShots.push_back(voice);
    // Volume 0.5 at scale 0.5 is recorded as 0.25, while the voice keeps its scale apart from the
    // source's volume.
    Record({source, clip.path(), sourceVolume * volumeScale, true, false, 0});
}

void NullAudioBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                            std::uint64_t delay) {
    Source& s = sources_[source];
    s.volume = volume;
    s.hasMain = true;
    // A fresh voice clears the pause and the times of the clip it replaces.
    s.main = Voice{};
    s.main.source = source;
    s.main.clip = clip.path();
    s.main.loop = loop;
    // Samples to seconds: 22050 becomes 0.5.
    s.main.delayLeft = static_cast<double>(delay) / kAudioDelaySampleRate;
    s.main.timeLeft = clip.length();
    Record({source, clip.path(), volume, false, loop, delay});
}

void NullAudioBackend::Stop(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    it->second.hasMain = false;
    it->second.oneShots.clear();
}

void NullAudioBackend::Pause(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    it->second.main.paused = true;
    for (Voice& v : it->second.oneShots)
        v.paused = true;
}

void NullAudioBackend::UnPause(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    it->second.main.paused = false;
    for (Voice& v : it->second.oneShots)
        v.paused = false;
}

void NullAudioBackend::SetVolume(AudioSourceId source, float volume) {
    // Creates the source if it is new, so VolumeOf can report a volume set before the first play.
    sources_[source].volume = volume;
}

bool NullAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = sources_.find(source);
    return it != sources_.end() && it->second.hasMain && !it->second.main.paused;
}

void NullAudioBackend::Release(AudioSourceId source) {
    sources_.erase(source);
}

void NullAudioBackend::Update(float seconds) {
    for (auto& [id, s] : sources_) {
        // Only the flag is cleared; the source and its volume stay until Release.
        if (s.hasMain && !Advance(s.main, seconds))
            s.hasMain = false;
        std::erase_if(s.oneShots, [&](Voice& v) { return !Advance(v, seconds); });
    }
}

}  // namespace engine
