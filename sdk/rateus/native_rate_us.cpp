/*
 * Holds the texts of a rate prompt and, with an engine running on iOS, passes them to
 * IOSRateUsPopUp::Create.
 */
#include "sdk/rateus/native_rate_us.h"

#include "engine/runtime/engine.h"
#include "sdk/rateus/ios_rate_us_pop_up.h"

NativeRateUS::NativeRateUS(std::string title, std::string message)
    : NativeRateUS(std::move(title), std::move(message), "Rate app", "Later", "No, thanks") {}

NativeRateUS::NativeRateUS(std::string title, std::string message, std::string yes,
                           std::string later, std::string no)
    : title(std::move(title)),
      message(std::move(message)),
      yes(std::move(yes)),
      later(std::move(later)),
      no(std::move(no)) {}

void NativeRateUS::InitRateUS() const {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running || running->application().platform != engine::RuntimePlatform::IPhonePlayer)
        return;
    // The appleId field is not passed on; StoreKitMgr takes the id from its own settings when it
    // shows the prompt.
    IOSRateUsPopUp::Create(title, message, yes, later, no);
}
