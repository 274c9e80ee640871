/*
 * Builds a ring's look and moves the ring onto a holder. Init and the skin-change event both go
 * through OnSkinChanged, which swaps the model and then puts colour and symbol on the new one.
 * AttachTo registers the ring first, then starts a glide that chains the drop; HoldDrag cancels
 * whichever is running. Movement tweens belong to the transform and the landing cue to the ring
 * itself, so stopping a ring means killing both.
 */
#include "core/torus.h"

#include <glm/geometric.hpp>

#include "audio/audio_manager.h"
#include "core/config_manager.h"
#include "core/game_events.h"
#include "core/holder.h"
#include "core/ring_symbol.h"
#include "engine/log/printable.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_manager.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_model.h"

void Torus::Fields(engine::FieldVisitor& f) {
    f.Field("model", model);
}

void Torus::Awake() {
    GameEvents::SkinChanged.Subscribe(this, &Torus::OnSkinChanged);
}

void Torus::OnDestroy() {
    GameEvents::SkinChanged.Unsubscribe(this, &Torus::OnSkinChanged);
}

void Torus::Init(int torusId) {
    // The model comes first because the colour goes on its renderer. OnSkinChanged paints with the
    // previous id (0 on a new ring), so colour and symbol are set again below once the new id is
    // stored.
    OnSkinChanged(SkinDataManager::UseSkinName());
    _torusId = torusId;
    if (engine::MeshRenderer* renderer = _meshRenderer.get())
        if (ConfigManager* config = ConfigManager::Instance())
            renderer->material().color = config->GetTorusColorById(torusId);
    if (RingSymbol* symbol = gameObject().GetComponent<RingSymbol>())
        symbol->Refresh();
}

void Torus::OnSkinChanged(const std::string& skinName) {
    if (SkinModel* old = _skinModel.get())
        engine().scene().Destroy(&old->gameObject());
    // Emptied before the early returns below, so after a failed load Init and SetHintState find no
    // renderer and skip the colouring.
    _skinModel.reset();
    _meshRenderer.reset();
    engine::GameObject* parent = model.get();
    engine::GameObject* copy = engine().resources().Instantiate(
        "Prefabs/Skin/Torus/" + skinName, parent ? &parent->transform() : &transform());
    if (!copy)
        return;  // the loader has named the missing template
    copy->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    copy->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SkinModel* skin = copy->GetComponent<SkinModel>();
    if (!skin) {
        engine::log::Error("Torus: \"Prefabs/Skin/Torus/" + engine::Excerpt(skinName) +
                           "\" has no SkinModel");
        return;
    }
    _skinModel = engine::RefTo(skin);
    _meshRenderer = engine::RefTo(skin->GetMeshRenderer());
    if (engine::MeshRenderer* renderer = _meshRenderer.get())
        if (ConfigManager* config = ConfigManager::Instance())
            renderer->material().color = config->GetTorusColorById(_torusId);
    if (RingSymbol* symbol = gameObject().GetComponent<RingSymbol>())
        symbol->Refresh();
}

void Torus::HoldDrag() {
    // _currentHolder is kept, so a later AttachTo with null or a holder being destroyed falls back
    // to it.
    _isAnchoredToHolder = false;
    engine::tween::Kill(transform());
    engine().tweens().Kill(this);  // the landing cue of a drop it no longer makes
}

void Torus::AttachTo(Holder* holder, bool isInit) {
    _isAnchoredToHolder = true;
    if (holder && !holder->isDestroying())
        _currentHolder = engine::RefTo(holder);
    Holder* target = _currentHolder.get();
    if (!target) {
        engine::log::Error("Torus: no holder to attach to");
        return;
    }
    target->AddTorus(this);
    if (isInit)
        return;

    float landing = target->GetTopPositionY();
    glm::vec3 here = transform().position();
    glm::vec3 anchor = target->AnchorPosition();
    // Keeps the ring's own height, so the distance is purely horizontal: from (1, 3, 0) to an
    // anchor at (1.1, 0, 0) it is 0.1, under 0.2, and the glide takes 0.01 s instead of 0.3 s.
    glm::vec3 glide{anchor.x, here.y, anchor.z};
    float glideTime =
        glm::distance(here, glide) >= SHORT_GLIDE_DISTANCE ? GLIDE_TIME : SHORT_GLIDE_TIME;
    // The ring may be gone when the glide ends, hence the checked reference. The landing height is
    // fixed now, by value.
    auto self = engine::RefTo(this);
    engine::tween::Move(transform(), glide, glideTime).OnComplete([self, landing] {
        Torus* ring = self.get();
        if (!ring)
            return;
        engine::tween::LocalMoveY(ring->transform(), landing, DROP_TIME)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([] { GameEvents::BoardChanged.Send(); });
        ring->CueLanding(DROP_TIME);
    });
}

void Torus::CueLanding(float dropTime) {
    // Kept on the ring rather than its transform, whose tweens are its movements.
    engine::tween::To(
        this, transform().life(), [](float) {}, 0.0f, 1.0f,
        dropTime * engine::kOutBounceFirstContact)
        .SetEase(engine::Ease::Linear)
        .OnComplete([] {
            if (AudioManager* audio = AudioManager::Instance())
                audio->Cue(MoveCue::Land);
        });
}

void Torus::SetHintState(int torusId) {
    if (torusId == _torusId)
        return;
    ConfigManager* config = ConfigManager::Instance();
    engine::MeshRenderer* renderer = _meshRenderer.get();
    if (!config || !renderer || !config->hintTorusMaterial)
        return;
    engine::Color colour = config->GetTorusColorById(torusId);
    // Written into the config's own material, not a copy, so a later hint in another colour
    // changes it for each renderer still using it.
    config->hintTorusMaterial->color = {colour.r, colour.g, colour.b, HINT_ALPHA};
    renderer->SetSharedMaterial(config->hintTorusMaterial);
}
