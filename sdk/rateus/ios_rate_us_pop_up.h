// One open native rate-us prompt. It hands its texts to StoreKitMgr, and the native side answers
// it through the scene object named "IOSRateUsPopUp" with the pressed button's index as decimal
// text; the answer goes out through onRateUSPopupComplete and the prompt's object is destroyed.
#pragma once

#include <string>

#include "core/game_events.h"
#include "engine/object/component.h"
#include "sdk/rateus/message_state.h"

namespace engine {
class Engine;
}

class IOSRateUsPopUp : public engine::Component {
    ENGINE_COMPONENT(IOSRateUsPopUp)
  public:
    static constexpr const char* kObjectName = "IOSRateUsPopUp";

    using OnRateUSPopupComplete = GameEvent<MessageState>;
    static inline OnRateUSPopupComplete onRateUSPopupComplete;

    // nullptr, with a line, when no engine is running.
    static IOSRateUsPopUp* Create();
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message);
    static IOSRateUsPopUp* Create(const std::string& title, const std::string& message,
                                  const std::string& rate, const std::string& remind,
                                  const std::string& declined);

    // Where the native side's answer lands: the open prompt's OnRatePopUpCallBack, or a line
    // when none is open.
    static void DeliverNativeAnswer(engine::Engine& engine, const std::string& buttonIndex);

    void init();
    void OnRatePopUpCallBack(const std::string& buttonIndex);

    std::string title;
    std::string message;
    std::string rate;
    std::string remind;
    std::string declined;
};
