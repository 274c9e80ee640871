// Sound effects and looping tracks, the player's sound and vibration settings, and haptic pulses.
// One lives for the whole run: a later one removes itself when it is created.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "audio/audio_clip_group.h"
#include "audio/audio_clip_reference.h"
#include "audio/impact_feedback.h"
#include "audio/move_cue.h"
#include "core/mono_singleton.h"
#include "engine/audio/audio_source.h"

class AudioManager : public MonoSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
  public:
    using ClipRef = std::shared_ptr<const Common::Audio::AudioClipReference>;

    // Stored settings.
    static constexpr const char* kVolumeKey = "volume";  // float, 1 sound on, 0 off
    static constexpr const char* kTapticKey = "Taptic";  // int, 1 vibration on, 0 off

    bool IsMute() const { return m_isMute; }
    bool IsTaptic() const { return m_isTaptic; }
    // Flip the stored setting (not the one in memory) and apply it.
    void SetVolume();
    void SetTaptic();

    ClipRef GetClipAtIndex(int i) const;
    void PlayOneShot(const ClipRef& clip);
    void Play(const ClipRef& clip, std::uint64_t delay = 0, bool force = true,
              bool looping = false);
    // Each clip loops on a source of its own, made the first time.
    void PlayLoopMusic(const ClipRef& clip, std::uint64_t delay = 0);
    void Stop();
    void Pause();
    void Unpause();
    void Taptic(ImpactFeedback impact = ImpactFeedback::Medium);

    // The sound of `cue` (heard when sound is on) and its pulse (felt when vibration is on).
    void Cue(MoveCue cue);
    // A pulse of the given kind; nothing when vibration is off.
    void Pulse(HapticPulse pulse);

    // What the vibrator gives each pulse, in milliseconds (medium is Vibration::VibrateTime).
    static constexpr long kLightMilliseconds = 10;
    static constexpr long kStrongMilliseconds = 45;
    // Off/on from an off: two medium buzzes with a gap the finger tells apart, over before a
    // ring refused from just above its own holder lands back (0.12 s on), whose buzz would cut
    // the second one short.
    static constexpr long kDoublePattern[] = {0, 20, 50, 20};
    // Between the two impacts of a double pulse on iOS.
    static constexpr float kDoubleGapSeconds = 0.07f;

    // A manager has started and not yet gone.
    static bool hasStarted() { return m_isInitialized; }
    float volume() const { return m_volume; }
    const std::shared_ptr<const Common::Audio::AudioClipGroup>& audioClips() const {
        return m_audioClips;
    }
    engine::AudioSource* audioSource() const { return m_audioSource.get(); }
    // The source looping `clip`, or nullptr before PlayLoopMusic made one.
    engine::AudioSource* LoopSource(const ClipRef& clip) const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Class-wide, as a later manager must see that one runs. Cleared when the manager that set
    // it goes, so that a run (or a test) that makes a new engine gets a working manager again.
    static inline bool m_isInitialized = false;
    static inline engine::Ref<AudioManager> s_initializedBy;

    float m_volume = 1.0f;
    bool m_isMute = false;
    bool m_isTaptic = true;
    std::shared_ptr<const Common::Audio::AudioClipGroup> m_audioClips;
    engine::Ref<engine::AudioSource> m_audioSource;
    std::map<ClipRef, engine::Ref<engine::AudioSource>> m_loopSourceDic;
};
