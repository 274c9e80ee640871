/*
 * Boots the game on a data folder that each test fills first, then checks how the clip table is
 * read, looked up and played. The table and the sounds it names are loaded while booting, so both
 * have to be on disk before BootWithTable runs. Lookups then go through the manager or the loaded
 * group, and the plays recorded by heard() and the lines in log_ show the outcome. A table that
 * cannot be read leaves the manager without a group, while an empty but valid one leaves it a
 * group with no entries.
 */
#include <gtest/gtest.h>

#include "audio/audio_clip_group.h"
#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "audio_test_support.h"

namespace {

using Common::Audio::AudioClipGroup;

// The game on a data folder whose clip table and sounds the test writes before booting.
class CustomClipTable : public AudioGame {
  protected:
    // Writes the table before booting, because the game reads it during the boot and a later
    // change would not be seen. Sounds must be written before this call too, or their entries come
    // up without a clip.
    void BootWithTable(const std::string& json) {
        data_.WriteClipTable(json);
        BootAndStart(data_.path());
    }
    AudioDataRoot data_;
};

// The ids 10 to 13 differ from the places 0 to 3, so a lookup that mixed the two up would fail.
// "Silent" leaves out its clip and volume to show the defaults, and the last entry repeats both
// the name "Tap" and the sound of "Win".
constexpr const char* kFourEntries = R"({"audioClips": [
    {"name": "Tap", "id": 10, "volume": 0.5, "clip": "Audio/Tap"},
    {"name": "Win", "id": 11, "volume": 0.8, "clip": "Audio/Win"},
    {"name": "Silent", "id": 12},
    {"name": "Tap", "id": 13, "clip": "Audio/Win", "isMain": false}
]})";

TEST_F(CustomClipTable, EntriesKeepTheirOrderNamesIdsAndVolumes) {
    data_.WriteSound("Audio/Tap", 0.05);
    data_.WriteSound("Audio/Win", 0.3);
    BootWithTable(kFourEntries);
    const auto& group = audio().audioClips();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->audioClips.size(), 4u);
    const auto& tap = *group->audioClips[0];
    EXPECT_EQ(tap.name, "Tap");
    EXPECT_EQ(tap.id, 10);
    // The first entry says nothing about isMain, so this is the default; only the last entry turns
    // it off.
    EXPECT_TRUE(tap.isMain);
    EXPECT_FLOAT_EQ(tap.volume, 0.5f);
    ASSERT_NE(tap.audioClip, nullptr);
    EXPECT_EQ(tap.audioClip->path(), "Audio/Tap");
    // An entry without a clip is kept in its place with a null sound, and a volume left out counts
    // as 1.
    EXPECT_EQ(group->audioClips[2]->audioClip, nullptr);
    EXPECT_FLOAT_EQ(group->audioClips[2]->volume, 1.0f);
    EXPECT_FALSE(group->audioClips[3]->isMain);
    // Entries sharing a sound share its clip.
    EXPECT_EQ(group->audioClips[1]->audioClip, group->audioClips[3]->audioClip);
    // The entries are named "Tap" and "Win" here, so these two are found by their places, 0 and 1,
    // and not by name.
    EXPECT_EQ(AudioClips::BUTTON_CLICK(), group->audioClips[0]);
    EXPECT_EQ(AudioClips::LEVEL_COMPLETE(), group->audioClips[1]);
}

TEST_F(CustomClipTable, GetClipAtIndexFallsBackToTheFirstEntryOutsideTheTable) {
    data_.WriteSound("Audio/Tap", 0.05);
    data_.WriteSound("Audio/Win", 0.3);
    BootWithTable(kFourEntries);
    const auto& entries = audio().audioClips()->audioClips;
    struct Case {
        int index;
        int expectedEntry;
    };
    // Four entries make 0 to 3 the valid range, so 4 is the first index past the end and -1 the
    // last one before the start. Both give entry 0, as do the far ones.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{-1, 0}, Case{4, 0}, Case{1000, 0},
                   Case{-1000, 0}}) {
        SCOPED_TRACE(c.index);
        // Compares pointers, so the lookup must hand out the table's own entry and not an equal
        // copy.
        EXPECT_EQ(audio().GetClipAtIndex(c.index),
                  entries[static_cast<std::size_t>(c.expectedEntry)]);
    }
}

TEST_F(CustomClipTable, GetClipFromNameFindsTheFirstExactMatch) {
    data_.WriteSound("Audio/Tap", 0.05);
    data_.WriteSound("Audio/Win", 0.3);
    BootWithTable(kFourEntries);
    const auto& group = *audio().audioClips();
    EXPECT_EQ(group.GetClipFromName("Tap"), group.audioClips[0]);  // not the later "Tap"
    EXPECT_EQ(group.GetClipFromName("Silent"), group.audioClips[2]);
    // These differ from a real name by case, by a trailing space, by being empty and by being only
    // a prefix, so a looser comparison would match at least one of them.
    for (const char* missing : {"tap", "Tap ", "", "Wi"}) {
        SCOPED_TRACE(missing);
        auto found = group.GetClipFromName(missing);
        // A miss gives a placeholder with id -1 and no sound instead of null, so the result can be
        // read without a null check.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, -1);
        EXPECT_EQ(found->audioClip, nullptr);
        // The placeholder must not be an entry of the table either, unlike an index out of range,
        // which falls back to the first one.
        for (const auto& entry : group.audioClips)
            EXPECT_NE(found, entry);
    }
}

