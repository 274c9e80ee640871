#include "platform/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Warning(std::string("Audio: no sound (SDL audio: ") + SDL_GetError() + ")");
            return;
        }
        ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::Warning(std::string("Audio: no sound (") + Mix_GetError() + ")");
        return;
    }
    open_ = true;
    channelSerial_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudioBackend::Chunk(const std::string& path, const std::filesystem::path& file,
                                  std::string* error) {
    if (auto it = chunks_.find(path); it != chunks_.end())
        return it->second;
    if (!open_)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        std::string why = Mix_GetError();
        if (error) {
            *error = why;
        } else if (std::find(failed_.begin(), failed_.end(), path) == failed_.end()) {
            failed_.push_back(path);
            log::Error("Audio: can not play sound \"" + path + "\" (" + file.string() + ": " + why +
                       ")");
        }
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

bool SdlAudioBackend::Load(const AudioClip& clip, std::string& error) {
    // Without a device nothing is decoded, and nothing is wrong with the clip either.
    return !open_ || Chunk(clip.path(), clip.file(), &error) != nullptr;
}

SdlAudioBackend::Voice SdlAudioBackend::Start(Mix_Chunk* chunk, bool loop, float volume,
                                              float scale) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room rather than drop the sound.
        int count = Mix_AllocateChannels(static_cast<int>(channelSerial_.size()) * 2);
        channelSerial_.resize(static_cast<std::size_t>(count), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0)
            return {};
    }
    Mix_Volume(channel, MixVolume(volume * scale));
    Voice voice{channel, nextSerial_++, scale};
    channelSerial_[static_cast<std::size_t>(channel)] = voice.serial;
    return voice;
}

bool SdlAudioBackend::Owns(const Voice& voice) const {
    return voice.channel >= 0 &&
           channelSerial_[static_cast<std::size_t>(voice.channel)] == voice.serial &&
           Mix_Playing(voice.channel) != 0;
}

void SdlAudioBackend::Halt(Voice& voice) {
    if (Owns(voice))
        Mix_HaltChannel(voice.channel);
    voice = Voice{};
}

void SdlAudioBackend::PlayOneShot(AudioSourceId source, const AudioClip& clip, float sourceVolume,
                                  float volumeScale) {
    Mix_Chunk* chunk = Chunk(clip.path(), clip.file(), nullptr);
    if (!chunk)
        return;
    Source& s = sources_[source];
    s.volume = sourceVolume;
    std::erase_if(s.oneShots, [&](const Voice& v) { return !Owns(v); });
    if (Voice voice = Start(chunk, false, sourceVolume, volumeScale); voice.channel >= 0)
        s.oneShots.push_back(voice);
}

void SdlAudioBackend::Play(AudioSourceId source, const AudioClip& clip, float volume, bool loop,
                           std::uint64_t delay) {
    Mix_Chunk* chunk = Chunk(clip.path(), clip.file(), nullptr);
    if (!chunk)
        return;
    Source& s = sources_[source];
    s.volume = volume;
    s.paused = false;
    Halt(s.main);
    s.hasPending = false;
    if (delay > 0) {
        s.hasPending = true;
        s.pending = {clip.path(), static_cast<double>(delay) / kAudioDelaySampleRate, loop};
        return;
    }
    s.main = Start(chunk, loop, volume, 1.0f);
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
    s.paused = true;
    if (Owns(s.main))
        Mix_Pause(s.main.channel);
    for (const Voice& v : s.oneShots)
        if (Owns(v))
            Mix_Pause(v.channel);
}

void SdlAudioBackend::UnPause(AudioSourceId source) {
    auto it = sources_.find(source);
    if (it == sources_.end())
        return;
    Source& s = it->second;
    s.paused = false;
    if (Owns(s.main))
        Mix_Resume(s.main.channel);
    for (const Voice& v : s.oneShots)
        if (Owns(v))
            Mix_Resume(v.channel);
}

void SdlAudioBackend::SetVolume(AudioSourceId source, float volume) {
    Source& s = sources_[source];
    s.volume = volume;
    if (Owns(s.main))
        Mix_Volume(s.main.channel, MixVolume(volume));
    for (const Voice& v : s.oneShots)
        if (Owns(v))
            Mix_Volume(v.channel, MixVolume(volume * v.scale));
}

bool SdlAudioBackend::IsPlaying(AudioSourceId source) const {
    auto it = sources_.find(source);
    if (it == sources_.end() || it->second.paused)
        return false;
    return it->second.hasPending || Owns(it->second.main);
}

void SdlAudioBackend::Release(AudioSourceId source) {
    Stop(source);
    sources_.erase(source);
}

void SdlAudioBackend::Update(float seconds) {
    for (auto& [id, s] : sources_) {
        std::erase_if(s.oneShots, [&](const Voice& v) { return !Owns(v); });
        if (!s.hasPending || s.paused)
            continue;
        s.pending.secondsLeft -= seconds;
        if (s.pending.secondsLeft > 0.0)
            continue;
        s.hasPending = false;
        auto chunk = chunks_.find(s.pending.path);
        if (chunk != chunks_.end())
            s.main = Start(chunk->second, s.pending.loop, s.volume, 1.0f);
    }
}

}  // namespace engine
