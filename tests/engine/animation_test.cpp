/*
 * Drives the Animation component through a real engine: clips and prefabs are written as JSON to a
 * temporary data root, a prefab is instantiated, a clip is played, and the engine is stepped by
 * chosen times. The resulting transform and log are then compared with values worked out from the
 * keys. A clip must be started before the steps that advance it, and steps add up, so each
 * expected pose depends on all the steps before it in the test. The last two tests leave the
 * engine out and call the clip sampling and parsing functions directly.
 */
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same orientation, whichever sign the quaternion has.
void ExpectTurnedBy(const glm::quat& actual, const glm::vec3& eulerDegrees) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1 or
    // -1 means the same orientation. The tolerance of 1e-5 lets through a difference of about half
    // a degree.
    glm::quat expected(glm::radians(eulerDegrees));
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "expected euler " << eulerDegrees.x << " " << eulerDegrees.y << " " << eulerDegrees.z;
}

// Clip files and a "Mover" template that lists the good ones.
class ClipFiles : public ::testing::Test {
  protected:
    ClipFiles() {
        // Each key is a time followed by three values. Slide moves 10 along x in one second but
        // finishes its 90 degree turn at 0.5, so the two channels can be told apart in the second
        // half.
        data_.Write("Animations/Slide.json", R"({"length": 1,
            "position": [[0, 0, 0, 0], [1, 10, 0, 0]],
            "rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0]]})");
        // Keys out of order; the clip lasts past its last key.
        data_.Write("Animations/Rise.json", R"({"length": 2,
            "position": [[1, 0, 4, 0], [0, 0, 0, 0]]})");
        // The last key lies past the length.
        data_.Write("Animations/Late.json", R"({"length": 0.25,
            "position": [[0, 0, 0, 0], [1, 0, 0, 5]]})");
        // With neither a length nor position keys, this clip can show that playing it leaves the
        // position untouched.
        data_.Write("Animations/Spin.json", R"({"rotation": [[0, 0, 0, 0], [1, 0, 180, 0]]})");
        data_.Write("Prefabs/Dolly.json", R"({"name": "Dolly", "components": [{"type":
            "Animation", "relative": true, "clips": ["Animations/Slide", "Animations/Rise"]}]})");
        data_.Write("Prefabs/Mover.json", R"({"name": "Mover", "components": [{"type":
            "Animation", "clips": ["Animations/Slide", "Animations/Rise", "Animations/Late",
            "Animations/Spin"]}]})");
        // The files above are written before the engine is built on their directory. Tests that
        // write more files do so before they instantiate the prefab naming them.
        EngineOptions options;
        options.dataRoot = data_.root();
        engine_ = std::make_unique<Engine>(std::move(options));
    }
    // Returns null both when the template can't be instantiated and when its object has no
    // Animation. The pointer is borrowed from the engine's scene, so it must not be used after the
    // engine is gone.
    Animation* Instantiate(const char* path = "Prefabs/Mover") {
        GameObject* o = engine_->resources().Instantiate(path);
        return o ? o->GetComponent<Animation>() : nullptr;
    }
    void Step(float seconds) { engine_->Step(seconds); }

    // Members are destroyed in reverse order, so the engine goes first, while its data directory
    // and the log capture still exist. Keep the engine last.
    TempResources data_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
};