TEST_F(CustomClipTable, OneShotsPlayAtTheSettingTimesTheEntryVolume) {
    data_.WriteSound("Audio/Tap", 0.05);
    data_.WriteSound("Audio/Win", 0.3);
    BootWithTable(kFourEntries);
    // Plays recorded while the game started would shift the indexes checked below.
    heard().ClearPlays();
    audio().PlayOneShot(audio().GetClipAtIndex(0));
    audio().PlayOneShot(audio().GetClipAtIndex(1));
    audio().PlayOneShot(audio().GetClipAtIndex(2));  // no sound: skipped
    audio().PlayLoopMusic(audio().GetClipAtIndex(1));
    audio().Play(audio().GetClipAtIndex(0));
    const auto& plays = heard().plays();
    // Five calls leave four plays because the silent entry records none, so plays[2] is the loop
    // and plays[3] the last Play. With the setting at 1, each volume is the entry's own factor: 1
    // x 0.5 for "Tap" and 1 x 0.8 for "Win".
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.8f);
    EXPECT_TRUE(plays[2].loop);
    EXPECT_FLOAT_EQ(plays[3].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 0.5f);  // Play sets the source's volume

    // The setting resets every source to itself, dropping the entry's factor.
    audio().SetVolume();
    // SetVolume is a toggle: the first call mutes and this one turns the sound back on, which puts
    // 1 in place of the 0.5 that Play left.
    audio().SetVolume();
    EXPECT_FLOAT_EQ(audio().audioSource()->volume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().LoopSource(audio().GetClipAtIndex(1))->volume(), 1.0f);
}

TEST_F(CustomClipTable, AnEmptyTableHandsOutEmptyEntries) {
    BootWithTable(R"({"audioClips": []})");
    ASSERT_NE(audio().audioClips(), nullptr);
    // With no first entry to fall back to, every index gives a placeholder, index 0 included.
    for (int index : {-1, 0, 1}) {
        auto entry = audio().GetClipAtIndex(index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, -1);
        EXPECT_FALSE(entry->isMain);
        EXPECT_EQ(entry->audioClip, nullptr);
    }
    EXPECT_NE(audio().GetClipAtIndex(0), audio().GetClipAtIndex(0));  // a new one each time
    heard().ClearPlays();
    // The accessor also gets a placeholder here, and an entry without a sound is skipped when
    // played.
    audio().PlayOneShot(AudioClips::BUTTON_CLICK());
    EXPECT_TRUE(heard().plays().empty());
}

TEST_F(CustomClipTable, AMissingSoundFileIsReportedOnceAndNeverPlayed) {
    data_.WriteSound("Audio/Win", 0.3);
    BootWithTable(kFourEntries);  // Audio/Tap.wav is missing
    // The boot alone logs this, before anything is played, since the clips are loaded together
    // with the table.
    EXPECT_EQ(log_.CountContaining("Audio/Tap"), 1);
    EXPECT_EQ(log_.CountContaining("Audio/Win"), 0);
    EXPECT_EQ(audio().GetClipAtIndex(0)->audioClip, nullptr);
    heard().ClearPlays();
    // Cleared after the first report, so any line found below would be a repeat.
    log_.Clear();
    // Tries each of the three ways to play, more than once, since none of them may record a play
    // or log again.
    for (int i = 0; i < 3; ++i) {
        audio().PlayOneShot(AudioClips::BUTTON_CLICK());
        audio().Play(AudioClips::BUTTON_CLICK());
        audio().PlayLoopMusic(AudioClips::BUTTON_CLICK());
    }
    // The same path asked again (another entry, another manager) is not reported again.
    EXPECT_EQ(engine().audio().LoadClip("Audio/Tap"), nullptr);
    EXPECT_TRUE(heard().plays().empty());
    EXPECT_TRUE(log_.lines().empty());
    // One missing file silences only its own entry; the others still play.
    audio().PlayOneShot(AudioClips::LEVEL_COMPLETE());
    EXPECT_EQ(heard().plays().size(), 1u);
}

