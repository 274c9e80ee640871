#include "core/ring_symbol.h"

#include "core/config_manager.h"
#include "core/game_events.h"
#include "core/ring_symbols.h"
#include "core/torus.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"

void RingSymbol::Awake() {
    GameEvents::SymbolsChanged.Subscribe(this, &RingSymbol::OnSymbolsChanged);
}

void RingSymbol::OnDestroy() {
    GameEvents::SymbolsChanged.Unsubscribe(this, &RingSymbol::OnSymbolsChanged);
}

void RingSymbol::OnSymbolsChanged(bool) {
    Refresh();
}

void RingSymbol::Refresh() {
    if (engine::GameObject* old = m_symbol.get())
        engine().scene().Destroy(old);
    m_symbol.reset();
    Torus* ring = gameObject().GetComponent<Torus>();
    engine::MeshRenderer* skin = ring ? ring->meshRenderer() : nullptr;
    if (!skin || ring->TorusId() < 1 || !RingSymbols::IsOn())
        return;
    RingSymbols* symbols = RingSymbols::Instance();
    engine::Camera* camera = engine::Camera::main(engine().scene());
    if (!symbols || !camera)
        return;
    // Towards the camera, in the skin model's own space: every ring of the board takes the
    // camera's own direction rather than its line to the ring, so that they share their mesh.
    const glm::vec3 towards = glm::inverse(skin->transform().rotation()) * -camera->forward();
    auto mesh = symbols->SymbolMesh(ring->TorusId(), *skin, towards);
    if (!mesh)
        return;
    engine::GameObject* object = engine().scene().CreateGameObject("Symbol", &skin->transform());
    object->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    // The skin's finish, in the ink that stands out on the ring's colour.
    if (const auto& look = skin->sharedMaterial())
        renderer->SetSharedMaterial(look->Clone());
    renderer->material().color = symbols->InkFor(
        skin->sharedMaterial() ? skin->sharedMaterial()->color : engine::Color(1.0f));
    m_symbol = engine::RefTo(object);
}