// A relative clip plays in its base's axes and scale, and keeps its end offset when the base
// moves afterwards.
TEST_F(ClipFiles, RelativeClipsPlayFromTheBasePose) {
    Animation* anim = Instantiate("Prefabs/Dolly");
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->relative());
    Transform& t = anim->transform();
    const glm::quat turned(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f)));
    // The arguments are position, rotation and uniform scale. No clip has played yet, so the
    // transform lands exactly on the base.
    anim->SetBasePose({1.0f, 2.0f, 3.0f}, turned, 0.5f);
    ExpectNear(t.localPosition(), {1.0f, 2.0f, 3.0f});
    ExpectTurnedBy(t.localRotation(), {0.0f, 90.0f, 0.0f});

    ASSERT_TRUE(anim->Play("Slide"));
    Step(0.5f);
    // Half way: 5 along the base's x (turned to -z), at half scale; turned 90 more.
    ExpectNear(t.localPosition(), glm::vec3(1.0f, 2.0f, 3.0f) + turned * glm::vec3(2.5f, 0, 0));
    ExpectTurnedBy(t.localRotation(), {0.0f, 180.0f, 0.0f});
    // This brings the total to 1.5 seconds, past the clip's length of 1. The object rests on the
    // last key: 10 along x at half scale gives 5 along the turned axis.
    Step(1.0f);
    EXPECT_FALSE(anim->isPlaying());
    const glm::vec3 end = glm::vec3(1.0f, 2.0f, 3.0f) + turned * glm::vec3(5.0f, 0, 0);
    ExpectNear(t.localPosition(), end);

    // A new base carries the end offset with it.
    anim->SetBasePose({0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), 2.0f);
    // The clip has ended, yet its offset of 10 is kept unscaled and applied again: 10 times the
    // new scale of 2 is 20, now along the plain x axis because the new base isn't turned.
    ExpectNear(t.localPosition(), {20.0f, 0.0f, 0.0f});
    ExpectTurnedBy(t.localRotation(), {0.0f, 90.0f, 0.0f});

    // A clip without rotation keys leaves the offset's turn alone.
    ASSERT_TRUE(anim->Play("Rise"));
    // Rise ends at y = 4, which the base scale of 2 makes 8. Its position keys replace the old
    // offset altogether, so the 20 along x is gone.
    Step(2.5f);
    ExpectNear(t.localPosition(), {0.0f, 8.0f, 0.0f});
    ExpectTurnedBy(t.localRotation(), {0.0f, 90.0f, 0.0f});
}

TEST_F(ClipFiles, AbsoluteClipsIgnoreTheBasePose) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->relative());
    anim->transform().SetLocalPosition({7.0f, 7.0f, 7.0f});
    // The clips here are not relative, so a base pose neither moves the object at once nor shifts
    // or scales the keys played later.
    anim->SetBasePose({1.0f, 2.0f, 3.0f}, glm::quat(1, 0, 0, 0), 4.0f);
    ExpectNear(anim->transform().localPosition(), {7.0f, 7.0f, 7.0f});
    ASSERT_TRUE(anim->Play("Late"));
    Step(2.0f);
    ExpectNear(anim->transform().localPosition(), {0.0f, 0.0f, 5.0f});
}

TEST_F(ClipFiles, PlaysLinearlyBetweenKeysAndEndsOnTheLast) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->clipCount(), 4);
    Transform& t = anim->transform();
    t.SetLocalPosition({7.0f, 7.0f, 7.0f});
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("Slide"));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->clipName(), "Slide");
    ExpectNear(t.localPosition(), {0.0f, 0.0f, 0.0f});  // the first keys apply at once

    // A quarter of a second is a quarter of the move, 2.5 of 10, but half of the turn, 45 of 90
    // degrees, since the rotation keys span only 0.5 seconds.
    Step(0.25f);
    ExpectNear(t.localPosition(), {2.5f, 0.0f, 0.0f});
    ExpectTurnedBy(t.localRotation(), {0.0f, 45.0f, 0.0f});
    Step(0.25f);
    ExpectNear(t.localPosition(), {5.0f, 0.0f, 0.0f});
    ExpectTurnedBy(t.localRotation(), {0.0f, 90.0f, 0.0f});
    Step(0.25f);
    ExpectTurnedBy(t.localRotation(), {0.0f, 90.0f, 0.0f});  // held after its last key
    EXPECT_TRUE(anim->isPlaying());
    // A long frame does not carry the object past the last key.
    Step(0.6f);
    ExpectNear(t.localPosition(), {10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->clipName(), "");

    // Once ended, it lets go of the transform.
    t.SetLocalPosition({1.0f, 1.0f, 1.0f});
    Step(0.25f);
    ExpectNear(t.localPosition(), {1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ClipFiles, APopPlaysByItselfWhenTheCopyIsMadeAndScales) {
    // No length is given, so the clip ends with its last key at 0.5 seconds.
    data_.Write("Animations/Pop.json", R"({"scale": [[0, 0, 0, 0], [0.5, 2, 2, 2]]})");
    data_.Write("Prefabs/Popper.json", R"({"name": "Popper", "components": [{"type": "Animation",
        "clips": ["Animations/Pop", "Animations/Slide"], "playAutomatically": true}]})");
    Animation* anim = Instantiate("Prefabs/Popper");
    ASSERT_NE(anim, nullptr);
    // No step has run since the prefab was instantiated, so both the start and the first key's
    // zero scale must already be in place. Otherwise the object would show at full size for a
    // frame. Pop is chosen because it comes first in the list.
    EXPECT_TRUE(anim->isPlaying()) << "playing in the frame it was made";
    EXPECT_EQ(anim->clipName(), "Pop");
    ExpectNear(anim->transform().localScale(), {0.0f, 0.0f, 0.0f});
    Step(0.25f);
    ExpectNear(anim->transform().localScale(), {1.0f, 1.0f, 1.0f});
    Step(0.25f);
    ExpectNear(anim->transform().localScale(), {2.0f, 2.0f, 2.0f});
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(Instantiate()->isPlaying()) << "others wait to be asked";
}

