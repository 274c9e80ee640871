/*
 * Runs the game's sound and haptics through one manager that survives scene changes. Awake reads
 * the preferences, loads the clip table and adds the main source; Start then claims the shared
 * initialized flag, which makes Awake remove a later manager, and OnDestroy releases it. Single
 * sounds go through the main source, while each entry played as loop music gets its own, and
 * volume, stop and pause reach them all. Cue plays a move's sound and hands its pulse to Pulse.
 * The AudioClips functions serve entries from a cache tied to the running manager.
 */
#include "audio/audio_manager.h"

#include <array>
#include <iterator>
#include <vector>

#include "audio/audio_clips.h"
#include "audio/vibration.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_manager.h"

namespace {

// Holds only while Hint is the last enumerator and the values count up from 0; Hint is 5, which
// gives 6 cues.
constexpr int kMoveCueCount = static_cast<int>(MoveCue::Hint) + 1;

// The clips AudioClips hands out, and the manager they came from: a new manager (a new
// engine, say) takes them afresh.
struct ClipCache {
    engine::Ref<AudioManager> takenFrom;
    AudioManager::ClipRef buttonClick;
    AudioManager::ClipRef levelComplete;
    std::array<AudioManager::ClipRef, kMoveCueCount> cues;
};

ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

// Refills the cache only when the running manager is not the one it was taken from, so repeated
// calls hand out the same entries; loops are keyed by entry identity and depend on that.
const ClipCache* TakeClips() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return nullptr;
    ClipCache& cache = Cache();
    if (cache.takenFrom.get() != audio) {
        cache.takenFrom = engine::RefTo(audio);
        cache.buttonClick = audio->GetClipAtIndex(0);
        cache.levelComplete = audio->GetClipAtIndex(1);
        // Cue 0 takes table entry 2 and cue 5 takes entry 7. If the table is too short,
        // GetClipAtIndex gives entry 0 instead.
        for (int i = 0; i < kMoveCueCount; ++i)
            cache.cues[static_cast<std::size_t>(i)] =
                audio->GetClipAtIndex(AudioClips::kFirstCueIndex + i);
    }
    return &cache;
}

}  // namespace

std::shared_ptr<const Common::Audio::AudioClipReference> AudioClips::BUTTON_CLICK() {
    const ClipCache* cache = TakeClips();
    return cache ? cache->buttonClick : nullptr;
}

std::shared_ptr<const Common::Audio::AudioClipReference> AudioClips::LEVEL_COMPLETE() {
    const ClipCache* cache = TakeClips();
    return cache ? cache->levelComplete : nullptr;
}

std::shared_ptr<const Common::Audio::AudioClipReference> AudioClips::Of(MoveCue cue) {
    const ClipCache* cache = TakeClips();
    const auto i = static_cast<std::size_t>(cue);
    return cache && i < cache->cues.size() ? cache->cues[i] : nullptr;
}

void AudioManager::Awake() {
    if (m_isInitialized) {
        engine::log::Info("AudioManager: one is already running; removing \"" +
                          gameObject().name() + "\"");
        // The manager turned away here has loaded no table and added no source. Its OnDestroy
        // leaves the flag alone, because s_initializedBy names another manager.
        engine().scene().Destroy(&gameObject());
        return;
    }
    gameObject().SetSurvivesSceneChange(true);
    engine::PreferenceStore& prefs = engine().prefs();
    m_volume = prefs.GetFloat(kVolumeKey, 1.0f);
    m_isMute = m_volume <= 0.0f;
    m_audioClips = Common::Audio::AudioClipGroup::Load(engine());
    engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
    source->SetVolume(1.0f);
    m_audioSource = engine::RefTo(source);
    m_isTaptic = prefs.GetInt(kTapticKey, 1) == 1;
}

void AudioManager::Start() {
    if (!m_isInitialized)
        s_initializedBy = engine::RefTo(this);
    m_isInitialized = true;
}

