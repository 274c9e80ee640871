#include "core/input_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_manager.h"
#include "core/board_feedback.h"
#include "core/camera_manager.h"
#include "core/game_config.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level_manager.h"
#include "core/move_history.h"
#include "core/torus.h"
#include "engine/input/input.h"
#include "engine/math/smooth_damp.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/fields.h"
#include "engine/ui/event_system.h"
#include "ui/panel_manager.h"

namespace {

// Rounds of moving a target that would show the ring cut by the view's edge back in.
constexpr int kViewRounds = 12;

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

// The held ring's shape about its centre, as its skin's model draws it.
RingShape ShapeOf(const Torus& ring) {
    const engine::MeshRenderer* r = ring.meshRenderer();
    if (!r || !r->mesh() || r->mesh()->positions.empty())
        return RingShape{};
    const glm::vec3 centre = ring.transform().position();
    const glm::mat4 model = r->transform().localToWorldMatrix();
    RingShape shape{0.0f, 0.0f};
    for (const glm::vec3& p : r->mesh()->positions) {
        const glm::vec3 w = glm::vec3(model * glm::vec4(p, 1.0f)) - centre;
        shape.radius = std::max(shape.radius, glm::length(glm::vec2(w.x, w.z)));
        shape.halfHeight = std::max(shape.halfHeight, std::abs(w.y));
    }
    return shape;
}

// A holder's column of sticks as one upright cylinder; none without sticks.
std::optional<Obstacle> SticksOf(const Holder& holder) {
    const engine::Transform* sticks = holder.stickParent.get();
    if (!sticks)
        return std::nullopt;
    const glm::vec3 axis = holder.AnchorPosition();
    std::optional<Obstacle> column;
    for (const engine::MeshRenderer* r :
         sticks->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh())
            continue;
        if (!column)
            column = Obstacle{{axis.x, axis.z}, 0.0f, -1e9f, 0.0f};
        const glm::mat4 model = r->transform().localToWorldMatrix();
        for (const glm::vec3& p : r->mesh()->positions) {
            const glm::vec3 w{model * glm::vec4(p, 1.0f)};
            column->radius =
                std::max(column->radius, glm::distance(glm::vec2(w.x, w.z), column->axis));
            column->top = std::max(column->top, w.y);
        }
    }
    return column;
}

}  // namespace

void InputManager::Fields(engine::FieldVisitor& f) {
    f.Field("rideClearance", dragClearance.above);
    f.Field("rideBlend", dragClearance.blend);
    f.Field("viewMargin", dragClearance.margin);
}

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

float InputManager::GroundReach() const {
    // The framed camera stands far enough off that its upper screen meets the ground beyond 30
    // units; a finger reaches whatever ground the camera can show.
    engine::Camera* camera = MainCamera();
    return camera ? std::max(GROUND_RAY_DISTANCE, camera->farClipPlane()) : GROUND_RAY_DISTANCE;
}

std::optional<glm::vec3> InputManager::GroundPointAt(glm::vec2 screen) const {
    engine::Camera* camera = MainCamera();
    if (!camera)
        return std::nullopt;
    auto hit = engine::Raycast(engine().scene(), camera->ScreenPointToRay(screen), GroundReach(),
                               layerMask);
    if (!hit)
        return std::nullopt;
    return glm::vec3(hit->point.x, GetDragPositionY(), hit->point.z);
}

std::optional<glm::vec3> InputManager::FingerGroundPoint() const {
    return GroundPointAt(GetMousePosition());
}

glm::vec3 InputManager::GetMouseWorldPosInPlane() const {
    if (auto ground = FingerGroundPoint())
        return *ground;
    Torus* held = m_drageTorus.get();
    return held ? held->transform().position() : glm::vec3(0.0f);
}

void InputManager::MeasureHeldRing() {
    const Torus* held = m_drageTorus.get();
    heldShape_ = held ? ShapeOf(*held) : RingShape{};
    heldClear_.clear();
    if (Level* board = CurrentBoard(); board && held)
        for (Holder* h : board->holders())
            // The ring leaves its own stick upwards, as it was threaded.
            if (h != held->CurrentHolder())
                if (std::optional<Obstacle> sticks = SticksOf(*h))
                    heldClear_.push_back(*sticks);
}

DragSpace InputManager::HeldRingSpace() const {
    std::vector<Obstacle> obstacles = heldClear_;
    if (Level* board = CurrentBoard())
        for (Holder* h : board->holders()) {
            // Every ring of a board wears the same skin: a stack is as wide as the held ring.
            if (h->TorusCount() == 0)
                continue;
            const glm::vec3 axis = h->AnchorPosition();
            obstacles.push_back(
                {{axis.x, axis.z},
                 heldShape_.radius,
                 h->GetTorusWorldPositionY(h->TorusCount() - 1) + heldShape_.halfHeight,
                 dragClearance.above});
        }
    return DragSpace(MainCamera(), heldShape_, std::move(obstacles), dragClearance);
}

glm::vec3 InputManager::HoverPoint(const Torus& held) const {
    const Holder* home = held.CurrentHolder();
    const glm::vec3 above = home ? home->transform().position() : held.transform().position();
    return {above.x, GetDragPositionY(), above.z};
}

