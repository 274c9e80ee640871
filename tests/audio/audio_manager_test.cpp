/*
 * Checks the audio manager inside a running game, comparing its own state with the stored settings
 * and with the plays a null backend records. ShippedGame boots before each test on an empty store,
 * while StoredSettings lets a test fill the store first, because the manager reads it on waking.
 * Many tests clear the recorded plays just before acting, so that their counts cover that action
 * alone. The last tests cover the manager's lifetime: a second manager, two in one frame, and
 * several engines in a row.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include "audio/audio_clips.h"
#include "audio_test_support.h"
#include "core/game_manager.h"
#include "engine/object/game_object.h"

namespace {

using Records = std::vector<engine::NullAudioBackend::PlayRecord>;

// The shipped game after its first frame, on a fresh install.
class ShippedGame : public AudioGame {
  protected:
    // The base set-up runs first, then the game boots, so test bodies begin with a manager that
    // has already started.
    void SetUp() override {
        AudioGame::SetUp();
        BootAndStart();
    }
};

TEST_F(ShippedGame, AFreshInstallHasSoundAndVibrationOnAndStoresNothingYet) {
    EXPECT_FALSE(audio().IsMute());
    EXPECT_TRUE(audio().IsTaptic());
    EXPECT_FLOAT_EQ(audio().volume(), 1.0f);
    // Sound and vibration are on by default without being written, so a missing key has to be read
    // as on.
    EXPECT_FALSE(prefs().HasKey("volume"));
    EXPECT_FALSE(prefs().HasKey("Taptic"));
    ASSERT_NE(audio().audioSource(), nullptr);
    EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 1.0f);
    EXPECT_TRUE(AudioManager::hasStarted());
    // The manager of the main scene is the singleton, and it keeps across scene changes.
    EXPECT_EQ(audio().gameObject().name(), "AudioManager");
    EXPECT_TRUE(audio().gameObject().survivesSceneChange());
}

TEST_F(ShippedGame, TheTwoGameSoundsAreTheFirstTwoEntriesAndPlayAtFullVolume) {
    auto click = AudioClips::BUTTON_CLICK();
    auto complete = AudioClips::LEVEL_COMPLETE();
    ASSERT_TRUE(click && complete);
    EXPECT_EQ(click->name, "ButtonClick");
    EXPECT_EQ(complete->name, "LevelComplete");
    ASSERT_TRUE(click->audioClip && complete->audioClip);
    // Lengths are in seconds and may be off by a millisecond.
    EXPECT_NEAR(click->audioClip->length(), 0.06, 0.001);
    EXPECT_NEAR(complete->audioClip->length(), 0.8, 0.001);
    // Taken once: later calls hand out the same entries.
    EXPECT_EQ(AudioClips::BUTTON_CLICK(), click);
    // Ties the named sound to its place in the manager's list: index 1 is the second entry.
    EXPECT_EQ(AudioClips::LEVEL_COMPLETE(), audio().GetClipAtIndex(1));

    heard().ClearPlays();
    audio().PlayOneShot(click);
    audio().PlayOneShot(complete);
    const Records plays = PlaysOn(audio().audioSource());
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Audio/ButtonClick");
    EXPECT_EQ(plays[1].clip, "Audio/LevelComplete");
    for (const auto& play : plays) {
        EXPECT_TRUE(play.oneShot);
        EXPECT_FLOAT_EQ(play.volume, 1.0f);
    }
    // One-shots overlap: both are still sounding.
    EXPECT_EQ(heard().VoicesOf(audio().audioSource()->id()).size(), 2u);
}

TEST_F(ShippedGame, PassingALevelPlaysTheLevelCompleteSound) {
    heard().ClearPlays();
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    game->LevelPassed(false);
    // Runs a second of game time so that a sound started a little after the call is counted too,
    // and a repeated one would show up as a second play.
    engine().RunSeconds(1.0f);
    const Records plays = PlaysOn(audio().audioSource());
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Audio/LevelComplete");
}

TEST_F(ShippedGame, EachToggleFlipsTheStoredSettingAndTwoRestoreIt) {
    // Nothing is stored yet, so this first toggle starts from the default of on and writes 0.
    audio().SetVolume();
    EXPECT_TRUE(audio().IsMute());
    // The fallback of -1 is a value the toggle does not write, so a missing key cannot pass for a
    // stored 0.
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1.0f), 0.0f);
    audio().SetVolume();
    EXPECT_FALSE(audio().IsMute());
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 1.0f);

    audio().SetTaptic();
    EXPECT_FALSE(audio().IsTaptic());
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 0);
    audio().SetTaptic();
    EXPECT_TRUE(audio().IsTaptic());
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 1);
}

TEST_F(ShippedGame, TogglesFlipWhatIsStoredEvenWhenItDiffersFromTheManager) {
    // Something else wrote the settings behind the manager's back: the toggle goes by the store.
    prefs().SetFloat("volume", 0.0f);
    prefs().SetInt("Taptic", 0);
    // Confirms that the direct write did not reach the manager, so the two really disagree before
    // the toggle.
    ASSERT_FALSE(audio().IsMute());
    // The store says 0, so the toggle writes 1 and the manager stays unmuted. Had it flipped its
    // own state, it would now be muted with 0 stored.
    audio().SetVolume();
    EXPECT_FALSE(audio().IsMute());
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1.0f), 1.0f);
    audio().SetTaptic();
    EXPECT_TRUE(audio().IsTaptic());
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 1);

    // Any stored volume above zero counts as on, any stored vibration below one as off.
    prefs().SetFloat("volume", 0.25f);
    prefs().SetInt("Taptic", -3);
    // 0.25 counts as on, so the toggle mutes; -3 counts as off, so the next one turns vibration on
    // and stores 1.
    audio().SetVolume();
    EXPECT_TRUE(audio().IsMute());
    audio().SetTaptic();
    EXPECT_TRUE(audio().IsTaptic());
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 1);
}

TEST_F(ShippedGame, SoundOffSilencesOneShotsAndEveryLoopingTrack) {
    auto click = AudioClips::BUTTON_CLICK();
    auto complete = AudioClips::LEVEL_COMPLETE();
    // This track starts with the sound on, to show that the toggle reaches a track already
    // playing.
    audio().PlayLoopMusic(complete);
    engine::AudioSource* loop = audio().LoopSource(complete);
    ASSERT_NE(loop, nullptr);
    EXPECT_FLOAT_EQ(loop->volume(), 1.0f);

    audio().SetVolume();
    heard().ClearPlays();
    audio().PlayOneShot(click);
    const Records plays = PlaysOn(audio().audioSource());
    // The one-shot is still sent to the backend, at volume 0, instead of being skipped.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(loop->volume(), 0.0f);
    // Asks the backend as well, since changing the source's own number would not prove that the
    // sounding voice became silent.
    EXPECT_FLOAT_EQ(heard().VolumeOf(loop->id()), 0.0f);
    EXPECT_TRUE(loop->isPlaying());  // silenced, not stopped

    // A track started while the sound is off starts silent too.
    audio().PlayLoopMusic(click);
    ASSERT_NE(audio().LoopSource(click), nullptr);
    EXPECT_FLOAT_EQ(audio().LoopSource(click)->volume(), 0.0f);

    // Turning the sound on restores both tracks, including the one that was started in silence.
    audio().SetVolume();
    EXPECT_FLOAT_EQ(loop->volume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().LoopSource(click)->volume(), 1.0f);
}

TEST_F(ShippedGame, EachLoopingTrackHasOneSourceOfItsOwnAndTheManagerStopsAndPausesThemAll) {
    auto click = AudioClips::BUTTON_CLICK();
    auto complete = AudioClips::LEVEL_COMPLETE();
    // The start delay must reach the backend unchanged; it is checked in the play record below.
    audio().PlayLoopMusic(complete, 4410);
    engine::AudioSource* loop = audio().LoopSource(complete);
    ASSERT_NE(loop, nullptr);
    audio().PlayLoopMusic(complete);
    EXPECT_EQ(audio().LoopSource(complete), loop);  // the same source, started again
    audio().PlayLoopMusic(click);
    ASSERT_NE(audio().LoopSource(click), nullptr);
    EXPECT_NE(audio().LoopSource(click), loop);
    // The loop source sits on the manager's own object, not on a separate one.
    EXPECT_EQ(loop->gameObject().GetComponent<AudioManager>(), &audio());
    const Records plays = PlaysOn(loop);
    // Two plays on one source are the start and the restart; the click's track is not among them
    // because it has its own source.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].delay, 4410u);
    EXPECT_FALSE(plays[0].oneShot);

    // Starts the main source too, so that pausing and stopping are tested on it together with the
    // two loops.
    audio().Play(click);
    std::vector<engine::AudioSource*> sources = {audio().audioSource(), loop,
                                                 audio().LoopSource(click)};
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
    audio().Pause();
    for (auto* s : sources)
        EXPECT_FALSE(s->isPlaying());
    audio().Unpause();
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
    audio().Stop();
    for (auto* s : sources) {
        EXPECT_FALSE(s->isPlaying());
        // Stopping must also free the voices, which is more than isPlaying being false.
        EXPECT_TRUE(heard().VoicesOf(s->id()).empty());
    }
}

TEST_F(ShippedGame, PlayReplacesTheClipUnlessAskedNotToWhileOneSounds) {
    auto click = AudioClips::BUTTON_CLICK();
    auto complete = AudioClips::LEVEL_COMPLETE();
    engine::AudioSource* source = audio().audioSource();
    heard().ClearPlays();
    // The assertions show what the last two arguments do: the third forces the replacement, the
    // fourth makes the clip loop.
    audio().Play(complete, 0, true, true);
    EXPECT_EQ(source->clip(), complete->audioClip);
    EXPECT_TRUE(source->loop());
    audio().Play(click, 0, false);  // the chime still sounds: not forced, not played
    EXPECT_EQ(source->clip(), complete->audioClip);
    audio().Play(click);  // forced by default
    EXPECT_EQ(source->clip(), click->audioClip);
    // The earlier loop setting must not carry over to a clip played without it.
    EXPECT_FALSE(source->loop());
    const Records plays = PlaysOn(source);
    // Two plays, not three, because the unforced call was dropped without reaching the backend.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Audio/LevelComplete");
    EXPECT_EQ(plays[1].clip, "Audio/ButtonClick");

    // 0.2 s is well past the click's 0.06 s, so the source is idle and the next unforced call is
    // allowed to play.
    engine().RunSeconds(0.2f);  // the click is over
    ASSERT_FALSE(source->isPlaying());
    audio().Play(complete, 0, false);
    EXPECT_EQ(PlaysOn(source).size(), 3u);
}

TEST_F(ShippedGame, EntriesWithoutASoundAreNotPlayed) {
    // Has a name and an id but no clip; the null pointer further down is the other empty case.
    auto none = std::make_shared<const Common::Audio::AudioClipReference>("Nothing", 5);
    AudioManager& manager = audio();
    heard().ClearPlays();
    log_.Clear();
    manager.PlayOneShot(none);
    manager.Play(none);
    manager.PlayLoopMusic(none);
    manager.PlayOneShot(nullptr);
    EXPECT_TRUE(heard().plays().empty());
    // No loop source may be created for an entry that cannot sound, and the log must stay empty as
    // well.
    EXPECT_EQ(manager.LoopSource(none), nullptr);
    EXPECT_TRUE(log_.lines().empty());
}

TEST(AudioClipReferenceTest, ConstructorsSetTheirDefaults) {
    Common::Audio::AudioClipReference blank;
    // The two constructors differ in more than the name: a blank entry has id -1 and is not main,
    // a named one is main.
    EXPECT_EQ(blank.id, -1);
    EXPECT_FALSE(blank.isMain);
    EXPECT_FLOAT_EQ(blank.volume, 1.0f);
    EXPECT_EQ(blank.audioClip, nullptr);
    Common::Audio::AudioClipReference named("Tick", 7);
    EXPECT_EQ(named.id, 7);
    EXPECT_TRUE(named.isMain);
    EXPECT_EQ(named.name, "Tick");
    EXPECT_FLOAT_EQ(named.volume, 1.0f);
}

// A store that already holds the player's choices, before the game starts.
class StoredSettings : public AudioGame {
  protected:
    // The store is filled before it is handed to the engine; values written after the boot would
    // be too late for the manager's first read.
    void BootWith(float volume, int taptic) {
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetFloat("volume", volume);
        store->SetInt("Taptic", taptic);
        BootAndStart(ShippedDataRoot(), std::move(store));
    }
};

TEST_F(StoredSettings, AreReadWhenTheManagerWakes) {
    struct Case {
        float volume;
        int taptic;
        bool mute;
        bool vibrate;
    };
    // Sound is on for a volume above zero, so 0.5 is not mute and -1 is. Vibration needs 1 here: a
    // stored 2 reads as off. The volume is kept as stored, so -1 stays -1.
    for (Case c : {Case{1.0f, 1, false, true}, Case{0.0f, 0, true, false},
                   Case{0.5f, 2, false, false}, Case{-1.0f, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", Taptic " << c.taptic);
        BootWith(c.volume, c.taptic);
        EXPECT_EQ(audio().IsMute(), c.mute);
        EXPECT_EQ(audio().IsTaptic(), c.vibrate);
        EXPECT_FLOAT_EQ(audio().volume(), c.volume);
        // The source itself starts at full volume; the setting scales what is played on it.
        EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 1.0f);
        // The engine is dropped before the next case boots its own, so no manager carries over.
        engine_.reset();
    }
}

TEST_F(StoredSettings, SoundStoredOffPlaysOneShotsAndNewTracksAtZero) {
    BootWith(0.0f, 1);
    heard().ClearPlays();
    audio().PlayOneShot(AudioClips::BUTTON_CLICK());
    audio().PlayLoopMusic(AudioClips::LEVEL_COMPLETE());
    ASSERT_EQ(heard().plays().size(), 2u);
    // Both kinds of play must start silent without any toggle in this session.
    EXPECT_FLOAT_EQ(heard().plays()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(heard().plays()[1].volume, 0.0f);
    audio().SetVolume();
    EXPECT_FALSE(audio().IsMute());
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1.0f), 1.0f);
}

TEST_F(ShippedGame, ASecondManagerMadeAfterTheFirstStartedRemovesItsOwnObject) {
    AudioManager& first = audio();
    // Moves the setting away from its default, so a second manager that reset it would be noticed
    // at the end.
    audio().SetTaptic();  // vibration off
    audio().PlayLoopMusic(AudioClips::LEVEL_COMPLETE());
    engine::AudioSource* firstSource = first.audioSource();
    engine::AudioSource* firstLoop = first.LoopSource(AudioClips::LEVEL_COMPLETE());
    // Counted before the second object exists, so that the same number afterwards proves its
    // removal.
    const std::size_t objects = engine().scene().objectCount();

    engine::GameObject* object = engine().scene().CreateGameObject("Second Audio");
    auto* second = object->AddComponent<AudioManager>();
    // The second manager wakes inside AddComponent and marks its object at once; the object itself
    // leaves the scene in the next step.
    EXPECT_TRUE(object->isDestroying());
    EXPECT_EQ(second->audioSource(), nullptr);  // it went before making anything
    EXPECT_EQ(object->GetComponent<engine::AudioSource>(), nullptr);
    engine().StepFixed();
    EXPECT_EQ(engine().scene().Find("Second Audio"), nullptr);
    EXPECT_EQ(engine().scene().objectCount(), objects);

    EXPECT_EQ(AudioManager::Instance(), &first);
    EXPECT_TRUE(AudioManager::hasStarted());
    EXPECT_EQ(first.audioSource(), firstSource);
    // The first manager must keep its source, its playing track and its setting, untouched by the
    // second one's removal.
    EXPECT_EQ(first.LoopSource(AudioClips::LEVEL_COMPLETE()), firstLoop);
    EXPECT_TRUE(firstLoop->isPlaying());
    EXPECT_FALSE(first.IsTaptic());
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 0);
}

TEST_F(ShippedGame, TwoManagersMadeInTheSameFrameBothStay) {
    // Only a manager that has started turns later ones away.
    engine().scene().Destroy(&audio().gameObject());
    // The step completes the removal, which clears the started flag that would turn the new
    // managers away.
    engine().StepFixed();
    ASSERT_FALSE(AudioManager::hasStarted());
    // Both are added before the next step, so neither has started when the other wakes.
    auto* a = engine().scene().CreateGameObject("A")->AddComponent<AudioManager>();
    auto* b = engine().scene().CreateGameObject("B")->AddComponent<AudioManager>();
    engine().StepFixed();
    EXPECT_FALSE(a->gameObject().isDestroying());
    EXPECT_FALSE(b->gameObject().isDestroying());
    EXPECT_NE(a->audioSource(), nullptr);
    EXPECT_NE(b->audioSource(), nullptr);
}

// Uses the base fixture because the test boots for itself, three times over.
TEST_F(AudioGame, EveryNewEngineGetsAWorkingManagerAndFreshClips) {
    // The class-wide started flag and the clip cache belong to the manager that set them: a test
    // suite (or a run) that makes engine after engine must not see the last one's.
    std::shared_ptr<const Common::Audio::AudioClipReference> previous;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        BootAndStart();
        EXPECT_TRUE(AudioManager::hasStarted());
        ASSERT_NE(audio().audioSource(), nullptr);
        EXPECT_FALSE(audio().gameObject().isDestroying());
        auto click = AudioClips::BUTTON_CLICK();
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click, audio().GetClipAtIndex(0));
        // previous still owns the last run's entry, so its address cannot be reused and a
        // different pointer really means a new entry.
        EXPECT_NE(click, previous);
        previous = click;
        heard().ClearPlays();
        audio().PlayOneShot(click);
        EXPECT_EQ(heard().plays().size(), 1u);
        engine_.reset();
        // Destroying the engine must clear the flag, or the next run's manager would remove itself
        // as a second one.
        EXPECT_FALSE(AudioManager::hasStarted());
    }
}

}  // namespace