// Receives the call made when a clip ends. Returning false from Invoke says the method name isn't
// known here, which is what leads to the log line checked for the misspelt target.
class Listener : public Component {
    ENGINE_COMPONENT(Listener)
  public:
    int finished = 0;
    bool Invoke(std::string_view method) override {
        if (method != "Done")
            return false;
        ++finished;
        return true;
    }
};

TEST_F(ClipFiles, AnEndingClipCallsTheNamedMethodOnce) {
    // The prefabs below name this component type by a string, so it is registered before they are
    // instantiated.
    engine_->components().Register<Listener>();
    data_.Write("Prefabs/Caller.json", R"({"name": "Caller", "components": [
        {"type": "Listener"},
        {"type": "Animation", "clips": ["Animations/Slide"], "onFinished": "Listener.Done"}]})");
    data_.Write("Prefabs/Wrong.json", R"({"name": "Wrong", "components": [
        {"type": "Listener"},
        {"type": "Animation", "clips": ["Animations/Slide"], "onFinished": "Listener.Nope"}]})");
    Animation* anim = Instantiate("Prefabs/Caller");
    auto* listener = anim->gameObject().GetComponent<Listener>();
    anim->Play("Slide");
    Step(0.5f);
    EXPECT_EQ(listener->finished, 0);
    // The first of these steps reaches 1.1 seconds and ends the clip. The second runs with nothing
    // playing, and would raise the count to 2 if the call were repeated.
    Step(0.6f);
    Step(0.6f);
    EXPECT_EQ(listener->finished, 1);
    Animation* wrong = Instantiate("Prefabs/Wrong");
    wrong->Play("Slide");
    Step(1.1f);
    // The object does have a Listener, but its Invoke turns down "Nope". The log line quotes the
    // whole target, component and method, so the prefab can be corrected from it.
    EXPECT_EQ(log_.CountContaining("nothing answers \"Listener.Nope\""), 1);
}

TEST_F(ClipFiles, AdvancesByScaledTime) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    anim->Play("Slide");
    engine_->time().timeScale = 0.5f;
    // Half a second at half speed advances the clip by 0.25, hence 2.5 of 10. With the scale at
    // zero the clip stands still but is not stopped.
    Step(0.5f);
    ExpectNear(anim->transform().localPosition(), {2.5f, 0.0f, 0.0f});
    engine_->time().timeScale = 0.0f;
    Step(0.5f);
    ExpectNear(anim->transform().localPosition(), {2.5f, 0.0f, 0.0f});
}

