/*
 * Checks which haptic requests reach the Android vibrator and the iOS haptics when the game buzzes
 * through Taptic or the Vibration calls. Taptic picks the device from the platform the application
 * reports, while the Vibration calls are checked against the vibrator. One setting, flipped by
 * SetTaptic and read from the preferences when the manager wakes, holds back both routes except
 * for Cancel. Each device records its requests, so a test clears them, acts and then compares the
 * record.
 */
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/vibration.h"
#include "audio_test_support.h"

namespace {

using engine::HapticRequestKind;
using engine::RuntimePlatform;

// The shipped game after its first frame, running as the given phone.
class GameOnPhone : public AudioGame {
  protected:
    // The base set-up has to run first, and the engine can be used only once BootAndStart has made
    // the game.
    void SetUp() override {
        AudioGame::SetUp();
        BootAndStart();
        // Starting the game may already have buzzed; each test counts from here.
        engine().androidVibrator().ClearRequests();
        engine().iosHaptics().ClearRequests();
    }
    // Changes the platform of a game that is already running. That is enough because Taptic looks
    // at it on each call.
    void RunAs(RuntimePlatform platform) { engine().application().platform = platform; }
};

TEST_F(GameOnPhone, TapticOnAndroidAndDesktopBuzzesTheVibratorFor20Ms) {
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::Desktop}) {
        SCOPED_TRACE(static_cast<int>(platform));
        // Both platforms share the one vibrator, so the record is emptied to find exactly one
        // request in each round.
        engine().androidVibrator().ClearRequests();
        RunAs(platform);
        // Moves the clock on, so that the two rounds carry different times and a stale time stamp
        // would show.
        engine().RunSeconds(0.5f);
        audio().Taptic();
        const auto& requests = engine().androidVibrator().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, HapticRequestKind::Vibrate);
        EXPECT_EQ(requests[0].milliseconds, 20);
        EXPECT_DOUBLE_EQ(requests[0].time, engine().time().unscaledTime);
        EXPECT_TRUE(engine().iosHaptics().requests().empty());
    }
    // The log is not cleared between the rounds, so it holds one line for Android and one for the
    // desktop.
    EXPECT_EQ(log_.Times("Android vibrator: vibrate 20 ms"), 2);
}

TEST_F(GameOnPhone, TapticOnIosAsksTheImpactOfTheGivenKind) {
    RunAs(RuntimePlatform::IPhonePlayer);
    audio().Taptic();  // Medium by default
    audio().Taptic(ImpactFeedback::Light);
    audio().Taptic(ImpactFeedback::Heavy);
    const auto& requests = engine().iosHaptics().requests();
    ASSERT_EQ(requests.size(), 3u);
    // The kinds in the order asked: Medium is 1, Light is 0 and Heavy is 2.
    const int expected[] = {1, 0, 2};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].kind, HapticRequestKind::Impact);
        EXPECT_EQ(requests[i].impact, expected[i]);
    }
    EXPECT_TRUE(engine().androidVibrator().requests().empty());
    EXPECT_EQ(log_.Count("iOS haptics: impact heavy (2)"), 1);
}

TEST_F(GameOnPhone, VibrationOffReachesNoStandIn) {
    // SetTaptic is a toggle, so the next line makes sure that this call turned the setting off and
    // not on.
    audio().SetTaptic();
    ASSERT_FALSE(audio().IsTaptic());
    for (RuntimePlatform platform :
         {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Desktop}) {
        RunAs(platform);
        audio().Taptic();
        audio().Taptic(ImpactFeedback::Heavy);
    }
    // These calls do not pass through Taptic, so they show that the setting holds back the
    // Vibration calls as well.
    Vibration::Vibrate();
    Vibration::Vibrate(300);
    Vibration::Vibrate({0, 50, 100, 50}, -1);
    EXPECT_TRUE(engine().androidVibrator().requests().empty());
    EXPECT_TRUE(engine().iosHaptics().requests().empty());
    // Cancel is never held back, and the phone always has a vibrator.
    Vibration::Cancel();
    ASSERT_EQ(engine().androidVibrator().requests().size(), 1u);
    EXPECT_EQ(engine().androidVibrator().requests()[0].kind, HapticRequestKind::Cancel);
    EXPECT_TRUE(Vibration::HasVibrator());

    audio().SetTaptic();  // on again
    Vibration::Vibrate(300);
    // Two requests are the Cancel and the new 300 ms one. What was asked while the setting was off
    // is dropped, not kept for later.
    ASSERT_EQ(engine().androidVibrator().requests().size(), 2u);
    EXPECT_EQ(engine().androidVibrator().requests()[1].milliseconds, 300);
}

TEST_F(GameOnPhone, VibrationCallsReachTheVibratorAsGiven) {
    Vibration::Vibrate();
    Vibration::Vibrate(150);
    Vibration::Vibrate({0, 40, 80, 40}, 2);
    const auto& requests = engine().androidVibrator().requests();
    ASSERT_EQ(requests.size(), 3u);
    // A call without a length uses the default, VibrateTime.
    EXPECT_EQ(requests[0].milliseconds, Vibration::VibrateTime);
    EXPECT_EQ(requests[1].milliseconds, 150);
    EXPECT_EQ(requests[2].kind, HapticRequestKind::VibratePattern);
    EXPECT_EQ(requests[2].pattern, (std::vector<long>{0, 40, 80, 40}));
    EXPECT_EQ(requests[2].repeat, 2);
    EXPECT_EQ(log_.Count("Android vibrator: pattern [0, 40, 80, 40] ms, repeat 2"), 1);
}

TEST_F(GameOnPhone, AListenerSeesEachRequestAsItIsMade) {
    std::vector<long> seen;
    engine().androidVibrator().SetListener(
        [&](const engine::HapticRequest& request) { seen.push_back(request.milliseconds); });
    Vibration::Vibrate(30);
    audio().Taptic();
    // An empty function takes the listener off, so the 40 ms call goes unseen. It also has to go
    // before the test ends, since it writes to a local vector.
    engine().androidVibrator().SetListener({});
    Vibration::Vibrate(40);
    // The 30 comes from the direct call and the 20 from Taptic, in the order they were made.
    EXPECT_EQ(seen, (std::vector<long>{30, 20}));
}

TEST_F(GameOnPhone, TheVibrationSettingIsReadWhenTheManagerWakes) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Taptic", 0);
    // The game started by SetUp has already read its setting, so a new one must be booted on the
    // prepared store for the stored 0 to count.
    engine_.reset();
    BootAndStart(ShippedDataRoot(), std::move(store));
    engine().androidVibrator().ClearRequests();
    audio().Taptic();
    Vibration::Vibrate();
    EXPECT_TRUE(engine().androidVibrator().requests().empty());
}

}  // namespace
