#include "platform/sdl/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoundMixer::VoiceId SoundMixer::Start(Sound sound, bool loop, float gain) {
    // Whole frames only, so that left and right never swap.
    if (!sound || sound->size() < static_cast<std::size_t>(kChannels))
        return 0;
    voices_.push_back({next_, std::move(sound), 0, loop, false, std::max(gain, 0.0f)});
    // Ids count up and are not reused, so the id of a finished voice finds nothing rather than a
    // newer voice.
    return next_++;
}

SoundMixer::Voice* SoundMixer::Find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

void SoundMixer::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SoundMixer::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice))
        v->gain = std::max(gain, 0.0f);
}

void SoundMixer::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice))
        v->paused = paused;
}

bool SoundMixer::Playing(VoiceId voice) const {
    return voice != 0 && std::any_of(voices_.begin(), voices_.end(),
                                     [voice](const Voice& v) { return v.id == voice; });
}

void SoundMixer::Mix(float* out, std::size_t frames) {
    const std::size_t samples = frames * kChannels;
    std::fill(out, out + samples, 0.0f);
    for (Voice& v : voices_) {
        if (v.paused)
            continue;
        const std::vector<float>& data = *v.sound;
        const std::size_t whole = data.size() - data.size() % kChannels;
        std::size_t written = 0;
        while (written < samples && v.at < whole) {
            const std::size_t n = std::min(samples - written, whole - v.at);
            for (std::size_t i = 0; i < n; ++i)
                out[written + i] += data[v.at + i] * v.gain;
            written += n;
            v.at += n;
            if (v.at == whole && v.loop)
                v.at = 0;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return v.at >= v.sound->size() - v.sound->size() % kChannels;
    });
    Limit(out, frames);
}

void SoundMixer::Limit(float* out, std::size_t frames) {
    if (frameGains_.size() < frames)
        frameGains_.resize(frames);
    float* gain = frameGains_.data();
    // The most each frame may have, both channels alike so the sound stays where it was.
    bool loud = false;
    for (std::size_t f = 0; f < frames; ++f) {
        const float peak = std::max(std::abs(out[f * kChannels]), std::abs(out[f * kChannels + 1]));
        gain[f] = peak > kCeiling ? kCeiling / peak : 1.0f;
        loud = loud || gain[f] < 1.0f;
    }
    if (!loud && gain_ >= 1.0f)
        return;
    // Backwards, so the gain is already down when a loud frame comes...
    const float attack = 1.0f / static_cast<float>(kAttackFrames);
    for (std::size_t f = frames; f-- > 1;)
        gain[f - 1] = std::min(gain[f - 1], gain[f] + attack);
    // ...and forwards from where the last call left it, coming back up slowly.
    const float release = 1.0f / static_cast<float>(kReleaseFrames);
    float g = gain_;
    for (std::size_t f = 0; f < frames; ++f) {
        g = std::min(gain[f], g + release);
        // The clamp only takes off what rounding the gain may leave over the ceiling.
        for (std::size_t c = 0; c < kChannels; ++c)
            out[f * kChannels + c] = std::clamp(out[f * kChannels + c] * g, -kCeiling, kCeiling);
    }
    gain_ = g;
}

}  // namespace engine