TEST_F(ClipFiles, LastsItsLengthButNeverLessThanItsLastKey) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    Transform& t = anim->transform();

    anim->Play("Rise");
    // Rise lists its later key first in the file. Half way between y = 0 at time 0 and y = 4 at
    // time 1 is 2, which comes out only if the keys were sorted.
    Step(0.5f);
    ExpectNear(t.localPosition(), {0.0f, 2.0f, 0.0f});  // sorted keys
    // At 1.5 seconds the last key is past but the length of 2 isn't, so the value holds at 4 and
    // the clip still counts as playing. Reaching exactly 2 in the next step ends it.
    Step(1.0f);
    ExpectNear(t.localPosition(), {0.0f, 4.0f, 0.0f});
    EXPECT_TRUE(anim->isPlaying());
    Step(0.5f);
    EXPECT_FALSE(anim->isPlaying());

    // Late states a length of 0.25, but its last key is at 1. At 0.5 seconds it must still be
    // playing, half way to 5.
    anim->Play("Late");
    Step(0.5f);
    ExpectNear(t.localPosition(), {0.0f, 0.0f, 2.5f});
    EXPECT_TRUE(anim->isPlaying());
    Step(0.5f);
    ExpectNear(t.localPosition(), {0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(ClipFiles, ACurveWithoutKeysLeavesItsChannelAlone) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    anim->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    anim->Play("Spin");
    Step(0.5f);
    ExpectNear(anim->transform().localPosition(), {1.0f, 2.0f, 3.0f});
    ExpectTurnedBy(anim->transform().localRotation(), {0.0f, 90.0f, 0.0f});
}

TEST_F(ClipFiles, PlayRestartsAndUnknownNamesAreRefused) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    anim->Play("Slide");
    Step(0.5f);
    // A refused name leaves the current clip and its time alone: the next step takes it from 0.5
    // to 0.75 seconds, so x becomes 7.5.
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_FALSE(anim->Play("Animations/Slide"));  // clips go by their last path component
    EXPECT_EQ(log_.CountContaining("no clip \"Nope\""), 1);
    EXPECT_EQ(anim->clipName(), "Slide");
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {7.5f, 0.0f, 0.0f});

    // Playing the clip that is already running starts it again from time zero and applies its
    // first keys without waiting for a step.
    ASSERT_TRUE(anim->Play("Slide"));
    ExpectNear(anim->transform().localPosition(), {0.0f, 0.0f, 0.0f});
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {2.5f, 0.0f, 0.0f});
}

TEST_F(ClipFiles, DisabledAnimationPauses) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    anim->Play("Slide");
    Step(0.25f);
    anim->SetEnabled(false);
    // This quarter second must not count. After enabling again, the clip goes on from 0.25 to 0.5
    // seconds and x reaches 5, not 7.5.
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {2.5f, 0.0f, 0.0f});
    anim->SetEnabled(true);
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {5.0f, 0.0f, 0.0f});
}

TEST_F(ClipFiles, AddingClipsWhilePlayingKeepsThePlayingClip) {
    Animation* anim = Instantiate();
    ASSERT_NE(anim, nullptr);
    anim->Play("Slide");
    // Forty additions make the clip list grow well past its first four. A pointer into a growing
    // array would be left dangling by this, so the playing clip has to survive the growth.
    for (int i = 0; i < 40; ++i)
        anim->AddClip({"Extra" + std::to_string(i), 1.0f, {}, {}, {}});
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {2.5f, 0.0f, 0.0f});

    // Replacing the playing clip plays the new keys from where it stands.
    anim->AddClip({"Slide", 1.0f, {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, -10}}}, {}, {}});
    Step(0.25f);
    ExpectNear(anim->transform().localPosition(), {0.0f, 0.0f, -5.0f});
    EXPECT_EQ(anim->clipCount(), 44);
}

