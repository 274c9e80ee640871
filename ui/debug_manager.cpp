#include "ui/debug_manager.h"

#include "engine/resources/fields.h"

void DebugManager::Fields(engine::FieldVisitor& f) {
    f.Field("m_isOpenDebug", m_isOpenDebug);
}