void AudioManager::OnDestroy() {
    // Deliberate: the flag goes with the manager that set it, so the next engine's manager
    // (tests make many) is not turned away by one that no longer exists.
    if (s_initializedBy.get() == this) {
        m_isInitialized = false;
        s_initializedBy.reset();
    }
    // Drops the cached entries with their manager, so the cache does not keep old clips alive and
    // the next TakeClips asks the new manager.
    if (Cache().takenFrom.get() == this)
        Cache() = ClipCache{};
}

// Takes no level but flips between 0 and 1, judging by the stored preference and not by m_volume.
// A stored 0.4 becomes 0 and the next call makes it 1, so the 0.4 does not come back.
void AudioManager::SetVolume() {
    engine::PreferenceStore& prefs = engine().prefs();
    if (prefs.GetFloat(kVolumeKey, 1.0f) > 0.0f) {
        m_isMute = true;
        m_volume = 0.0f;
    } else {
        m_isMute = false;
        m_volume = 1.0f;
    }
    prefs.SetFloat(kVolumeKey, m_volume);
    if (engine::AudioSource* source = m_audioSource.get())
        source->SetVolume(m_volume);
    for (auto& [clip, loop] : m_loopSourceDic)
        if (engine::AudioSource* source = loop.get())
            source->SetVolume(m_volume);
}

// Flips the stored switch: 1 becomes 0 and 0 becomes 1. With nothing stored the default counts as
// on, so the first call turns haptics off.
void AudioManager::SetTaptic() {
    engine::PreferenceStore& prefs = engine().prefs();
    const int taptic = prefs.GetInt(kTapticKey, 1) < 1 ? 1 : 0;
    m_isTaptic = taptic == 1;
    prefs.SetInt(kTapticKey, taptic);
}

// Without a table the caller still gets an entry, not null, but one with no audioClip, which the
// play methods refuse.
AudioManager::ClipRef AudioManager::GetClipAtIndex(int i) const {
    if (!m_audioClips)
        return std::make_shared<const Common::Audio::AudioClipReference>();
    return m_audioClips->GetClipAtIndex(i);
}

void AudioManager::PlayOneShot(const ClipRef& clip) {
    // Without the table nothing is played; its absence was reported when it failed to load.
    if (!m_audioClips || !clip || !clip->audioClip)
        return;
    if (engine::AudioSource* source = m_audioSource.get())
        source->PlayOneShot(clip->audioClip, m_volume * clip->volume);
}

// Every call shares the main source, so without force a clip already playing there wins and the
// new request is dropped; with force the new clip replaces it.
void AudioManager::Play(const ClipRef& clip, std::uint64_t delay, bool force, bool looping) {
    engine::AudioSource* source = m_audioSource.get();
    if (!clip || !clip->audioClip || !source)
        return;
    if (source->isPlaying() && !force)
        return;
    source->SetClip(clip->audioClip);
    source->SetVolume(m_volume * clip->volume);
    source->SetLoop(looping);
    source->Play(delay);
}

void AudioManager::PlayLoopMusic(const ClipRef& clip, std::uint64_t delay) {
    if (!clip || !clip->audioClip)
        return;
    // The lookup makes an empty slot on an entry's first use. The source added for it serves later
    // calls too, so playing the same entry again does not layer a second loop over the first.
    engine::Ref<engine::AudioSource>& slot = m_loopSourceDic[clip];
    if (!slot)
        slot = engine::RefTo(gameObject().AddComponent<engine::AudioSource>());
    engine::AudioSource* source = slot.get();
    source->SetClip(clip->audioClip);
    source->SetLoop(true);
    source->SetVolume(m_volume * clip->volume);
    source->Play(delay);
}

engine::AudioSource* AudioManager::LoopSource(const ClipRef& clip) const {
    auto it = m_loopSourceDic.find(clip);
    return it == m_loopSourceDic.end() ? nullptr : it->second.get();
}

void AudioManager::Stop() {
    if (engine::AudioSource* source = m_audioSource.get())
        source->Stop();
    // The slots stay in the map, so PlayLoopMusic can use the same sources again after a stop.
    for (auto& [clip, loop] : m_loopSourceDic)
        if (engine::AudioSource* source = loop.get())
            source->Stop();
}