TEST_F(ClipFiles, BrokenClipsAreReportedAndSkipped) {
    data_.Write("Animations/NotJson.json", "{\"length\": ");
    // Each file from here on breaks one rule: this key has three numbers instead of four, and the
    // next has a negative time.
    data_.Write("Animations/ShortKey.json", R"({"position": [[0, 1, 2]]})");
    data_.Write("Animations/BeforeStart.json", R"({"rotation": [[-1, 0, 0, 0]]})");
    data_.Write("Animations/WordyLength.json", R"({"length": "long"})");
    data_.Write("Animations/List.json", R"([1, 2])");
    // 1e400 is too large even for a double, so the JSON parser itself rejects it. The 1e39 in the
    // next file fits a double but not a float, so it parses and must be caught when the key is
    // read.
    data_.Write("Animations/Huge.json", R"({"length": 1e400})");
    data_.Write("Animations/FarKey.json", R"({"scale": [[0, 1, 1e39, 1]]})");
    // A key nested 100,000 deep used to be dumped into the log line recursively.
    data_.Write("Animations/Deep.json", "{\"position\": [[0, 0, 0, " + std::string(100'000, '[') +
                                            std::string(100'000, ']') + "]]}");
    // The good clip comes last, so it loads only if none of the failures before it stops the list.
    data_.Write("Prefabs/Broken.json", R"({"name": "Broken", "components": [{"type":
        "Animation", "clips": ["Animations/Missing", "Animations/NotJson",
        "Animations/ShortKey", "Animations/BeforeStart", "Animations/WordyLength",
        "Animations/List", "Animations/Huge", "Animations/FarKey", "Animations/Deep",
        "Animations/Slide"]}]})");
    Animation* anim = Instantiate("Prefabs/Broken");
    ASSERT_NE(anim, nullptr);
    // The closing quote is part of the search, so one path can't match as the beginning of
    // another. A count of exactly 1 also rules out a second report of the same failure.
    for (const char* path : {"Missing", "NotJson", "ShortKey", "BeforeStart", "WordyLength", "List",
                             "Huge", "FarKey", "Deep"})
        EXPECT_EQ(log_.CountContaining("\"Animations/" + std::string(path) + "\""), 1) << path;
    EXPECT_EQ(log_.CountContaining("\"Animations/Huge\": [json.exception.out_of_range.406]"), 1);
    EXPECT_EQ(log_.CountContaining("\"Animations/FarKey\": \"scale\" key 0 must be"), 1);
    EXPECT_EQ(log_.CountContaining("\"Animations/Deep\": values nested deeper than 64"), 1);
    EXPECT_EQ(anim->clipCount(), 1);
    EXPECT_TRUE(anim->Play("Slide"));
}

TEST(AnimationClip, SampleHoldsTheEndsAndBlendsBetween) {
    const std::vector<AnimationKey> keys{
        {0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {3.0f, {10, 20, -4}}};
    struct Case {
        float time;
        glm::vec3 expected;
    };
    // Times outside the keys give the nearest end. Between the keys at 1 and 3 seconds, 2.5 is
    // three quarters of the way, so y is 15 and z is -3.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}},   {0.0f, {0, 0, 0}},    {0.5f, {5, 0, 0}},    {1.0f, {10, 0, 0}},
        {2.0f, {10, 10, -2}}, {2.5f, {10, 15, -3}}, {3.0f, {10, 20, -4}}, {9.0f, {10, 20, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ExpectNear(AnimationClip::Sample(keys, c.time), c.expected);
    }
    // A single key has no neighbour to blend with, so its value holds at any time, even before its
    // own.
    ExpectNear(AnimationClip::Sample({{2.0f, {1, 2, 3}}}, 0.0f), {1, 2, 3});
}

TEST(AnimationClip, ParseReadsKeysAndLength) {
    std::string error;
    auto clip = ParseAnimationClip(
        "Bob",
        nlohmann::json::parse(R"({"length": 0.5, "position": [[0.4, 1, 2, 3], [0.1, 0, 0, 0]]})"),
        error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Bob");
    EXPECT_EQ(clip->length, 0.5f);
    ASSERT_EQ(clip->position.size(), 2u);
    // The file gives the key at 0.4 first, so finding 0.1 at index 0 shows that parsing sorts the
    // keys.
    EXPECT_EQ(clip->position[0].time, 0.1f);
    EXPECT_EQ(clip->position[1].value, glm::vec3(1, 2, 3));
    EXPECT_TRUE(clip->rotation.empty());
    EXPECT_EQ(clip->duration(), 0.5f);

    // A channel must be an array of keys, so an object is refused: the result is empty and the
    // error names the channel.
    EXPECT_FALSE(ParseAnimationClip("Bad", nlohmann::json::parse(R"({"rotation": {}})"), error));
    EXPECT_NE(error.find("rotation"), std::string::npos);
}

}  // namespace
}  // namespace engine
