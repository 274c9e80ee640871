// Panels opened by name on layer canvases. The panels arrive with the window build; the board
// already asks whether one is open.
#pragma once

#include "core/mono_singleton.h"

class PanelManager : public MonoSingleton<PanelManager> {
    ENGINE_COMPONENT(PanelManager)
  public:
    bool IsOpenAnyPanel() const { return m_openCount > 0; }

  private:
    int m_openCount = 0;
};
