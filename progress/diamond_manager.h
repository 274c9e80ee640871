// The wallet of the game's one currency: keeps the balance and the two running totals, writes
// every change through to the stored progress and announces balance changes.
#pragma once

#include "core/mono_singleton.h"

class DiamondManager : public MonoSingleton<DiamondManager> {
    ENGINE_COMPONENT(DiamondManager)
  public:
    void AddDiamond(int amount, bool isBuy, bool isNoticeChange);
    void AddDiamond(int amount, bool isBuy) { AddDiamond(amount, isBuy, true); }
    void SpendDiamond(int cost);
    bool CanAfford(int cost) const;
    int GetDiamond() const;
    int GetGivingDiamond() const;
    int GetBuyDiamond() const;

  protected:
    void Start() override;

  private:
    int m_diamond = 0;
    int m_giving_diamond = 0;
    int m_buy_diamond = 0;
};
