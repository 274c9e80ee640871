/*
 * Runs the touch handling of the board once per Update, and only while no panel is open. A touch
 * that begins in the idle state can start play and go on to pick up a ring in the same frame. The
 * began, moved and ended handlers share the held ring and the flags that tell a tap from a drag. A
 * drag ends with a drop on release, while a tap leaves the ring hovering until a later tap on a
 * holder. Either way the ring is let go through AttachToHolder, which then has the level checked.
 */
#include "core/input_manager.h"

#include "audio/audio_manager.h"
#include "core/board_feedback.h"
#include "core/camera_manager.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/input/input.h"
#include "engine/math/smooth_damp.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "ui/panel_manager.h"

namespace {

const engine::Touch* FirstTouch(engine::Engine& e) {
    return e.input().touches().empty() ? nullptr : &e.input().touches().front();
}

Level* CurrentBoard() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->CurrentLevelModel() : nullptr;
}

engine::Camera* MainCamera() {
    CameraManager* cameras = CameraManager::Instance();
    return cameras ? cameras->mainCamera.get() : nullptr;
}

}  // namespace

void InputManager::Start() {
    // Resolved once from the layer name that CreateGameEngine defines; GetMouseWorldPosInPlane
    // casts its rays with this mask.
    layerMask = engine::Layers::Mask(engine().layers().NameToLayer("Ground"));
}

bool InputManager::IsMouseDown() const {
    const engine::Touch* t = FirstTouch(engine());
    return t && t->phase == engine::TouchPhase::Began;
}

bool InputManager::IsMouseMove() const {
    const engine::Touch* t = FirstTouch(engine());
    return t && t->phase == engine::TouchPhase::Moved;
}

bool InputManager::IsMouseUp() const {
    const engine::Touch* t = FirstTouch(engine());
    return t && t->phase == engine::TouchPhase::Ended;
}

glm::vec3 InputManager::GetMousePosition() const {
    const engine::Touch* t = FirstTouch(engine());
    return t ? glm::vec3(t->position, 0.0f) : glm::vec3(0.0f);
}

Holder* InputManager::GetTouchHolder() const {
    engine::Camera* camera = MainCamera();
    if (!camera)
        return nullptr;
    auto hit = engine::Raycast(engine().scene(), camera->ScreenPointToRay(GetMousePosition()));
    // The one hit decides: a ray that meets nothing and a ray that meets an object without the
    // Holder tag both give null.
    if (!hit || !hit->gameObject->CompareTag("Holder"))
        return nullptr;
    return hit->gameObject->GetComponent<Holder>();
}

float InputManager::GetDragPositionY() const {
    LevelManager* levels = LevelManager::Instance();
    const auto* bean = levels ? levels->CurrentLevelBean().get() : nullptr;
    // The icon board has no record: float rings as on the smallest holders.
    int capacity = bean ? bean->MaxTouusNumPerHolder() : GameConfig::STICK_MIN_COUNT;
    // A capacity of 4 gives 0.34 * 4 + 0.2 = 1.56. The height depends on the level and not on the
    // holder under the finger, so a dragged ring stays level.
    return GameConfig::STICK_HEIGHT * static_cast<float>(capacity) + DRAG_LIFT;
}

// Takes x and z from the ground under the finger and y from the drag height. Without a camera or a
// ground hit it falls back to the held ring's own position, or to the origin when no ring is held.
glm::vec3 InputManager::GetMouseWorldPosInPlane() const {
    engine::Camera* camera = MainCamera();
    if (camera) {
        auto hit = engine::Raycast(engine().scene(), camera->ScreenPointToRay(GetMousePosition()),
                                   GROUND_RAY_DISTANCE, layerMask);
        if (hit)
            return {hit->point.x, GetDragPositionY(), hit->point.z};
    }
    Torus* held = m_drageTorus.get();
    return held ? held->transform().position() : glm::vec3(0.0f);
}

void InputManager::AttachToHolder(Holder* touchHolder) {
    Torus* held = m_drageTorus.get();
    // Let go before the checks, so no ring is held on return, whether the holder accepts it or
    // not.
    m_drageTorus.reset();
    if (!held)
        return;
    if (touchHolder && !touchHolder->IsCanAdd(held)) {
        engine::log::Info("当前的台子不可以添加");
        if (BoardFeedback* feedback = BoardFeedback::Of(CurrentBoard()))
            feedback->Refused(touchHolder);
        // A refused drop goes on like a release over no holder: AttachTo gets null in both cases.
        touchHolder = nullptr;
    }
    held->AttachTo(touchHolder, false);
    // Asked after the ring is attached, because the solved test reads the holders' stacks.
    if (GameManager* game = GameManager::Instance())
        game->CheckLevelStatus();
}

void InputManager::EaseHeldTorusToward(const glm::vec3& target) {
    Torus* held = m_drageTorus.get();
    if (!held)
        return;
    // The speed is kept in _velocity from one call to the next, so the drag and the hover after it
    // join in one smooth motion.
    glm::vec3 next = engine::SmoothDamp(held->transform().position(), target, _velocity,
                                        GameConfig::MOVE_SMOOTHING, engine().time().deltaTime);
    held->transform().SetPosition(next);
}