void AudioManager::Pause() {
    if (engine::AudioSource* source = m_audioSource.get())
        source->Pause();
    for (auto& [clip, loop] : m_loopSourceDic)
        if (engine::AudioSource* source = loop.get())
            source->Pause();
}

// Must visit the same sources as Pause, or a loop paused there would stay paused.
void AudioManager::Unpause() {
    if (engine::AudioSource* source = m_audioSource.get())
        source->UnPause();
    for (auto& [clip, loop] : m_loopSourceDic)
        if (engine::AudioSource* source = loop.get())
            source->UnPause();
}

// The strength reaches only iOS; on Android and desktop each impact gives the same default buzz.
void AudioManager::Taptic(ImpactFeedback impact) {
    if (!m_isTaptic)
        return;
    switch (engine().application().platform) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::Desktop:  // desktop builds behave as the Android build
            Vibration::Vibrate();
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            engine().iosHaptics().Impact(static_cast<int>(impact));
            break;
        default:
            break;  // no haptics elsewhere
    }
}

void AudioManager::Cue(MoveCue cue) {
    // A table shorter than the cues would hand out its first entry, the click: better silence.
    const int index = AudioClips::kFirstCueIndex + static_cast<int>(cue);
    // Strictly greater, because the last index is one below the size: Hint is 2 + 5 = 7 and needs
    // at least 8 entries. The pulse below follows even when no sound is played.
    if (m_audioClips && static_cast<int>(m_audioClips->audioClips.size()) > index)
        PlayOneShot(m_audioClips->GetClipAtIndex(index));
    Pulse(PulseOf(cue));
}

void AudioManager::Pulse(HapticPulse pulse) {
    if (!m_isTaptic || pulse == HapticPulse::None)
        return;
    switch (engine().application().platform) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::Desktop:  // desktop builds behave as the Android build
            // The vibrator has no strength of its own: a longer buzz is felt as a stronger one.
            switch (pulse) {
                case HapticPulse::Light:
                    Vibration::Vibrate(kLightMilliseconds);
                    break;
                case HapticPulse::Medium:
                    Vibration::Vibrate();
                    break;
                case HapticPulse::Double:
                    Vibration::Vibrate(
                        std::vector<long>(std::begin(kDoublePattern), std::end(kDoublePattern)),
                        -1);
                    break;
                case HapticPulse::Strong:
                    Vibration::Vibrate(kStrongMilliseconds);
                    break;
                case HapticPulse::None:
                    break;
            }
            break;
        // The braces give haptics its own scope; without them the jump to default would cross its
        // initialization, which C++ does not allow.
        case engine::RuntimePlatform::IPhonePlayer: {
            auto& haptics = engine().iosHaptics();
            switch (pulse) {
                case HapticPulse::Light:
                    haptics.Impact(static_cast<int>(ImpactFeedback::Light));
                    break;
                case HapticPulse::Medium:
                    haptics.Impact(static_cast<int>(ImpactFeedback::Medium));
                    break;
                case HapticPulse::Double:
                    haptics.Impact(static_cast<int>(ImpactFeedback::Medium));
                    // The second tap on unscaled time, so a paused game still gets it; it asks
                    // the setting again, as the player may have switched it off meanwhile.
                    engine::tween::DelayedCall(
                        engine().tweens(), kDoubleGapSeconds,
                        [self = engine::RefTo(this)] {
                            // The delay can outlast the manager, so the callback holds a Ref and
                            // resolves it only when it fires; a null result means no second tap.
                            AudioManager* audio = self.get();
                            if (audio && audio->m_isTaptic)
                                audio->engine().iosHaptics().Impact(
                                    static_cast<int>(ImpactFeedback::Medium));
                        })
                        .SetUpdate(true);
                    break;
                case HapticPulse::Strong:
                    haptics.Impact(static_cast<int>(ImpactFeedback::Heavy));
                    break;
                case HapticPulse::None:
                    break;
            }
            break;
        }
        default:
            break;  // no haptics elsewhere
    }
}
