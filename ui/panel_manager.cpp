#include "ui/panel_manager.h"

#include <algorithm>

#include "engine/resources/fields.h"

void PanelManager::Fields(engine::FieldVisitor& f) {
    f.Field("m_canvasList", m_canvasList);
}

engine::GameObject* PanelManager::GetOrCreate(const std::string& panelName,
                                              engine::Transform* parent) {
    if (auto it = m_allPanels.find(panelName); it != m_allPanels.end()) {
        if (engine::GameObject* open = it->second.get()) {
            open->SetActive(true);
            open->transform().SetAsLastSibling();
            return open;
        }
        m_allPanels.erase(it);  // destroyed behind our back: build it again
    }
    engine::GameObject* panel = engine().resources().Instantiate("Prefabs/UI/" + panelName, parent);
    if (!panel)
        return nullptr;
    panel->SetName(panelName);
    m_allPanels[panelName] = engine::RefTo(panel);
    return panel;
}

engine::GameObject* PanelManager::CreatePanelObject(const std::string& panelName, int layer) {
    engine::Transform* parent = nullptr;
    if (layer >= 0 && layer < static_cast<int>(m_canvasList.size()))
        parent = m_canvasList[static_cast<std::size_t>(layer)].get();
    if (!parent) {
        engine::log::Error("PanelManager: no canvas for layer " + std::to_string(layer) + "; \"" +
                           panelName + "\" is not opened");
        return nullptr;
    }
    engine::GameObject* panel = GetOrCreate(panelName, parent);
    if (!panel)
        return nullptr;
    m_panelByLayerDic[layer].push_back(engine::RefTo(panel));
    return panel;
}

void PanelManager::DestroyPanel(const std::string& panelName) {
    auto it = m_allPanels.find(panelName);
    if (it == m_allPanels.end())
        return;
    engine::GameObject* panel = it->second.get();
    if (!panel) {
        m_allPanels.erase(it);
        return;
    }
    DestroyPanel(panel);
}

void PanelManager::DestroyPanel(engine::GameObject* panel) {
    if (!panel)
        return;
    if (auto it = m_allPanels.find(panel->name());
        it != m_allPanels.end() && it->second.get() == panel)
        m_allPanels.erase(it);
    // Entries of objects already gone are skipped.
    for (auto& [layer, panels] : m_panelByLayerDic) {
        auto match = std::find_if(panels.begin(), panels.end(), [&](const auto& ref) {
            return ref.get() && ref->name() == panel->name();
        });
        if (match == panels.end())
            continue;
        auto same = std::find_if(panels.begin(), panels.end(),
                                 [&](const auto& ref) { return ref.get() == panel; });
        if (same != panels.end())
            panels.erase(same);
        break;
    }
    engine().scene().Destroy(panel);
    engine().resources().UnloadUnusedAssets();
}

void PanelManager::DestroyChildPanel(engine::GameObject* panel) {
    if (!panel)
        return;
    if (auto it = m_allPanels.find(panel->name());
        it != m_allPanels.end() && it->second.get() == panel)
        m_allPanels.erase(it);
}

engine::GameObject* PanelManager::LoadResourceObject(const std::string& resourcePath,
                                                     engine::Transform* parent,
                                                     const char* typeName) {
    engine::GameObject* object =
        engine().resources().Instantiate("Prefabs/" + resourcePath, parent);
    if (object)
        object->SetName(typeName);
    return object;
}

bool PanelManager::IsOpenPanel(const std::string& panelName) const {
    return m_allPanels.count(panelName) > 0;
}

bool PanelManager::IsOpenAnyPanel() const {
    return !m_allPanels.empty();
}

std::size_t PanelManager::layerEntryCount(int layer) const {
    auto it = m_panelByLayerDic.find(layer);
    return it == m_panelByLayerDic.end() ? 0 : it->second.size();
}
