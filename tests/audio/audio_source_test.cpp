/*
 * Drives an audio source on a real engine whose null backend records plays and live voices, which
 * the tests read instead of listening. The fixture writes two sounds, starts the engine and loads
 * both clips; a test then calls the source, moves engine time with RunSeconds and checks which
 * voices remain. The last test needs no engine and hands WAV files straight to ReadWavFormat.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"

namespace {

using engine::AudioSource;
using engine::NullAudioBackend;

// A bare engine on a data folder holding a 0.5 s and a 0.1 s sound, with one audio source.
class SourceWithSounds : public ::testing::Test {
  protected:
    // The sounds must be on disk before LoadClip asks for them, and these two loads make up the
    // whole count the cache test expects.
    SourceWithSounds() {
        data_.WriteSound("Audio/Long", 0.5);
        data_.WriteSound("Audio/Short", 0.1);
        engine::EngineOptions options;
        options.dataRoot = data_.path();
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        source_ = engine_->scene().CreateGameObject("Speaker")->AddComponent<AudioSource>();
        longClip_ = engine_->audio().LoadClip("Audio/Long");
        shortClip_ = engine_->audio().LoadClip("Audio/Short");
    }
    NullAudioBackend& heard() {
        return dynamic_cast<NullAudioBackend&>(engine_->audio().backend());
    }

    // Members are destroyed in reverse order, so the clips and the engine go before the data
    // folder is removed, and log_ outlives them. source_ is not an owner.
    engine::LogCapture log_;
    AudioDataRoot data_;
    std::unique_ptr<engine::Engine> engine_;
    AudioSource* source_ = nullptr;
    std::shared_ptr<const engine::AudioClip> longClip_;
    std::shared_ptr<const engine::AudioClip> shortClip_;
};

TEST_F(SourceWithSounds, ClipsAreReadFromTheirFilesAndCachedByPath) {
    ASSERT_NE(longClip_, nullptr);
    EXPECT_EQ(longClip_->path(), "Audio/Long");
    EXPECT_EQ(longClip_->frequency(), 44100);
    EXPECT_EQ(longClip_->channels(), 1);
    EXPECT_EQ(longClip_->samples(), 22050u);
    EXPECT_DOUBLE_EQ(longClip_->length(), 0.5);
    EXPECT_EQ(engine_->audio().LoadClip("Audio/Long"), longClip_);
    EXPECT_EQ(heard().loadCount(), 2);  // once per path, however often asked
}

TEST_F(SourceWithSounds, BadSoundPathsAreReportedOnceEach) {
    // If followed, the dots in the second path would lead back to the existing Audio/Long.wav, so
    // null shows the path itself is refused. Asking twice shows that a failure is remembered: the
    // second call adds no log line.
    for (const char* path : {"Audio/Nope", "../Resources/Audio/Long", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        log_.Clear();
        EXPECT_EQ(engine_->audio().LoadClip(path), nullptr);
        EXPECT_EQ(engine_->audio().LoadClip(path), nullptr);
        EXPECT_EQ(log_.CountContaining(path), 1);
    }
    data_.Write("Audio/Text.wav", "not a sound at all");
    EXPECT_EQ(engine_->audio().LoadClip("Audio/Text"), nullptr);
    EXPECT_TRUE(log_.Contains("not a RIFF/WAVE file"));
}

TEST_F(SourceWithSounds, OneShotsOverlapAndFollowTheSourceVolume) {
    source_->SetVolume(0.5f);
    source_->PlayOneShot(longClip_, 0.8f);
    source_->PlayOneShot(shortClip_);
    ASSERT_EQ(heard().plays().size(), 2u);
    // Source volume times the call's scale: 0.5 * 0.8 = 0.4 for the long sound, 0.5 * 1 for the
    // short one with its default scale.
    EXPECT_FLOAT_EQ(heard().plays()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(heard().plays()[1].volume, 0.5f);
    EXPECT_TRUE(heard().plays()[0].oneShot);
    EXPECT_FALSE(source_->isPlaying());  // one-shots are not the source's own clip
    auto voices = heard().VoicesOf(source_->id());
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].scale, 0.8f);

    // A voice keeps its scale apart from the source volume, so a volume set later still reaches
    // sounds already playing. Values above 1 are clamped.
    source_->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(heard().VolumeOf(source_->id()), 0.0f);
    source_->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source_->volume(), 1.0f);

    engine_->RunSeconds(0.2f);  // the short one is over
    voices = heard().VoicesOf(source_->id());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "Audio/Long");
    engine_->RunSeconds(0.4f);
    EXPECT_TRUE(heard().VoicesOf(source_->id()).empty());
}

TEST_F(SourceWithSounds, PlayRunsTheClipForItsLengthAfterItsDelayUnlessLooping) {
    source_->SetClip(shortClip_);
    source_->Play(4410);  // 0.1 s at 44.1 kHz
    ASSERT_EQ(heard().plays().size(), 1u);
    EXPECT_EQ(heard().plays()[0].delay, 4410u);
    EXPECT_FALSE(heard().plays()[0].oneShot);
    EXPECT_TRUE(source_->isPlaying());  // waiting counts
    // Delay and clip take 0.1 s each, so the sound ends at 0.2 s: 0.15 s is inside the clip and
    // 0.25 s is past its end.
    engine_->RunSeconds(0.15f);
    EXPECT_TRUE(source_->isPlaying());
    engine_->RunSeconds(0.1f);
    EXPECT_FALSE(source_->isPlaying());

    source_->SetLoop(true);
    source_->Play();
    engine_->RunSeconds(2.0f);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_TRUE(heard().plays().back().loop);

    // Play again replaces the clip rather than adding one.
    source_->SetClip(longClip_);
    source_->Play();
    auto voices = heard().VoicesOf(source_->id());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "Audio/Long");
}

TEST_F(SourceWithSounds, PauseHoldsEverySoundOfTheSourceInPlace) {
    source_->SetClip(shortClip_);
    source_->Play();
    source_->PlayOneShot(longClip_);
    engine_->RunSeconds(0.05f);
    source_->Pause();
    EXPECT_FALSE(source_->isPlaying());
    engine_->RunSeconds(1.0f);  // nothing runs out while paused
    EXPECT_EQ(heard().VoicesOf(source_->id()).size(), 2u);
    source_->UnPause();
    EXPECT_TRUE(source_->isPlaying());
    // The short clip was paused with 0.05 s left, so 0.1 s finishes it, while the long sound is
    // just 0.15 s into its 0.5 s. isPlaying ignores that one-shot, but Stop ends it too.
    engine_->RunSeconds(0.1f);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(heard().VoicesOf(source_->id()).size(), 1u);  // the long one-shot goes on
    source_->Stop();
    EXPECT_TRUE(heard().VoicesOf(source_->id()).empty());
}

TEST_F(SourceWithSounds, ASourceThatGoesOrIsSwitchedOffFallsSilent) {
    auto* other = engine_->scene().CreateGameObject("Radio")->AddComponent<AudioSource>();
    EXPECT_NE(other->id(), source_->id());
    // Both sources loop, so neither can fall silent by running out.
    source_->SetClip(longClip_);
    source_->SetLoop(true);
    source_->Play();
    other->SetClip(longClip_);
    other->SetLoop(true);
    other->Play();

    source_->SetEnabled(false);
    EXPECT_FALSE(source_->isPlaying());
    log_.Clear();
    source_->Play();  // refused while off
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(log_.CountContaining("disabled source of \"Speaker\""), 1);

    // The id is copied while the component still exists, since the backend is asked about it after
    // the step that follows Destroy.
    const auto id = other->id();
    engine_->scene().Destroy(&other->gameObject());
    engine_->StepFixed();
    EXPECT_TRUE(heard().VoicesOf(id).empty());
}

TEST_F(SourceWithSounds, TemplatesNameTheClipVolumeAndLoop) {
    data_.Write("Test/Jukebox.json", R"({"name": "Jukebox", "components": [
        {"type": "AudioSource", "clip": "Audio/Long", "volume": 0.25, "loop": true}]})");
    engine::GameObject* box = engine_->resources().Instantiate("Test/Jukebox");
    ASSERT_NE(box, nullptr);
    auto* source = box->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The pointers are equal because the template's path goes through the same cache as the
    // fixture's LoadClip.
    EXPECT_EQ(source->clip(), longClip_);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(source->loop());
}

TEST(ReadWavFormatTest, ReadsTheHeaderAndRefusesWhatIsNotAWav) {
    AudioDataRoot data;
    auto path = [&](const std::string& name) { return data.path() / "Resources" / name; };
    // 1000 mono 16-bit frames are 2000 data bytes, after a header whose fmt chunk spans bytes 12
    // to 35 and whose data chunk starts at 36; the cuts below rely on these offsets.
    auto pcm = sounds::ToPcm16(std::vector<double>(1000, 0.1));
    std::string good = sounds::WavFile(pcm, 22050);
    data.Write("good.wav", good);
    // A LIST chunk before fmt and an odd-sized chunk before data are skipped.
    std::string extra = good.substr(0, 12) + std::string("LIST\x03\0\0\0abc\0", 12) +
                        good.substr(12, 24) + std::string("junk\x01\0\0\0x\0", 10) +
                        good.substr(36);
    // RIFF pads odd-sized chunks to even length, so both extra chunks end in a zero the reader
    // must step over. The explicit lengths 12 and 10 keep the zero bytes inside the literals from
    // ending the strings early.
    data.Write("extra.wav", extra);
    // Losing 500 bytes takes away 250 two-byte frames, though the size field still names 2000
    // bytes.
    data.Write("cut.wav", good.substr(0, good.size() - 500));

    std::string error;
    auto format = engine::ReadWavFormat(path("good.wav"), error);
    ASSERT_TRUE(format) << error;
    EXPECT_EQ(format->frequency, 22050);
    EXPECT_EQ(format->channels, 1);
    EXPECT_EQ(format->bitsPerSample, 16);
    EXPECT_EQ(format->frames, 1000u);
    format = engine::ReadWavFormat(path("extra.wav"), error);
    ASSERT_TRUE(format) << error;
    EXPECT_EQ(format->frames, 1000u);
    format = engine::ReadWavFormat(path("cut.wav"), error);
    ASSERT_TRUE(format) << error;
    EXPECT_EQ(format->frames, 750u);  // only what the file holds

    struct Bad {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    std::string adpcm = good;
    adpcm[20] = 2;
    for (const Bad& bad : {Bad{"empty.wav", "", "not a RIFF/WAVE file"},
                           Bad{"text.wav", "RIFF....AVIfmt ", "not a RIFF/WAVE file"},
                           Bad{"nofmt.wav", good.substr(0, 12), "no fmt chunk"},
                           Bad{"nodata.wav", good.substr(0, 36), "no data chunk"},
                           Bad{"adpcm.wav", adpcm, "unsupported encoding 2"}}) {
        SCOPED_TRACE(bad.name);
        data.Write(bad.name, bad.bytes);
        error.clear();
        EXPECT_FALSE(engine::ReadWavFormat(path(bad.name), error));
        EXPECT_EQ(error, bad.reason);
    }
    EXPECT_FALSE(engine::ReadWavFormat(path("absent.wav"), error));
    EXPECT_EQ(error, "no such file");
}

}  // namespace
