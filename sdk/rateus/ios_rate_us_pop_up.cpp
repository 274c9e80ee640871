/*
 * Opens a rate prompt as a scene object and turns the native answer into an event. Create makes
 * the object, fills in its texts and calls init, which passes them to StoreKitMgr. The answer
 * comes back later through DeliverNativeAnswer, which finds the object by name and lets
 * OnRatePopUpCallBack read the index, announce the result and destroy the object. The object's
 * presence in the scene is what marks a prompt as open.
 */
#include "sdk/rateus/ios_rate_us_pop_up.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"
#include "sdk/rateus/store_kit_mgr.h"

namespace {

// Decimal text as a 16-bit integer, surrounding blanks and a sign allowed; none otherwise.
std::optional<std::int16_t> ParseButtonIndex(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // std::from_chars takes a minus but no plus, so the plus is dropped by hand. " +2 " becomes 2,
    // while "+-2" keeps its plus and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "40000" does not fit 16 bits and sets the error, while "1x" parses as
    // 1 but stops before the end.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

IOSRateUsPopUp* IOSRateUsPopUp::Create() {
    return Create("Like the Game?", "Rate US");
}

IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Rate Now", "Ask me later", "No, thanks");
}

IOSRateUsPopUp* IOSRateUsPopUp::Create(const std::string& title, const std::string& message,
                                       const std::string& rate, const std::string& remind,
                                       const std::string& declined) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        engine::log::Error("IOSRateUsPopUp: no engine is running, no rate prompt");
        return nullptr;
    }
    engine::GameObject* object = running->scene().CreateGameObject(kObjectName);
    auto* popUp = object->AddComponent<IOSRateUsPopUp>();
    popUp->title = title;
    popUp->message = message;
    popUp->rate = rate;
    popUp->remind = remind;
    popUp->declined = declined;
    // Must follow the assignments above, since init reads the five fields.
    popUp->init();
    return popUp;
}

void IOSRateUsPopUp::DeliverNativeAnswer(engine::Engine& engine, const std::string& buttonIndex) {
    engine::GameObject* object = engine.scene().Find(kObjectName);
    // An object already being destroyed counts as no open prompt, so an answer for it is logged
    // and not announced.
    IOSRateUsPopUp* popUp =
        object && !object->isDestroying() ? object->GetComponent<IOSRateUsPopUp>() : nullptr;
    if (!popUp) {
        engine::log::Warning("IOSRateUsPopUp: rate prompt answer \"" +
                             engine::Printable(buttonIndex) + "\" came with no prompt open");
        return;
    }
    popUp->OnRatePopUpCallBack(buttonIndex);
}

void IOSRateUsPopUp::init() {
    if (StoreKitMgr* manager = StoreKitMgr::Instance())
        manager->ShowRateUsPopUP(title, message, rate, remind, declined);
}

void IOSRateUsPopUp::OnRatePopUpCallBack(const std::string& buttonIndex) {
    // Stays empty for unreadable text and for an index outside 0 to 2, such as 7; listeners then
    // hear nothing.
    std::optional<MessageState> answer;
    if (const auto index = ParseButtonIndex(buttonIndex)) {
        switch (*index) {
            case 0:
                // The rating page is requested here, before the listeners are told RATED.
                if (StoreKitMgr* manager = StoreKitMgr::Instance())
                    manager->RedirectToAppStoreRatingPage();
                answer = MessageState::RATED;
                break;
            case 1:
                answer = MessageState::REMIND;
                break;
            case 2:
                answer = MessageState::DECLINED;
                break;
            default:
                break;
        }
    } else {
        engine::log::Warning("IOSRateUsPopUp: rate prompt answer \"" +
                             engine::Printable(buttonIndex) +
                             "\" is not a button index; the prompt closes without an answer");
    }
    if (answer && onRateUSPopupComplete.count() > 0)
        onRateUSPopupComplete.Send(*answer);
    // Reached whatever the answer was. If the object stayed, StoreKitMgr::OnRatePopUp would keep
    // finding it and refuse to open another prompt.
    engine().scene().Destroy(&gameObject());
}
