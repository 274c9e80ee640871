// The rate-us manager. On iOS a rating request opens the native prompt with the game's texts, and
// a "rate" answer opens the store's rating page of the app IOSAppID; the answer is logged and not
// kept, so the prompt comes again whenever its level is reached again. On Android (and the
// desktop, which behaves as Android) a rating request shows nothing.
#pragma once

#include <memory>
#include <string>

#include "core/mono_singleton.h"
#include "sdk/rateus/message_state.h"
#include "sdk/settings/brevano_settings.h"

class StoreKitMgr : public MonoSingleton<StoreKitMgr> {
    ENGINE_COMPONENT(StoreKitMgr)
  public:
    void RateUsApp();
    void OnRatePopUp();
    void ShowRateUsPopUP(const std::string& title, const std::string& message,
                         const std::string& rate, const std::string& remind,
                         const std::string& declined);
    void RedirectToAppStoreRatingPage();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool IsNativePlatform() const;
    void OnRateUSPopupComplete(MessageState state);

    std::shared_ptr<const BrevanoSettings> _settings;
};
