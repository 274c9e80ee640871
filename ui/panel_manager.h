// Pop-up panels built from templates under "Prefabs/UI/" and placed on layer canvases. An open
// panel is registered by name, so opening it again reuses it; closing destroys it and frees what
// nothing references any more. Panels open and close with a short scale-and-fade when the scene
// gives them the time: a closed panel leaves the register at once, fades out untouchable as its
// close left it (what its handler hid stays hidden) and is destroyed at the end of its fade.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/object/game_object.h"

class PanelManager : public MonoSingleton<PanelManager> {
    ENGINE_COMPONENT(PanelManager)
  public:
    std::vector<engine::Ref<engine::Transform>> m_canvasList;

    template <class T>
    T* CreatePanel(const std::string& panelName, int layer) {
        engine::GameObject* panel = CreatePanelObject(panelName, layer);
        return panel ? panel->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* CreatChildPanel(const std::string& panelName, engine::Transform* parent) {
        engine::GameObject* panel = GetOrCreate(panelName, parent);
        return panel ? panel->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* LoadResource(const std::string& resourcePath, engine::Transform* parent) {
        engine::GameObject* object = LoadResourceObject(resourcePath, parent, T::kTypeName);
        return object ? object->GetComponent<T>() : nullptr;
    }

    engine::GameObject* CreatePanelObject(const std::string& panelName, int layer);
    void DestroyPanel(const std::string& panelName);
    void DestroyPanel(engine::GameObject* panel);
    void DestroyChildPanel(engine::GameObject* panel);
    bool IsOpenPanel(const std::string& panelName) const;
    bool IsOpenAnyPanel() const;
    std::size_t layerEntryCount(int layer) const;
    // Panels closed but still fading out.
    std::size_t closingCount() const;

    // How panels come and go; 0 seconds: at once.
    float openTime = 0.0f;
    float closeTime = 0.0f;
    float openScale = 0.9f;  // the body's scale when it starts to grow and when it has shrunk

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Update() override;

  private:
    void PlayOpen(engine::GameObject& panel);
    // False when the panel goes at once.
    bool PlayClose(engine::GameObject& panel);
    void Destroy(engine::GameObject& panel);

    engine::GameObject* GetOrCreate(const std::string& panelName, engine::Transform* parent);
    engine::GameObject* LoadResourceObject(const std::string& resourcePath,
                                           engine::Transform* parent, const char* typeName);

    std::map<std::string, engine::Ref<engine::GameObject>> m_allPanels;
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> m_panelByLayerDic;
    std::vector<engine::Ref<engine::GameObject>> closing_;
};
