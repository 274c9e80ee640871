/*
 * Builds a peg from a list of slot values, then keeps its rings as a stack of references, bottom
 * first. Init fixes the capacity and drives the building of sticks, rings and collider; AddTorus,
 * Remove and a popping GetTopTorus change the stack. The rule checks read that stack, not the
 * starting list, and a reference whose ring has been destroyed still takes up a place in it.
 */
#include "core/holder.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "puzzle/move_rule.h"

void Holder::Fields(engine::FieldVisitor& f) {
    f.Field("torusParent", torusParent);
    f.Field("stickParent", stickParent);
    f.Field("startPoint", startPoint);
}

// UpdateColliderSize does nothing without this reference, so it has to be set before Init for the
// box to be fitted.
void Holder::Awake() {
    _collider = engine::RefTo(GetComponent<engine::BoxCollider>());
}

void Holder::Init(const std::vector<int>& torusValueList) {
    _torusValueList.insert(_torusValueList.end(), torusValueList.begin(), torusValueList.end());
    // Empty slots count too: {3, 3, 0, 0} gives a capacity of 4 with two rings. The list is
    // appended to, so a second Init would raise the capacity.
    _maxTorusCount = static_cast<int>(_torusValueList.size());
    CreateHolder();
}

void Holder::CreateHolder() {
    int n = static_cast<int>(_torusValueList.size());
    CreateSticks(n);
    CreateTorus(n);
    UpdateColliderSize();
}

void Holder::CreateSticks(int torusCount) {
    int count = std::max(torusCount, GameConfig::STICK_MIN_COUNT);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* stick =
            engine().resources().Instantiate("Prefabs/Stick", stickParent.get());
        if (!stick)
            return;  // the loader has logged the missing template
        stick->transform().SetLocalPosition({0.0f, i * GameConfig::STICK_HEIGHT, 0.0f});
    }
}

void Holder::CreateTorus(int torusCount) {
    for (int index = 0; index < torusCount && index < static_cast<int>(_torusValueList.size());
         ++index) {
        int id = _torusValueList[static_cast<std::size_t>(index)];
        if (id <= 0)
            continue;
        engine::GameObject* object =
            engine().resources().Instantiate("Prefabs/Torus", torusParent.get());
        Torus* torus = object ? object->GetComponent<Torus>() : nullptr;
        // Stopping here leaves the rings already made in place, and the capacity stays as Init set
        // it.
        if (!torus) {
            engine::log::Error("Holder: \"Prefabs/Torus\" gave no ring");
            return;
        }
        torus->Init(id);
        torus->transform().SetLocalPosition({0.0f, GetTorusPositionY(index), 0.0f});
        torus->AttachTo(this, true);
    }
}

void Holder::UpdateColliderSize() {
    engine::BoxCollider* box = _collider.get();
    if (!box)
        return;
    float height = GameConfig::STICK_HEIGHT * static_cast<float>(_maxTorusCount);
    glm::vec3 size = box->size();
    glm::vec3 center = box->center();
    box->SetSize({size.x, height, size.z});
    // Centring at half the height keeps the box's foot at local zero: capacity 4 gives a height of
    // 1.36 and a centre of 0.68.
    box->SetCenter({center.x, height / 2.0f, center.z});
}

void Holder::AddTorus(Torus* torus) {
    if (torus)
        _torusStack.push_back(engine::RefTo(torus));
}

void Holder::Remove() {
    if (!_torusStack.empty())
        _torusStack.pop_back();
}

// Null means either an empty stack or a top ring already destroyed; in the second case isNeedPop
// still removes the entry.
Torus* Holder::GetTopTorus(bool isNeedPop) {
    if (_torusStack.empty())
        return nullptr;
    Torus* top = _torusStack.back().get();
    if (isNeedPop)
        _torusStack.pop_back();
    return top;
}

// Height of a ring's centre above the stack's base: index 0 gives 0.15, index 2 gives 0.75.
float Holder::GetTorusPositionY(int torusIndex) {
    return (static_cast<float>(torusIndex) + 0.5f) * GameConfig::TORUS_HEIGHT;
}

// An empty holder passes index -1 and gets -0.15, half a ring below the base.
float Holder::GetTopPositionY() const {
    return GetTorusPositionY(TorusCount() - 1);
}

float Holder::GetTorusWorldPositionY(int torusIndex) const {
    float base = startPoint ? startPoint->position().y : transform().position().y;
    return GetTorusPositionY(torusIndex) + base;
}

glm::vec3 Holder::AnchorPosition() const {
    return transform().position();
}

bool Holder::IsCanAdd(const Torus* torus) const {
    if (!torus)
        return false;
    // A top ring on its way out of the scene has no colour to match.
    if (!_torusStack.empty() && !_torusStack.back())
        return false;
    return move_rule::CanPut(Colours(), _maxTorusCount, torus->TorusId());
}

bool Holder::IsFinishHolder() const {
    // Colours gives 0 for a destroyed ring, which must not reach the sorting rule as if it were a
    // colour.
    if (std::any_of(_torusStack.begin(), _torusStack.end(), [](const auto& ring) { return !ring; }))
        return false;
    return move_rule::IsSorted<int>(Colours(), _maxTorusCount);
}

std::vector<int> Holder::Colours() const {
    std::vector<int> colours;
    colours.reserve(_torusStack.size());
    for (const auto& ring : _torusStack)
        colours.push_back(ring ? ring->TorusId() : 0);
    return colours;
}

// An entry is null where its ring has been destroyed, so indices still match the stack.
std::vector<Torus*> Holder::Rings() const {
    std::vector<Torus*> rings;
    for (const auto& ring : _torusStack)
        rings.push_back(ring.get());
    return rings;
}