void InputManager::Update() {
    if (PanelManager* panels = PanelManager::Instance(); panels && panels->IsOpenAnyPanel())
        return;
    GameManager* game = GameManager::Instance();
    if (!game)
        return;

    if (game->GetStatus() == GameStatus::Idle && IsMouseDown()) {
        // Both conditions must hold to keep the game idle: a touch over an object while nothing is
        // selected still starts play. FirstTouch cannot be null here, since IsMouseDown has just
        // found a touch.
        const auto& events = engine().eventSystem();
        bool onSelectedUi = events.IsPointerOverGameObject(FirstTouch(engine())->fingerId) &&
                            events.currentSelectedGameObject() != nullptr;
        if (!onSelectedUi)
            game->StartGame();
    }
    // The status is read again because StartGame may have changed it just above, which lets the
    // starting touch also lift a ring.
    if (game->GetStatus() != GameStatus::Playing)
        return;

    if (IsMouseDown())
        OnTouchBegan();
    else if (IsMouseMove())
        OnTouchMoved();
    else if (IsMouseUp())
        OnTouchEnded();

    // With no finger down, a lifted ring eases to the drag height above its current holder;
    // _isTouched stops this while a touch is under way.
    if (Torus* held = m_drageTorus.get(); held && !_isTouched) {
        if (Holder* home = held->CurrentHolder()) {
            glm::vec3 above = home->transform().position();
            EaseHeldTorusToward({above.x, GetDragPositionY(), above.z});
        }
    }
}

void InputManager::OnTouchBegan() {
    _isDragMoved = false;
    _isTouched = true;
    timer = 0.0f;
    Holder* h = GetTouchHolder();
    if (m_drageTorus) {
        // This is the second tap of a tap-to-tap move, so the touch must not drag. A tap beside
        // the holders leaves the ring held.
        _isCanDragMove = false;
        if (h)
            AttachToHolder(h);
    } else {
        _isCanDragMove = true;
        if (h) {
            Torus* ring = h->GetTopTorus(true);
            engine::log::Info("touchHolder : " + std::to_string(h->TorusCount()));
            if (ring) {
                m_drageTorus = engine::RefTo(ring);
                ring->HoldDrag();
                // Keeps the gap between ring and finger so the ring does not jump on pick-up: a
                // ring at x 1.0 under a finger at x 1.2 gives -0.2, added back on each move.
                offset = ring->transform().position() - GetMouseWorldPosInPlane();
                if (AudioManager* audio = AudioManager::Instance())
                    audio->Taptic(ImpactFeedback::Medium);
            }
        }
    }
    if (m_drageTorus)
        _touchDownWorldPos = GetMouseWorldPosInPlane();
}

void InputManager::OnTouchMoved() {
    // Time is added only in frames where the finger moved, so a finger held still does not become
    // a drag by waiting.
    timer += engine().time().deltaTime;
    Torus* held = m_drageTorus.get();
    if (!held || !_isCanDragMove)
        return;
    // The height comes from the drag plane alone; the y gap from pick-up would pull the ring below
    // it.
    offset.y = 0.0f;
    glm::vec3 ground = GetMouseWorldPosInPlane();
    EaseHeldTorusToward(ground + offset);
    m_isDrage = true;

    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    Holder* h = GetTouchHolder();
    if (board) {
        // The ring's own holder shows neither the hint nor the refusal.
        const bool other = h && h != held->CurrentHolder();
        if (other && h->IsCanAdd(held)) {
            glm::vec3 anchor = h->AnchorPosition();
            // The ring count is the index of the next free slot: over 2 rings the hint sits 2.5 *
            // 0.3 = 0.75 above the base.
            board->ShowHintTorus(held->TorusId(),
                                 {anchor.x, h->GetTorusWorldPositionY(h->TorusCount()), anchor.z});
        } else {
            board->HideHintTorus();
        }
        if (BoardFeedback* feedback = BoardFeedback::Of(board))
            feedback->ShowRefusing(other && !h->IsCanAdd(held) ? h : nullptr);
    }
    // Only x and y take part: a finger moving purely along z becomes a drag by time alone.
    glm::vec2 moved{ground.x - _touchDownWorldPos.x, ground.y - _touchDownWorldPos.y};
    // Once set, the flag lasts until the next touch, so bringing the finger back does not turn a
    // drag into a tap.
    if (glm::length(moved) > DRAG_DISTANCE || timer > TOUCH_INTERVAL)
        _isDragMoved = true;
}

void InputManager::OnTouchEnded() {
    LevelManager* levels = LevelManager::Instance();
    if (Level* board = levels ? levels->CurrentLevelModel() : nullptr) {
        board->HideHintTorus();
        if (BoardFeedback* feedback = BoardFeedback::Of(board))
            feedback->ShowRefusing(nullptr);
    }
    if (m_drageTorus) {
        Holder* h = GetTouchHolder();
        // A drag is dropped even when no holder is under the finger; after a tap the ring stays
        // held.
        if (_isDragMoved)
            AttachToHolder(h);
    }
    _isTouched = false;
    m_isDrage = false;
}
