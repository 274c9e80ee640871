/*
 * Finds what lies under the finger and turns one followed touch into enter, down, up, click, exit
 * and drag calls on components. Process leads to Begin, Track or End, which share the pressed
 * object, the drag target and their flags. Each hit test gathers the graphics from the scene anew,
 * back to front, and searches from the front. Handlers may change the scene, so Deliver calls them
 * through handles, and the press state is updated before they run. Typed text goes to the one
 * focused field, whose edit ends when Focus moves on.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <system_error>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/component_registry.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/wide_screen_layout.h"

namespace engine {
namespace {

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Looks at the object's own flag only; that is enough because the walks go downwards and do not
// enter a skipped object.
bool Skipped(const GameObject& object) {
    return !object.activeSelf() || object.isDestroying();
}

// Casts instead of comparing type names, so T may be a base class or an interface such as
// PointerHandler. The component, not the cast result, is asked whether it is live, as an interface
// need not offer that.
template <class T>
T* FirstLive(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->isActiveAndEnabled())
            return t;
    return nullptr;
}

// Lists a parent's canvas before those below it; the later stable sort keeps that order among
// equals.
void CollectCanvases(const GameObject& object, std::vector<Canvas*>& out) {
    if (Skipped(object))
        return;
    for (const auto& c : object.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && c->isActiveAndEnabled())
            out.push_back(canvas);
    for (const Transform* child : object.transform().children())
        CollectCanvases(child->gameObject(), out);
}

// A scroll view shows its content through its own rectangle, its viewport.
bool ClipsToItsRect(const GameObject& object) {
    return FirstLive<ScrollSnap>(object) != nullptr;
}

// Nested viewports: only where all of them overlap shows (possibly nothing).
std::optional<UiRect> Narrowed(const std::optional<UiRect>& clip, const UiRect& viewport) {
    if (!clip)
        return viewport;
    // Viewports that do not overlap give a minimum beyond the maximum: x 0 to 100 and 150 to 200
    // become 150 to 100, which no point satisfies. An empty optional would instead mean no
    // clipping.
    return UiRect{glm::max(clip->min, viewport.min), glm::min(clip->max, viewport.max)};
}

// The clip that the viewports from `object` up to the root add up to.
std::optional<UiRect> ClipAt(const GameObject& object) {
    std::optional<UiRect> clip;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (ClipsToItsRect(t->gameObject()))
            clip = Narrowed(clip, ComputeUiLayout(t->gameObject()).screenRect());
    return clip;
}

// `effect` and `clip` are taken by value, so what one object adds reaches its descendants but not
// its siblings.
void CollectGraphics(Canvas& canvas, const GameObject& object, const UiLayout& layout,
                     GroupEffect effect, std::optional<UiRect> clip,
                     std::vector<UiGraphicEntry>& out) {
    for (const auto& c : object.components())
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
            effect.Apply(*group);
    // Narrowed before the object's own graphics are listed, so a scroll view's background is
    // clipped as well.
    if (ClipsToItsRect(object))
        clip = Narrowed(clip, layout.screenRect());
    // The object's graphics go in before its children's, which puts a parent behind what it
    // contains.
    for (const auto& c : object.components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && c->isActiveAndEnabled())
            out.push_back({graphic, &canvas, layout, graphic->alpha() * effect.alpha,
                           effect.blocksRaycasts, clip});
    for (const Transform* t : object.transform().children()) {
        const GameObject& child = t->gameObject();
        // A nested canvas is a layer of its own.
        if (Skipped(child) || child.GetComponent<Canvas>())
            continue;
        CollectGraphics(canvas, child, ChildUiLayout(layout, child), effect, clip, out);
    }
}

// The nearest object from `hit` upwards with a live handler of type H.
template <class H>
GameObject* NearestWith(GameObject* hit) {
    // A null hit skips the loop and gives null, so callers can pass a failed hit test straight in.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (FirstLive<H>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

// The element pressed.
GameObject* HandlerObject(GameObject* hit) {
    // A label without a handler of its own inside a button resolves to the button.
    return NearestWith<PointerHandler>(hit);
}

// A Selectable is itself a PointerHandler, so the press goes to this object or to a handler nearer
// the hit; selection and press can therefore land on different objects.
Selectable* NearestSelectable(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (Selectable* s = FirstLive<Selectable>(t->gameObject()))
            return s;
    return nullptr;
}

// Handlers may destroy or add components: call through handles taken first.
template <class H>
void Deliver(const Ref<GameObject>& target, void (H::*call)(const PointerEvent&),
             const PointerEvent& event) {
    // An empty or expired target is no error; callers deliver without checking first.
    GameObject* object = target.get();
    if (!object)
        return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->components())
        if (dynamic_cast<H*>(c.get()))
            handlers.push_back(RefTo(c.get()));
    // Each handler is checked right before its call, as an earlier one may have destroyed or
    // disabled it. Components added meanwhile do not get this event.
    for (auto& ref : handlers)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            (dynamic_cast<H*>(c)->*call)(event);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>();
    registry.Register<Canvas>();
    registry.Register<CanvasScaler>();
    registry.Register<CanvasGroup>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Selectable>();
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<InputField>();
    registry.Register<TweenAnimation>();
    registry.Register<ScrollSnap>();
    registry.Register<GridLayout>();
    registry.Register<WideScreenLayout>();
}

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.eventSystem().SetPointerOverTest(
        [this](glm::vec2 point) { return Raycast(point) != nullptr; });
}

UiSystem::~UiSystem() {
    // The test installed by the constructor captures `this`; left in place it would call into a
    // destroyed object.
    engine_.eventSystem().SetPointerOverTest({});
}

std::vector<Canvas*> UiSystem::CanvasesBackToFront() const {
    std::vector<Canvas*> canvases;
    for (GameObject* root : engine_.scene().roots())
        CollectCanvases(*root, canvases);
    // The sort must be stable: canvases A, B and C with orders 0, 1 and 0 come out as A, C, B,
    // with A and C still in hierarchy order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    return canvases;
}

std::vector<UiGraphicEntry> UiSystem::GraphicsBackToFront() const {
    std::vector<UiGraphicEntry> entries;
    for (Canvas* canvas : CanvasesBackToFront()) {
        const GameObject& object = canvas->gameObject();
        const Transform* parent = object.transform().parent();
        // Groups above a nested canvas still fade it, and scroll views above it clip it.
        GroupEffect above = parent ? GroupEffectAt(parent->gameObject()) : GroupEffect{};
        std::optional<UiRect> clip = parent ? ClipAt(parent->gameObject()) : std::nullopt;
        CollectGraphics(*canvas, object, ComputeUiLayout(object), above, clip, entries);
    }
    return entries;
}

// Walks from the front and returns the object of the first graphic that takes the touch; finding a
// handler above it is up to the caller. Alpha is not tested, so an invisible graphic can still
// catch touches. One with raycastTarget off, or in a group that does not block, lets the touch
// through to what is behind.
GameObject* UiSystem::Raycast(glm::vec2 screenPoint) const {
    const auto entries = GraphicsBackToFront();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->blocksRaycasts && it->graphic->raycastTarget() &&
            it->layout.screenRect().Contains(screenPoint) &&
            (!it->clip || it->clip->Contains(screenPoint)))
            return &it->graphic->gameObject();
    return nullptr;
}

void UiSystem::Process() {
    const Input& input = engine_.input();
    // fingerId_ keeps its value after a release, so it counts only while down_ is set. Other
    // fingers are ignored as long as the followed one is supplied.
    const Touch* touch = down_ ? input.FindTouch(fingerId_) : nullptr;
    if (!touch) {
        // A followed finger that is not supplied this frame may come back; a new first finger
        // replaces it.
        if (input.touchCount() > 0 && input.touches().front().phase == TouchPhase::Began) {
            // The vanished finger gives no lifting point, so its last known position serves, and
            // false keeps the press from becoming a click.
            if (down_)
                End(lastPosition_, false);
            Begin(input.touches().front());
        }
        return;
    }
    switch (touch->phase) {
        case TouchPhase::Began:
            // The followed finger begins again without its end having been seen: the old press is
            // closed without a click before the new one starts.
            End(lastPosition_, false);
            Begin(*touch);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Track(touch->position);
            break;
        case TouchPhase::Ended:
            End(touch->position, true);
            break;
        case TouchPhase::Canceled:
            // Handlers still get their up and exit, so none is left in a pressed state, but no
            // click follows.
            End(touch->position, false);
            break;
    }
}

PointerEvent UiSystem::Event(glm::vec2 position, glm::vec2 delta) const {
    PointerEvent event;
    event.fingerId = fingerId_;
    event.position = position;
    event.pressPosition = pressPosition_;
    event.delta = delta;
    return event;
}

bool UiSystem::Over(glm::vec2 position) const {
    GameObject* pressed = pressed_.get();
    GameObject* hit = Raycast(position);
    // Children count as part of the pressed object, so sliding onto a button's label stays inside.
    // Another element covering the button counts as outside, even within the button's rectangle.
    return pressed && hit && (hit == pressed || hit->transform().IsChildOf(pressed->transform()));
}

void UiSystem::Begin(const Touch& touch) {
    down_ = true;
    fingerId_ = touch.fingerId;
    pressPosition_ = lastPosition_ = touch.position;
    GameObject* hit = Raycast(touch.position);

    // The press moves selection and focus before any element hears of it.
    Selectable* selectable = NearestSelectable(hit);
    // Pressing a selectable that is not interactable, or nothing at all, leaves null here and so
    // clears the selection.
    GameObject* selected =
        selectable && selectable->IsInteractable() ? &selectable->gameObject() : nullptr;
    // Pressing the focused field again keeps its edit going; any other press ends it.
    if (InputField* field = focusedField(); field && &field->gameObject() != selected)
        Focus(nullptr);
    engine_.eventSystem().SetSelectedGameObject(selected);

    // Taken whether interactable or not: a disabled button still receives the press, and its click
    // handler does the refusing.
    pressed_ = RefTo(HandlerObject(hit));
    inside_ = static_cast<bool>(pressed_);
    // Searched separately from the press: with a button inside a scroll view both are remembered,
    // and Track decides by distance whether the press turns into a drag.
    dragTarget_ = RefTo(NearestWith<DragHandler>(hit));
    dragging_ = false;
    const PointerEvent event = Event(touch.position);
    Deliver(pressed_, &PointerHandler::OnPointerEnter, event);
    Deliver(pressed_, &PointerHandler::OnPointerDown, event);
}

void UiSystem::BeginDrag(glm::vec2 position) {
    dragging_ = true;
    // Starting from the press point lets the first OnDrag carry the whole way so far: pressed at x
    // 100 and past the threshold at x 130, it reports 30.
    dragPosition_ = pressPosition_;
    // A swipe is not a tap: the press ends here without a click.
    const Ref<GameObject> pressed = pressed_;
    const bool wasInside = inside_;
    // Cleared before the handlers run, so they no longer find the object pressed and the later
    // release cannot click it.
    pressed_.reset();
    inside_ = false;
    const PointerEvent event = Event(position);
    Deliver(pressed, &PointerHandler::OnPointerUp, event);
    if (wasInside)
        Deliver(pressed, &PointerHandler::OnPointerExit, event);
    Deliver(dragTarget_, &DragHandler::OnBeginDrag, event);
}

void UiSystem::Track(glm::vec2 position) {
    lastPosition_ = position;
    // Measures the straight distance from the press, not the path travelled, so small movements
    // back and forth do not add up to a drag.
    if (dragTarget_ && !dragging_ && glm::length(position - pressPosition_) >= kDragThresholdPixels)
        BeginDrag(position);
    if (dragging_ && position != dragPosition_) {
        const glm::vec2 delta = position - dragPosition_;
        dragPosition_ = position;
        Deliver(dragTarget_, &DragHandler::OnDrag, Event(position, delta));
    }
    // Once a drag has begun there is no pressed object, so dragging raises neither enter nor exit.
    if (!pressed_)
        return;
    const bool over = Over(position);
    if (over == inside_)
        return;
    // Set before the call, so a handler that asks about the press already sees the new state.
    inside_ = over;
    Deliver(pressed_, over ? &PointerHandler::OnPointerEnter : &PointerHandler::OnPointerExit,
            Event(position));
}

void UiSystem::End(glm::vec2 position, bool released) {
    const Ref<GameObject> pressed = pressed_;
    const bool wasInside = inside_;
    // Decided before any handler runs, since an up handler may move or hide the element. The
    // nearest handler under the finger must be the pressed object itself: press a panel and lift
    // over a button inside it, and there is no click, although Over would still say inside.
    const bool click = released && pressed && HandlerObject(Raycast(position)) == pressed.get();
    const PointerEvent event = Event(position);
    const Ref<GameObject> dragTarget = dragTarget_;
    const bool wasDragging = dragging_;
    // Meaningful only after a drag has begun; otherwise dragPosition_ is left from an earlier one,
    // and wasDragging guards its use.
    const glm::vec2 dragDelta = position - dragPosition_;
    // The press is over before the handlers hear of it (nothing reads as pressed any more).
    down_ = false;
    pressed_.reset();
    inside_ = false;
    dragTarget_.reset();
    dragging_ = false;
    if (wasDragging) {
        // The lift may be at a new place. Delivering the rest makes the deltas of a drag add up to
        // the distance from press to end.
        if (dragDelta != glm::vec2(0.0f))
            Deliver(dragTarget, &DragHandler::OnDrag, Event(position, dragDelta));
        Deliver(dragTarget, &DragHandler::OnEndDrag, event);
    }
    Deliver(pressed, &PointerHandler::OnPointerUp, event);
    // The click comes between up and exit. If the up handler destroyed the object, the handle is
    // empty and nothing is called.
    if (click)
        Deliver(pressed, &PointerHandler::OnPointerClick, event);
    if (wasInside)
        Deliver(pressed, &PointerHandler::OnPointerExit, event);
}

InputField* UiSystem::focusedField() const {
    InputField* field = focused_.get();
    // A focused field that is disabled or hidden reads as unfocused and gets no keys, though its
    // handle is kept.
    return field && field->isActiveAndEnabled() ? field : nullptr;
}

void UiSystem::Focus(InputField* field) {
    InputField* previous = focusedField();
    if (previous == field)
        return;
    // The focus moves before the old field hears of it. If its end-edit handler focuses yet
    // another field, that choice stands when the call returns.
    focused_ = RefTo(field);
    if (previous)
        previous->SendEndEdit();
}

void UiSystem::TypeText(std::string_view utf8) {
    // Checked for each input, because a field may stop being interactable while it has the focus.
    // Submit does not check, so such an edit can still be ended.
    if (InputField* field = focusedField(); field && field->IsInteractable())
        field->AppendText(utf8);
}

void UiSystem::Backspace() {
    if (InputField* field = focusedField(); field && field->IsInteractable())
        field->Backspace();
}

void UiSystem::Submit() {
    if (focusedField())
        Focus(nullptr);
}

bool UiSystem::ClickObject(GameObject& object) {
    const glm::vec2 centre = ComputeUiLayout(object).screenRect().center();
    GameObject* hit = Raycast(centre);
    // A hit on a descendant is accepted, as the press climbs from there to its nearest handler.
    if (!hit || (hit != &object && !hit->transform().IsChildOf(object.transform()))) {
        log::Warning("UI: cannot click " + PathOf(object) + ": " +
                     (hit ? "its centre is covered by " + PathOf(*hit)
                          : std::string("nothing there takes touches")));
        return false;
    }
    Input& input = engine_.input();
    // Goes through the real input with one step for the press and one for the release, so Process
    // sees both phases. The steps may destroy `object`, which is not used after them. True means
    // the touch was made, not that a handler reacted.
    input.Press(centre);
    engine_.StepFixed();
    input.Release();
    engine_.StepFixed();
    return true;
}

bool UiSystem::ClickObject(std::string_view path) {
    GameObject* object = engine_.scene().Find(path);
    if (!object) {
        log::Warning("UI: cannot click \"" + Excerpt(path) + "\": no such object");
        return false;
    }
    return ClickObject(*object);
}

std::optional<std::filesystem::path> UiSystem::SpriteFile(std::string_view path) {
    // Misses are stored too: a missing picture is logged once and not searched for again, even if
    // the file appears later.
    if (auto it = sprites_.find(path); it != sprites_.end())
        return it->second;
    std::optional<std::filesystem::path> found;
    std::string refused;
    // When both files exist the .svg wins. If Resolve gives no path the search stops, and
    // `refused` then chooses between the two messages below.
    for (const char* extension : {".svg", ".png"}) {
        auto file = engine_.resources().Resolve(path, extension, &refused);
        if (!file)
            break;
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(*file, error)) {
            found = std::move(file);
            break;
        }
    }
    if (!found && !refused.empty())
        log::Error(Resources::RefusedPath("UI", "picture", path, refused) +
                   "; drawn as a plain rectangle");
    else if (!found)
        log::Error("UI: missing picture \"" + Excerpt(path) +
                   "\" (.svg or .png); drawn as a plain rectangle");
    sprites_.emplace(std::string(path), found);
    return found;
}

}  // namespace engine
