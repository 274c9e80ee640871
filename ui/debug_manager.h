// The testers' debug switch, set in the scene. The debug panel itself arrives with its issue.
#pragma once

#include "core/mono_singleton.h"

class DebugManager : public MonoSingleton<DebugManager> {
    ENGINE_COMPONENT(DebugManager)
  public:
    bool m_isOpenDebug = false;

    bool IsDebug() const { return m_isOpenDebug; }
    void OpenDebugPanel() {}

    void Fields(engine::FieldVisitor& f) override;
};
