/*
 * Plays clips by decoding them to the device's rate and letting SDL's audio thread pull mixed
 * blocks through Fill. Calls from the game get samples from Decoded and a voice from Start, and
 * sources_ remembers which voices belong to which source. Update has to run regularly, as it
 * counts delays down and forgets finished one-shots. The mixer is the state shared with the audio
 * thread; sounds_ and sources_ are not touched by Fill.
 */
#include "platform/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
// Both the block asked of the device and the size of Fill's mixing buffer; 1024 frames at 44100 a
// second last about 23 ms.
constexpr Uint16 kBufferFrames = 1024;

// Memory from SDL_LoadWAV has to go back through SDL_FreeWAV, not delete.
struct WavDeleter {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};
struct StreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

// The whole WAV file as stereo floats at `rate`; nullptr with the reason in `why`.
SoundMixer::Sound DecodeWav(const std::filesystem::path& file, int rate, std::string& why) {
    SDL_AudioSpec stored{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &stored, &raw, &length)) {
        why = SDL_GetError();
        return nullptr;
    }
    // Owned from here on, so the early returns below free it.
    std::unique_ptr<Uint8, WavDeleter> wav(raw);
    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(SDL_NewAudioStream(
        stored.format, stored.channels, stored.freq, AUDIO_F32SYS, SoundMixer::kChannels, rate));
    // The flush makes the converter give up the tail it holds back for resampling; without it the
    // end of the clip would be missing.
    if (!stream || SDL_AudioStreamPut(stream.get(), wav.get(), static_cast<int>(length)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    const int available = SDL_AudioStreamAvailable(stream.get());
    if (available <= 0) {
        why = "the file holds no samples";
        return nullptr;
    }
    // `available` is in bytes: one second of stereo at 44100 is 352800 bytes, or 88200 floats.
    auto samples =
        std::make_shared<std::vector<float>>(static_cast<std::size_t>(available) / sizeof(float));
    const int bytes = static_cast<int>(samples->size() * sizeof(float));
    if (SDL_AudioStreamGet(stream.get(), samples->data(), bytes) != bytes) {
        why = "the file's samples could not be converted";
        return nullptr;
    }
    return samples;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    // If the audio subsystem is already up, someone else started it, and the destructor leaves it
    // running.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Warning(std::string("Audio: no sound (SDL audio: ") + SDL_GetError() + ")");
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = SoundMixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioBackend::Fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &played_, 0);
    if (device_ == 0) {
        log::Warning(std::string("Audio: no sound (") + SDL_GetError() + ")");
        return;
    }
    open_ = true;
    // SDL opens a device paused; Fill is first called after this.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing ends the callbacks before the members go, so Fill cannot reach a destroyed mixer.
    if (device_)
        SDL_CloseAudioDevice(device_);
    if (!ownsSubsystem_)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // As the window does: SDL as a whole goes with the last of its users.
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

// Runs on the audio thread. SDL holds the device's lock around the callback, so no Locked is taken
// here.
void SdlAudioBackend::Fill(void* self, Uint8* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const std::size_t frames =
        static_cast<std::size_t>(bytes) / (sizeof(float) * SoundMixer::kChannels);
    float samples[kBufferFrames * SoundMixer::kChannels];
    // The stream need not be aligned for floats; mix in pieces the size of our own buffer.
    for (std::size_t done = 0; done < frames;) {
        // A request for 2500 frames is mixed as 1024, 1024 and 452.
        const std::size_t n = std::min<std::size_t>(frames - done, kBufferFrames);
        backend->mixer_.Mix(samples, n);
        std::memcpy(stream + done * sizeof(float) * SoundMixer::kChannels, samples,
                    n * sizeof(float) * SoundMixer::kChannels);
        done += n;
    }
}

// Returns nullptr without complaint when there is no device. A failure goes to `error` if given,
// otherwise to the log once per path. Failures are not cached, so the next call tries the file
// again.
SoundMixer::Sound SdlAudioBackend::Decoded(const std::string& path,
                                           const std::filesystem::path& file, std::string* error) {
    if (auto it = sounds_.find(path); it != sounds_.end())
        return it->second;
    if (!open_)
        return nullptr;
    std::string why;
    SoundMixer::Sound sound = DecodeWav(file, played_.freq, why);
    if (!sound) {
        if (error) {
            *error = why;
        } else if (std::find(failed_.begin(), failed_.end(), path) == failed_.end()) {
            failed_.push_back(path);
            log::Error("Audio: can not play sound \"" + path + "\" (" + file.string() + ": " + why +
                       ")");
        }
        return nullptr;
    }
    sounds_.emplace(path, sound);
    return sound;
}

bool SdlAudioBackend::Load(const AudioClip& clip, std::string& error) {
    // Without a device nothing is decoded, and nothing is wrong with the clip either.
    return !open_ || Decoded(clip.path(), clip.file(), &error) != nullptr;
}

SdlAudioBackend::Voice SdlAudioBackend::Start(const SoundMixer::Sound& sound, bool loop,
                                              float volume, float scale) {
    Locked locked(device_);
    // Volume 0.8 at scale 2 comes to 1.6 and plays at 1. The unclamped scale is kept in the voice
    // so that SetVolume can work the gain out afresh.
    const float gain = std::clamp(volume * scale, 0.0f, 1.0f);
    return {mixer_.Start(sound, loop, gain), scale};
}

bool SdlAudioBackend::Owns(const Voice& voice) const {
    Locked locked(device_);
    return mixer_.Playing(voice.id);
}

// Clears the record as well, so the old id is not used again.
void SdlAudioBackend::Halt(Voice& voice) {
    {
        Locked locked(device_);
        mixer_.Stop(voice.id);
    }
    voice = Voice{};
}

void SdlAudioBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                                  float volumeScale) {
    SoundMixer::Sound sound = Decoded(clip.path(), clip.file(), nullptr);
    if (!sound)
        return;
    Source& s = sources_[source];
    s.volume = sourceVolume;
    // Drops finished voices first, so a source that fires often does not pile them up.
    std::erase_if(s.oneShots, [&](const Voice& v) { return !Owns(v); });
    if (Voice voice = Start(sound, false, sourceVolume, volumeScale); voice.id != 0)
        s.oneShots.push_back(voice);
}

