// One coloured ring: carries its colour id, shows the model of the skin in use, registers on the
// holder it lands on and animates the landing (a glide above the holder, then a bouncing drop).
// The same component serves as the translucent hint ring.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh_renderer.h"

class Holder;
class SkinModel;

class Torus : public engine::Component {
    ENGINE_COMPONENT(Torus)
  public:
    static constexpr float GLIDE_TIME = 0.3f;
    static constexpr float SHORT_GLIDE_TIME = 0.01f;
    static constexpr float SHORT_GLIDE_DISTANCE = 0.2f;
    static constexpr float DROP_TIME = 0.3f;
    static constexpr float HINT_ALPHA = 0.4f;

    engine::Ref<engine::GameObject> model;

    void Init(int torusId);
    void AttachTo(Holder* holder, bool isInit = false);
    void HoldDrag();
    // The landing's sound and pulse, as a drop of `dropTime` first meets the stack; a ring taken
    // up before then never lands.
    void CueLanding(float dropTime);
    void SetHintState(int torusId);
    void OnSkinChanged(const std::string& skinName);

    int TorusId() const { return _torusId; }
    Holder* CurrentHolder() const { return _currentHolder.get(); }
    bool IsAnchoredToHolder() const { return _isAnchoredToHolder; }
    engine::MeshRenderer* meshRenderer() const { return _meshRenderer.get(); }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Ref<SkinModel> _skinModel;
    int _torusId = 0;
    engine::Ref<Holder> _currentHolder;
    bool _isAnchoredToHolder = false;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
};
