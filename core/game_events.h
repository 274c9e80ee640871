// The process-wide hub of the game's broadcasts: the diamond balance, the ring skin, a settled
// board and the colour-blind symbols.
// A subscriber list is replaced whole by compare-and-swap, so a send walks the list as it stood
// when the send began, whatever its handlers subscribe or unsubscribe.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_shared.h"

template <class... Args>
class GameEvent {
  public:
    template <class C>
    void Subscribe(C* object, void (C::*method)(Args...)) {
        Handler h{object, KeyOf(method),
                  [object, method](Args... args) { (object->*method)(args...); }};
        Replace([&](std::vector<Handler>& list) { list.push_back(h); });
    }
    // Removes the latest registration of that object and method; nothing if there is none.
    template <class C>
    void Unsubscribe(C* object, void (C::*method)(Args...)) {
        auto key = KeyOf(method);
        Replace([&](std::vector<Handler>& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->object == object && it->method == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    void Send(Args... args) const {
        auto list = list_.load();
        if (!list)
            return;
        for (const Handler& h : *list)
            h.call(args...);
    }
    std::size_t count() const {
        auto list = list_.load();
        return list ? list->size() : 0;
    }

  private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        const void* object;
        MethodKey method;
        std::function<void(Args...)> call;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    template <class F>
    void Replace(F&& change) {
        auto old = list_.load();
        std::shared_ptr<const std::vector<Handler>> next;
        do {
            auto copy = old ? std::make_shared<std::vector<Handler>>(*old)
                            : std::make_shared<std::vector<Handler>>();
            change(*copy);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(old, next));
    }

    AtomicShared<const std::vector<Handler>> list_;
};

class GameEvents {
  public:
    // Handlers take the balance after the change (diamondEarned) or the selected skin's name.
    static inline GameEvent<int> DiamondValueChanged;
    static inline GameEvent<const std::string&> SkinChanged;
    // The board's position settled after a change: a ring landed, an undo landed, a level built.
    static inline GameEvent<> BoardChanged;
    // The colour-blind symbols switched on (true) or off.
    static inline GameEvent<bool> SymbolsChanged;

    static void SendDiamondValueChangedEvent(int diff) { DiamondValueChanged.Send(diff); }
    static void SendSkinChangedEvent(const std::string& skinName) { SkinChanged.Send(skinName); }
};
