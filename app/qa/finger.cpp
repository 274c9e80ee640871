/*
 * Turns holders and UI elements into screen points and plays touches there through the engine's
 * input. A holder index goes through BoardHolder to a holder, through HolderScreenPoint to a pixel
 * position, and then to a Tap or Drag. Each gesture steps the engine itself, so game time has
 * moved on when it returns. Lookups start from the current level each time, because the board may
 * be replaced between gestures.
 */
#include "app/qa/finger.h"

#include <cmath>

#include "core/camera_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace qa {
namespace {

// Points tried across an element's rectangle when its centre is covered (a full-screen backdrop
// under a dialog is pressed where it shows, around the dialog).
constexpr int kPressGrid = 9;

}  // namespace

std::optional<glm::vec2> PressPoint(engine::Engine& engine, engine::GameObject& element) {
    if (!element.activeInHierarchy())
        return std::nullopt;
    const engine::UiRect rect = engine::ComputeUiLayout(element).screenRect();
    const engine::Screen& screen = engine.screen();
    // The upper bounds are exclusive: on a 450 pixel wide screen, x = 450 is already outside. A
    // hit on a child counts too, such as a label lying over its button.
    auto pressable = [&](glm::vec2 point) {
        if (point.x < 0.0f || point.y < 0.0f || point.x >= static_cast<float>(screen.width) ||
            point.y >= static_cast<float>(screen.height))
            return false;
        engine::GameObject* hit = engine.ui().Raycast(point);
        return hit && (hit == &element || hit->transform().IsChildOf(element.transform()));
    };
    if (pressable(rect.center()))
        return rect.center();
    for (int row = 0; row < kPressGrid; ++row)
        for (int column = 0; column < kPressGrid; ++column) {
            // Samples the middle of each cell, row by row from rect.min. Column 0 gives 0.5/9,
            // about 0.056 of the width, and column 4 gives exactly 0.5.
            glm::vec2 t{(static_cast<float>(column) + 0.5f) / kPressGrid,
                        (static_cast<float>(row) + 0.5f) / kPressGrid};
            glm::vec2 point = rect.min + rect.size() * t;
            if (pressable(point))
                return point;
        }
    return std::nullopt;
}

std::optional<glm::vec2> HolderScreenPoint(engine::Engine& engine, const Holder& holder) {
    (void)engine;
    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->mainCamera.get() : nullptr;
    if (!camera)
        return std::nullopt;
    // Without a box collider the holder's own position has to do.
    glm::vec3 centre = holder.transform().position();
    if (auto* box = holder.gameObject().GetComponent<engine::BoxCollider>())
        centre = holder.transform().TransformPoint(box->center());
    glm::vec3 screen = camera->WorldToScreenPoint(centre);
    return glm::vec2(screen.x, screen.y);
}

Holder* BoardHolder(int index) {
    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    if (!board || index < 0)
        return nullptr;
    auto holders = board->holders();
    return index < static_cast<int>(holders.size()) ? holders[static_cast<std::size_t>(index)]
                                                    : nullptr;
}

int BoardHolderCount() {
    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    return board ? static_cast<int>(board->holders().size()) : 0;
}

// Press and release get a frame each; within a single frame the game would never see the finger
// down.
void Finger::Tap(glm::vec2 point) {
    engine_.input().Press(point);
    engine_.StepFixed();
    engine_.input().Release();
    engine_.StepFixed();
}

void Finger::Drag(glm::vec2 from, glm::vec2 to, float seconds) {
    engine_.input().Press(from);
    engine_.StepFixed();
    // At a 1/60 s step, 0.6 s gives 36 moves. At least one is made, which keeps the division below
    // valid when seconds is 0.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / engine_.fixedDeltaTime())));
    for (int i = 1; i <= steps; ++i) {
        // Reaches exactly 1 on the last step, so the finger is on the target before it lets go.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        engine_.input().MoveTo(from + (to - from) * t);
        engine_.StepFixed();
    }
    engine_.input().Release();
    engine_.StepFixed();
}

bool Finger::TapHolder(int index) {
    Holder* holder = BoardHolder(index);
    auto point = holder ? HolderScreenPoint(engine_, *holder) : std::nullopt;
    if (!point)
        return false;
    Tap(*point);
    return true;
}

// Both points are found before the press, so a failed call leaves no touch behind and steps no
// frame.
bool Finger::DragHolders(int from, int to, float seconds) {
    Holder* source = BoardHolder(from);
    Holder* target = BoardHolder(to);
    auto a = source ? HolderScreenPoint(engine_, *source) : std::nullopt;
    auto b = target ? HolderScreenPoint(engine_, *target) : std::nullopt;
    if (!a || !b)
        return false;
    Drag(*a, *b, seconds);
    return true;
}

void WaitForAnimations(engine::Engine& engine, float maxSeconds) {
    // The time limit keeps an endless tween from hanging the run. The caller is not told which
    // condition ended the wait.
    double until = engine.time().time + maxSeconds;
    while (engine.tweens().activeCount() > 0 && engine.time().time < until)
        engine.StepFixed();
}

}  // namespace qa
