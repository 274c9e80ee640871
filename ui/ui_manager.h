// The fixed screen overlay: which of the main, playing and result layers shows.
// The layers themselves arrive with the window build; the flow already calls in here.
#pragma once

#include "core/mono_singleton.h"

class UIManager : public MonoSingleton<UIManager> {
    ENGINE_COMPONENT(UIManager)
  public:
    void Reset() {}
    void StartGame() {}
    void LevelPassed() {}
};