// Tables a damaged or hand-edited file can hold: each is refused whole with one line, never
// half read, never thrown out of the reader, never read into a value it cannot hold.
TEST_F(CustomClipTable, AnUnreadableTableIsRefusedWithOneLine) {
    // A valid table gets the game running, so that the bad ones can be given to Load directly
    // without booting for each.
    BootWithTable(R"({"audioClips": []})");
    // Each reason is the part of the logged line that tells the cases apart. The numbers sit just
    // outside what a member holds: 1e300 fits a double but not a float, and 4294967296 is 2 to the
    // power of 32, one more than 32 bits can count.
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a number past double", R"({"audioClips": [{"name": "Tap", "volume": 1e400}]})",
         "number overflow parsing '1e400'"},
        // Each member of the wrong kind is named with what it takes.
        {"a volume past float", R"({"audioClips": [{"name": "Tap", "volume": 1e300}]})",
         "entry 0: \"volume\" must be a number within float, not 1e+300"},
        {"an id past int", R"({"audioClips": [{"name": "Tap", "id": 4294967296}]})",
         "entry 0: \"id\" must be a whole number within 32 bits, not 4294967296"},
        {"an id with a fraction", R"({"audioClips": [{"name": "Tap"}, {"id": 1e10}]})",
         "entry 1: \"id\" must be a whole number within 32 bits, not 10000000000.0"},
        {"a name that is a number", R"({"audioClips": [{"name": 3}]})",
         "entry 0: \"name\" must be a string, not 3"},
        {"isMain as a number", R"({"audioClips": [{"isMain": 1}]})",
         "entry 0: \"isMain\" must be true or false, not 1"},
        {"a clip that is a list", R"({"audioClips": [{"name": "Tap", "clip": ["Audio/Tap"]}]})",
         "entry 0: \"clip\" must be a string, not [\"Audio/Tap\"]"},
        {"a volume that is a string", R"({"audioClips": [{"volume": "loud"}]})",
         "entry 0: \"volume\" must be a number within float, not \"loud\""},
        {"two bad members, the first named", R"({"audioClips": [{"name": 1, "id": "x"}]})",
         "entry 0: \"name\" must be a string, not 1"},
        {"no list", R"({"audioClips": {"name": "Tap"}})", "\"audioClips\" is not a list"},
        {"no object", "[1, 2]", "\"audioClips\" is not a list"},
        {"an entry that is no object", R"({"audioClips": [[]]})", "entry 0 is not an object"},
        {"nesting 100,000 deep",
         "{\"audioClips\": [{\"name\": " + std::string(100'000, '[') + std::string(100'000, ']') +
             "}]}",
         "nested deeper than 64 levels"},
        {"not JSON", "{\"audioClips\": [", "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for every case, so Load has to read it again each time and
        // not remember the earlier refusal.
        data_.Write("Bad.json", c.text);
        log_.Clear();
        EXPECT_EQ(AudioClipGroup::Load(engine(), "Bad"), nullptr);
        // An ASSERT, because the checks below read the first line and need it to exist.
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string file = (data_.path() / "Resources" / "Bad.json").string();
        EXPECT_TRUE(log_.lines()[0].text.starts_with(
            "AudioClipGroup: unreadable clip table \"Bad\" (" + file + "): "))
            << log_.lines()[0].text;
        // Searched for anywhere in the line, as a reason may be only part of the message, such as
        // "parse error".
        EXPECT_NE(log_.lines()[0].text.find(c.reason), std::string::npos) << log_.lines()[0].text;
    }
}

TEST_F(CustomClipTable, AMissingTableIsReportedOnceAndNothingPlays) {
    BootAndStart(data_.path());  // no AudioClipGroup.json at all
    EXPECT_EQ(log_.CountContaining("AudioClipGroup"), 1);
    EXPECT_EQ(audio().audioClips(), nullptr);
    // Without a table the accessor still returns an entry, one with no sound, so callers need no
    // null check.
    auto click = AudioClips::BUTTON_CLICK();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->audioClip, nullptr);

    // Even an entry that has a sound is not played without the table.
    auto stray = std::make_shared<Common::Audio::AudioClipReference>("Stray", 3);
    // Written after the boot and loaded directly, so this clip is valid and only the missing table
    // can keep it from playing.
    data_.WriteSound("Audio/Stray", 0.1);
    stray->audioClip = engine().audio().LoadClip("Audio/Stray");
    ASSERT_NE(stray->audioClip, nullptr);
    heard().ClearPlays();
    audio().PlayOneShot(click);
    audio().PlayOneShot(stray);
    EXPECT_TRUE(heard().plays().empty());
    // The manager still works for what does not need the table.
    audio().SetVolume();
    EXPECT_TRUE(audio().IsMute());
}

TEST_F(CustomClipTable, AnUnreadableTableIsReportedOnceNamingIt) {
    const char* broken[] = {
        R"({"audioClips": [)",
        R"({"clips": []})",
        R"({"audioClips": {"name": "Tap"}})",
        R"({"audioClips": [{"name": "Tap"}, 7]})",
        R"({"audioClips": [{"name": 5}]})",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        // The count below is for one table at a time, so the lines of the one before must go.
        log_.Clear();
        BootWithTable(json);
        EXPECT_EQ(log_.CountContaining("AudioClipGroup"), 1);
        EXPECT_EQ(audio().audioClips(), nullptr);
        // Drops the running game so that the next round boots a new one, which reads its own
        // table.
        engine_.reset();
    }
}

}  // namespace