glm::vec3 InputManager::DragTarget(const DragSpace& space, const glm::vec3& ground) const {
    glm::vec3 wanted = ground + offset;
    const Torus* held = m_drageTorus.get();
    if (!held)
        return wanted;
    // Where the ring would not show whole, the finger's point is moved back in by as much as the
    // ring sticks out, so that it stops at that edge as near the finger as the view lets it. The
    // ring grows or shrinks on the way (nearer or further), so that takes a few rounds, and the
    // last is taken back to the edge: the places under a straight stroke of the finger lie on
    // one straight line.
    glm::vec2 finger = GetMousePosition();
    for (int round = 0; round < kViewRounds && !space.ShowsWhole(wanted); ++round) {
        const glm::vec2 back = space.Overflow(wanted);
        const std::optional<glm::vec3> under =
            back == glm::vec2(0.0f) ? std::nullopt : GroundPointAt(finger + back);
        if (!under)
            break;
        finger += back;
        const glm::vec3 outside = wanted;
        wanted = *under + offset;
        if (space.ShowsWhole(wanted))
            wanted = space.KeepInView(wanted, outside);
    }
    // What that leaves outside (no ground, too few rounds) goes back toward its own holder.
    return space.KeepInView(HoverPoint(*held), wanted);
}

void InputManager::AttachToHolder(Holder* touchHolder) {
    Torus* held = m_drageTorus.get();
    m_drageTorus.reset();
    if (!held)
        return;
    if (touchHolder && !touchHolder->IsCanAdd(held)) {
        engine::log::Info("当前的台子不可以添加");
        if (AudioManager* audio = AudioManager::Instance())
            audio->Cue(MoveCue::Refused);
        if (BoardFeedback* feedback = BoardFeedback::Of(CurrentBoard()))
            feedback->Refused(touchHolder);
        touchHolder = nullptr;
    }
    Holder* from = held->CurrentHolder();
    held->AttachTo(touchHolder, false);
    if (Level* board = CurrentBoard())
        if (auto* history = board->gameObject().GetComponent<MoveHistory>())
            history->Record(from, touchHolder, held);
    if (GameManager* game = GameManager::Instance())
        game->CheckLevelStatus();
}

void InputManager::EaseHeldTorusToward(const DragSpace& space, const glm::vec3& target) {
    Torus* held = m_drageTorus.get();
    if (!held)
        return;
    const glm::vec3 from = held->transform().position();
    glm::vec3 next = engine::SmoothDamp(from, target, _velocity, GameConfig::MOVE_SMOOTHING,
                                        engine().time().deltaTime);
    // Whatever speed a flick gave it, the ring stays whole in view, and stops at the edge...
    if (!space.ShowsWhole(next)) {
        next = space.KeepInView(HoverPoint(*held), next);
        _velocity = glm::vec3(0.0f);
    }
    // ...and rides over every stack on its way.
    const float floor = space.FloorAlong({from.x, from.z}, {next.x, next.z});
    if (next.y < floor) {
        next.y = floor;
        _velocity.y = std::max(_velocity.y, 0.0f);
    }
    held->transform().SetPosition(next);
}

void InputManager::Update() {
    if (PanelManager* panels = PanelManager::Instance(); panels && panels->IsOpenAnyPanel())
        return;
    GameManager* game = GameManager::Instance();
    if (!game)
        return;

    if (game->GetStatus() == GameStatus::Idle && IsMouseDown()) {
        const auto& events = engine().eventSystem();
        bool onSelectedUi = events.IsPointerOverGameObject(FirstTouch(engine())->fingerId) &&
                            events.currentSelectedGameObject() != nullptr;
        if (!onSelectedUi)
            game->StartGame();
    }
    if (game->GetStatus() != GameStatus::Playing)
        return;

    const engine::Touch* touch = FirstTouch(engine());
    if (IsMouseDown())
        OnTouchBegan();
    else if (IsMouseMove())
        OnTouchMoved();
    else if (IsMouseUp())
        OnTouchEnded();
    else if (touch && touch->phase == engine::TouchPhase::Stationary)
        OnTouchHeldStill();

    if (Torus* held = m_drageTorus.get(); held && !_isTouched) {
        if (held->CurrentHolder())
            EaseHeldTorusToward(HeldRingSpace(), HoverPoint(*held));
    }
}

void InputManager::OnTouchBegan() {
    _isDragMoved = false;
    _isTouched = true;
    timer = 0.0f;
    Holder* h = GetTouchHolder();
    if (m_drageTorus) {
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
                offset = ring->transform().position() - GetMouseWorldPosInPlane();
                dragTarget_ = ring->transform().position();
                MeasureHeldRing();
                if (AudioManager* audio = AudioManager::Instance())
                    audio->Cue(MoveCue::PickUp);
            }
        }
    }
    if (m_drageTorus)
        _touchDownWorldPos = GetMouseWorldPosInPlane();
}

void InputManager::OnTouchMoved() {
    timer += engine().time().deltaTime;
    Torus* held = m_drageTorus.get();
    if (!held || !_isCanDragMove)
        return;
    offset.y = 0.0f;
    const std::optional<glm::vec3> found = FingerGroundPoint();
    const glm::vec3 ground = found.value_or(held->transform().position());
    const DragSpace space = HeldRingSpace();
    // A finger that finds no ground leaves the ring going where it went, rather than adding the
    // offset to wherever the ring is now, frame after frame.
    if (found)
        dragTarget_ = DragTarget(space, *found);
    EaseHeldTorusToward(space, dragTarget_);
    m_isDrage = true;

    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    Holder* h = GetTouchHolder();
    if (board) {
        const bool other = h && h != held->CurrentHolder();
        if (other && h->IsCanAdd(held)) {
            glm::vec3 anchor = h->AnchorPosition();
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
    if (glm::length(moved) > DRAG_DISTANCE || timer > TOUCH_INTERVAL)
        _isDragMoved = true;
}

// The finger rests: the ring still catches up with where it last sent it, so a fast move ends
// where a slow one does. Only the easing runs; the timer, the hint and the drag flag wait for the
// finger to move.
void InputManager::OnTouchHeldStill() {
    if (m_drageTorus && _isCanDragMove && m_isDrage)
        EaseHeldTorusToward(HeldRingSpace(), dragTarget_);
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
