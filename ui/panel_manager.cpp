/*
 * Builds pop-up panels from templates, keeps them in a register by name and removes them again. An
 * open goes through GetOrCreate, which reuses a live registered panel or instantiates one, and
 * then through PlayOpen. A close takes the panel out of the register and its layer list first,
 * then either fades it through PlayClose or destroys it at once. The fade's completion and the
 * immediate path both end in Destroy, so closing_ and the asset unload are handled in one place.
 */
#include "ui/panel_manager.h"

#include <algorithm>

#include "engine/resources/fields.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"

namespace {

// A panel's dim stays the size of the screen; everything else of it grows and shrinks.
bool IsDim(const engine::GameObject& child) {
    return child.name() == "Dim";
}

// Adds the group on first use, so a template need not carry one.
engine::CanvasGroup& GroupOf(engine::GameObject& panel) {
    if (auto* group = panel.GetComponent<engine::CanvasGroup>())
        return *group;
    return *panel.AddComponent<engine::CanvasGroup>();
}

}  // namespace

void PanelManager::Fields(engine::FieldVisitor& f) {
    f.Field("m_canvasList", m_canvasList);
    f.Field("openTime", openTime);
    f.Field("closeTime", closeTime);
    f.Field("openScale", openScale);
}

// Drops panels that were destroyed by something other than Destroy, for example along with their
// parent.
void PanelManager::Update() {
    std::erase_if(closing_, [](const auto& ref) { return !ref; });
}

// With openTime at 0 the panel keeps the alpha and scales it already has. Otherwise every direct
// child except the dim ends at scale 1, whatever scale its template gave it.
void PanelManager::PlayOpen(engine::GameObject& panel) {
    if (!(openTime > 0.0f))
        return;
    engine::CanvasGroup& group = GroupOf(panel);
    engine::tween::Kill(group);
    group.SetAlpha(0.0f);
    engine::tween::Fade(group, 1.0f, openTime).SetEase(engine::Ease::OutQuad);
    for (engine::Transform* child : panel.transform().children()) {
        if (IsDim(child->gameObject()))
            continue;
        engine::tween::Kill(*child);
        child->SetLocalScale(glm::vec3(openScale, openScale, 1.0f));
        engine::tween::Scale(*child, glm::vec3(1.0f), openTime).SetEase(engine::Ease::OutBack);
    }
}

// Returns false when there is no fade to wait for, either because closeTime is 0 or because the
// panel is hidden anyway; the caller must then destroy it itself.
bool PanelManager::PlayClose(engine::GameObject& panel) {
    if (!(closeTime > 0.0f) || !panel.activeInHierarchy())
        return false;
    // It fades as its close left it: nothing of it takes a finger any more, and a panel opened
    // under the same name meanwhile is the one a path finds.
    panel.SetName(panel.name() + " (closing)");
    engine::CanvasGroup& group = GroupOf(panel);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    engine::tween::Kill(group);
    // The fade can outlast both the panel and this manager, so the callback holds references and
    // does nothing once either is gone.
    auto ref = engine::RefTo(&panel);
    auto self = engine::RefTo(this);
    engine::tween::Fade(group, 0.0f, closeTime)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([ref, self] {
            if (ref && self)
                self->Destroy(*ref.get());
        });
    for (engine::Transform* child : panel.transform().children()) {
        if (IsDim(child->gameObject()))
            continue;
        engine::tween::Kill(*child);
        engine::tween::Scale(*child, glm::vec3(openScale, openScale, 1.0f), closeTime)
            .SetEase(engine::Ease::InQuad);
    }
    closing_.push_back(ref);
    return true;
}

// The unload follows the destroy, because assets count as unused only when no panel refers to them
// any more.
void PanelManager::Destroy(engine::GameObject& panel) {
    std::erase_if(closing_, [&](const auto& ref) { return !ref || ref.get() == &panel; });
    engine().scene().Destroy(&panel);
    engine().resources().UnloadUnusedAssets();
}

// Checks each reference again, since a panel may have died after the last Update pruned the list.
std::size_t PanelManager::closingCount() const {
    return static_cast<std::size_t>(
        std::count_if(closing_.begin(), closing_.end(), [](const auto& ref) { return bool(ref); }));
}

// The name is both the register key and the template path: "Skin/SkinPanel" loads
// "Prefabs/UI/Skin/SkinPanel". A panel that is reused stays under its old parent, and the parent
// passed in is ignored.
engine::GameObject* PanelManager::GetOrCreate(const std::string& panelName,
                                              engine::Transform* parent) {
    if (auto it = m_allPanels.find(panelName); it != m_allPanels.end()) {
        if (engine::GameObject* open = it->second.get()) {
            const bool wasHidden = !open->activeSelf();
            open->SetActive(true);
            open->transform().SetAsLastSibling();
            // Only a hidden panel plays its opening; one already on view would blink, as the fade
            // starts from alpha 0.
            if (wasHidden)
                PlayOpen(*open);
            return open;
        }
        m_allPanels.erase(it);  // destroyed behind our back: build it again
    }
    engine::GameObject* panel = engine().resources().Instantiate("Prefabs/UI/" + panelName, parent);
    if (!panel)
        return nullptr;
    // DestroyPanel finds the register entry through the object's name, so it has to equal the key.
    panel->SetName(panelName);
    m_allPanels[panelName] = engine::RefTo(panel);
    PlayOpen(*panel);
    return panel;
}

// The layer is an index into m_canvasList. A negative index, one past the end or a canvas that is
// gone logs an error and opens nothing.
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

// All lookups by name must come before PlayClose, which renames the panel.
void PanelManager::DestroyPanel(engine::GameObject* panel) {
    if (!panel)
        return;
    // The pointer is compared too, so that closing an older panel does not unregister a newer one
    // of the same name.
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
    // When PlayClose returns true, the end of the fade destroys the panel.
    if (!PlayClose(*panel))
        Destroy(*panel);
}

// Only takes the panel out of the register; the object is neither faded nor destroyed here, and
// the next open under its name builds a new one.
void PanelManager::DestroyChildPanel(engine::GameObject* panel) {
    if (!panel)
        return;
    if (auto it = m_allPanels.find(panel->name());
        it != m_allPanels.end() && it->second.get() == panel)
        m_allPanels.erase(it);
}

// Paths start at "Prefabs/" here, not "Prefabs/UI/", and the object is not registered, so a second
// call makes a second object.
engine::GameObject* PanelManager::LoadResourceObject(const std::string& resourcePath,
                                                     engine::Transform* parent,
                                                     const char* typeName) {
    engine::GameObject* object =
        engine().resources().Instantiate("Prefabs/" + resourcePath, parent);
    if (object)
        object->SetName(typeName);
    return object;
}

// Goes by the register alone: a hidden panel counts as open, one that is fading out does not.
bool PanelManager::IsOpenPanel(const std::string& panelName) const {
    return m_allPanels.count(panelName) > 0;
}

bool PanelManager::IsOpenAnyPanel() const {
    return !m_allPanels.empty();
}

// Counts list entries, not distinct panels: each successful CreatePanelObject adds one, even for a
// reused panel.
std::size_t PanelManager::layerEntryCount(int layer) const {
    auto it = m_panelByLayerDic.find(layer);
    return it == m_panelByLayerDic.end() ? 0 : it->second.size();
}
