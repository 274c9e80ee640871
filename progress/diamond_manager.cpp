/*
 * Keeps the wallet's balance and its bought and free totals in fields and writes each change
 * through DataManager. Start loads the fields, and adding or spending calculates from them, so
 * Start has to run first. The getters and CanAfford read the stored values instead of the fields.
 */
#include "progress/diamond_manager.h"

#include "core/game_events.h"
#include "engine/runtime/engine.h"
#include "progress/data_manager.h"

namespace {

// A counter stops at the 32-bit limits rather than wrapping into a wrong balance.
int Clamp(long long sum, const char* what) {
    if (sum > DataManager::kMaxDiamonds) {
        engine::log::Warning(std::string("DiamondManager: ") + what + " would overflow; kept at " +
                             std::to_string(DataManager::kMaxDiamonds));
        return DataManager::kMaxDiamonds;
    }
    if (sum < DataManager::kMinDiamonds) {
        engine::log::Warning(std::string("DiamondManager: ") + what + " would underflow; kept at " +
                             std::to_string(DataManager::kMinDiamonds));
        return DataManager::kMinDiamonds;
    }
    return static_cast<int>(sum);
}

// The sum is made in 64 bits before clamping: 2147483647 + 1 becomes 2147483648 there and is then
// held at 2147483647, where an int would already have overflowed.
int Add(int value, int amount, const char* what) {
    return Clamp(static_cast<long long>(value) + amount, what);
}

}  // namespace

void DiamondManager::Start() {
    m_diamond = DataManager::DiamondAmount();
    m_giving_diamond = DataManager::GivingDiamond();
    m_buy_diamond = DataManager::BuyDiamond();
    GameEvents::SendDiamondValueChangedEvent(m_diamond);
}

void DiamondManager::AddDiamond(int amount, bool isBuy, bool isNoticeChange) {
    // The balance and its running total reach the file together.
    engine::PreferenceStore::Transaction together(engine().prefs());
    m_diamond = Add(m_diamond, amount, "the balance");
    DataManager::DiamondAmount(m_diamond);
    // Listeners hear of the new balance before the bought or free total has been raised.
    if (isNoticeChange)
        GameEvents::SendDiamondValueChangedEvent(m_diamond);
    if (isBuy) {
        m_buy_diamond = Add(m_buy_diamond, amount, "the bought total");
        DataManager::BuyDiamond(m_buy_diamond);
    } else {
        m_giving_diamond = Add(m_giving_diamond, amount, "the free total");
        DataManager::GivingDiamond(m_giving_diamond);
    }
}

// Lowers the balance alone; the two running totals record what came in and are not reduced by
// spending.
void DiamondManager::SpendDiamond(int cost) {
    m_diamond = Clamp(static_cast<long long>(m_diamond) - cost, "the balance");
    DataManager::DiamondAmount(m_diamond);
    GameEvents::SendDiamondValueChangedEvent(m_diamond);
}

bool DiamondManager::CanAfford(int cost) const {
    return DataManager::DiamondAmount() >= cost;
}
int DiamondManager::GetDiamond() const {
    return DataManager::DiamondAmount();
}
int DiamondManager::GetGivingDiamond() const {
    return DataManager::GivingDiamond();
}
int DiamondManager::GetBuyDiamond() const {
    return DataManager::BuyDiamond();
}
