/*
 * Loads sounds by path and remembers each result, failures included, and keeps a backend in place
 * throughout. A clip has to pass three steps in turn: resolving the path, reading the WAV format
 * and loading in the backend. The first step that fails writes the log line.
 */
#include "engine/audio/audio.h"

#include "engine/audio/null_audio_backend.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/resources.h"

namespace engine {

Audio::Audio(Resources& resources)
    : resources_(resources), backend_(std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // backend() dereferences this pointer unchecked, so it must never become null.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

std::shared_ptr<const AudioClip> Audio::LoadClip(std::string_view path) {
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    std::shared_ptr<const AudioClip> clip;
    std::string error;
    auto file = resources_.Resolve(path, ".wav", &error);
    if (!file) {
        log::Error(Resources::RefusedPath("Audio", "sound", path, error));
    } else if (auto format = ReadWavFormat(*file, error); !format) {
        log::Error("Audio: missing sound \"" + Excerpt(path) + "\" (" + Excerpt(file->string()) +
                   ": " + error + ")");
    } else {
        auto loaded = std::make_shared<AudioClip>(std::string(path), *file, *format);
        if (backend_->Load(*loaded, error))
            clip = std::move(loaded);
        else
            log::Error("Audio: can not play sound \"" + Excerpt(path) + "\" (" +
                       Excerpt(file->string()) + ": " + error + ")");
    }
    // Reached on failure too: a second request for a missing sound finds the null entry above and
    // returns without touching the disk or the log.
    clips_.emplace(std::string(path), clip);
    return clip;
}

}  // namespace engine