// Replaces the source's own clip and any pending one; its one-shots play on. If the clip cannot be
// decoded, the return comes before Halt and the current one continues.
void SdlAudioBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                           std::uint64_t delay) {
    SoundMixer::Sound sound = Decoded(clip.path(), clip.file(), nullptr);
    if (!sound)
        return;
    Source& s = sources_[source];
    s.volume = volume;
    s.paused = false;
    Halt(s.main);
    s.hasPending = false;
    if (delay > 0) {
        s.hasPending = true;
        // `delay` counts samples at kAudioDelaySampleRate, so that many samples make one second.
        // The path is enough here, because Decoded has just cached the sound for Update to find.
        s.pending = {clip.path(), static_cast<double>(delay) / kAudioDelaySampleRate, loop};
        return;
    }
    s.main = Start(sound, loop, volume, 1.0f);
}

void SdlAudioBackend::Stop(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    Source& s = it->second;
    Halt(s.main);
    s.hasPending = false;
    for (Voice& v : s.oneShots)
        Halt(v);
    s.oneShots.clear();
    s.paused = false;
}

void SdlAudioBackend::Pause(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    Source& s = it->second;
    // Also holds a pending clip, since Update skips the countdown of a paused source.
    s.paused = true;
    // One lock covers all the voices, so no block is mixed with only some of them paused.
    Locked locked(device_);
    mixer_.SetPaused(s.main.id, true);
    for (const Voice& v : s.oneShots)
        mixer_.SetPaused(v.id, true);
}

void SdlAudioBackend::UnPause(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    Source& s = it->second;
    s.paused = false;
    Locked locked(device_);
    mixer_.SetPaused(s.main.id, false);
    for (const Voice& v : s.oneShots)
        mixer_.SetPaused(v.id, false);
}

void SdlAudioBackend::SetVolume(AudioSourceId source, float volume) {
    Source& s = sources_[source];
    // Kept for a clip still waiting out its delay, which Update starts at this volume.
    s.volume = volume;
    Locked locked(device_);
    mixer_.SetGain(s.main.id, std::clamp(volume, 0.0f, 1.0f));
    // A one-shot keeps its share: volume 0.5 with scale 0.6 gives 0.3.
    for (const Voice& v : s.oneShots)
        mixer_.SetGain(v.id, std::clamp(volume * v.scale, 0.0f, 1.0f));
}

// A clip waiting out its delay counts as playing; a paused source does not, and one-shots are not
// considered.
bool SdlAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = sources_.find(source);
    if (it == sources_.end() || it->second.paused)
        return false;
    return it->second.hasPending || Owns(it->second.main);
}

void SdlAudioBackend::Release(AudioSourceId source) {
    // Erasing alone would lose the ids and leave the voices sounding with nothing to stop them.
    Stop(source);
    sources_.erase(source);
}

void SdlAudioBackend::Update(float seconds) {
    for (auto& [id, s] : sources_) {
        std::erase_if(s.oneShots, [&](const Voice& v) { return !Owns(v); });
        if (!s.hasPending || s.paused)
            continue;
        s.pending.secondsLeft -= seconds;
        // With 0.05 s left, a step of 0.1 s starts the clip now, from its beginning; the overshoot
        // is not made up.
        if (s.pending.secondsLeft > 0.0)
            continue;
        s.hasPending = false;
        auto sound = sounds_.find(s.pending.path);
        if (sound != sounds_.end())
            s.main = Start(sound->second, s.pending.loop, s.volume, 1.0f);
    }
}

}  // namespace engine
