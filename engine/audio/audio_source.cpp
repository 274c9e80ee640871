/*
 * Passes a component's play, stop and volume calls to the engine's audio backend under an id that
 * Awake obtains. Fields has to run before Awake for a template's clip path to be loaded. Until
 * Awake the id is 0, and the calls that check it leave the backend alone.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {

AudioBackend& AudioSource::backend() const {
    return engine().audio().backend();
}

void AudioSource::Fields(FieldVisitor& f) {
    f.Field("clip", clipPath_);
    f.Field("volume", volume_);
    f.Field("loop", loop_);
}

void AudioSource::Awake() {
    id_ = engine().audio().NewSourceId();
    // A template's volume does not pass through SetVolume, so it is clamped here.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    if (!clipPath_.empty())
        clip_ = engine().audio().LoadClip(clipPath_);
}

void AudioSource::OnDisable() {
    // A switched-off source falls silent, as on the phone.
    backend().Stop(id_);
}

void AudioSource::OnDestroy() {
    backend().Release(id_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled())
        return true;
    log::Warning(std::string("AudioSource: ") + what + " on a disabled source of \"" +
                 Excerpt(gameObject().name()) + "\" is ignored");
    return false;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Before Awake the volume is only stored; a later Play or PlayOneShot hands it to the backend.
    if (id_ != 0)
        backend().SetVolume(id_, volume_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        log::Warning("AudioSource: PlayOneShot without a clip on \"" +
                     Excerpt(gameObject().name()) + "\"");
        return;
    }
    if (CanPlay("PlayOneShot"))
        backend().PlayOneShot(id_, *clip, volume_, volumeScale);
}

void AudioSource::Play(std::uint64_t delay) {
    // Without a clip this returns silently, before CanPlay can log; the warning is for a disabled
    // source that has one.
    if (!clip_ || !CanPlay("Play"))
        return;
    backend().Play(id_, *clip_, volume_, loop_, delay);
}

void AudioSource::Stop() {
    if (id_ != 0)
        backend().Stop(id_);
}

void AudioSource::Pause() {
    if (id_ != 0)
        backend().Pause(id_);
}

void AudioSource::UnPause() {
    if (id_ != 0)
        backend().UnPause(id_);
}

bool AudioSource::isPlaying() const {
    // Also false before Awake, when there is no id to ask about.
    return id_ != 0 && backend().IsPlaying(id_);
}

}  // namespace engine
