/*
 * Takes the iOS rate prompt from the request to the logged answer. RateUsApp leads through
 * OnRatePopUp and NativeRateUS to an IOSRateUsPopUp, which calls back into ShowRateUsPopUP here to
 * put the native prompt on screen. The answer returns through that pop-up and reaches this
 * component as an event. The store id comes from the settings loaded in Awake, and the operations
 * that use the native prompt do nothing off iOS.
 */
#include "sdk/rateus/store_kit_mgr.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"
#include "sdk/rateus/ios_rate_us_pop_up.h"
#include "sdk/rateus/native_rate_us.h"

void StoreKitMgr::Awake() {
    _settings = BrevanoSettings::Load(engine());
}

void StoreKitMgr::OnEnable() {
    IOSRateUsPopUp::onRateUSPopupComplete.Subscribe(this, &StoreKitMgr::OnRateUSPopupComplete);
}

// The event is static and can outlive this component, so the subscription made in OnEnable has to
// be taken back with the same pair of arguments.
void StoreKitMgr::OnDisable() {
    IOSRateUsPopUp::onRateUSPopupComplete.Unsubscribe(this, &StoreKitMgr::OnRateUSPopupComplete);
}

bool StoreKitMgr::IsNativePlatform() const {
    return engine().application().platform == engine::RuntimePlatform::IPhonePlayer;
}

void StoreKitMgr::RateUsApp() {
    if (!IsNativePlatform())
        return;
    OnRatePopUp();
}

void StoreKitMgr::OnRatePopUp() {
    if (!IsNativePlatform())
        return;
    // A prompt without the app's store id could not lead anywhere.
    if (!_settings || _settings->IOSAppID.empty()) {
        engine::log::Warning("StoreKitMgr: no IOSAppID in \"BrevanoSettings\", no rate prompt");
        return;
    }
    // The player is still looking at the last one.
    if (engine::GameObject* open = engine().scene().Find(IOSRateUsPopUp::kObjectName);
        open && !open->isDestroying()) {
        engine::log::Info("StoreKitMgr: a rate prompt is already open");
        return;
    }
    NativeRateUS rateUs("Like this game?", "Please rate to support future updates!");
    rateUs.SetAppleId(_settings->IOSAppID);
    rateUs.InitRateUS();
}

void StoreKitMgr::ShowRateUsPopUP(const std::string& title, const std::string& message,
                                  const std::string& rate, const std::string& remind,
                                  const std::string& declined) {
    if (!IsNativePlatform())
        return;
    engine::Engine& running = engine();
    // The listener is set before Show so that it is in place for any answer. It captures the
    // engine and not this component, and the open pop-up is looked up only when the answer
    // arrives.
    running.ratePrompt().SetAnswerListener([&running](const std::string& buttonIndex) {
        IOSRateUsPopUp::DeliverNativeAnswer(running, buttonIndex);
    });
    // Missing settings give an empty id here instead of a refusal; OnRatePopUp has already turned
    // that case away on its own path.
    running.ratePrompt().Show({title, message, rate, remind, declined},
                              _settings ? _settings->IOSAppID : std::string());
}

void StoreKitMgr::RedirectToAppStoreRatingPage() {
    if (!IsNativePlatform())
        return;
    if (!_settings || _settings->IOSAppID.empty()) {
        engine::log::Warning("StoreKitMgr: no IOSAppID in \"BrevanoSettings\", no rating page");
        return;
    }
    engine().ratePrompt().OpenRatingPage(_settings->IOSAppID);
}

// Only logs. The pop-up has already asked for the rating page before sending RATED, so opening it
// here would do so twice.
void StoreKitMgr::OnRateUSPopupComplete(MessageState state) {
    switch (state) {
        case MessageState::RATED:
            engine::log::Info("Rate Button pressed");
            break;
        case MessageState::REMIND:
            engine::log::Info("Remind Button pressed");
            break;
        case MessageState::DECLINED:
            engine::log::Info("Declined Button pressed");
            break;
        default:
            break;
    }
}
