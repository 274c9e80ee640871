/*
 * Keeps a tree of transforms joined by raw pointers: a child stores its parent in parent_ and the
 * parent lists it in children_, and Detach and SetParent change both sides together. Only local
 * values are stored. World position, rotation and matrices are recomputed through the parents on
 * each call, so moving a parent moves its subtree with nothing to refresh.
 */
#include "engine/object/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/game_object.h"

namespace engine {

// Children become roots: clearing their parent_ keeps it from dangling. Their local values stay as
// they are, and OnParentChanged is not called for them.
Transform::~Transform() {
    Detach();
    for (Transform* child : children_)
        child->parent_ = nullptr;
}

std::weak_ptr<void> Transform::life() const {
    return owner_.life();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = glm::quat(glm::radians(degrees));
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale applies first, then rotation, then translation. With scale 2, no rotation and position
    // (3, 0, 0), the point (1, 0, 0) becomes (5, 0, 0); an unscaled, unrotated parent at (10, 0,
    // 0) makes it (15, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::Detach() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    // Refuse cycles: a transform cannot move under itself or its own descendants.
    if (parent && (parent == this || parent->IsChildOf(*this)))
        return;
    // Read before the link changes, since afterwards both would be computed through the new
    // parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    Detach();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (keepWorld) {
        // Scale is left alone, so the world size can change under a scaled parent.
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Runs last, when link and pose are settled.
    owner_.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
}

// An empty path returns this transform, and empty or "." parts are skipped, so "a//b" equals
// "a/b". Among equal names the first child wins, with no second try: if it lacks the next name,
// the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// The walk starts at the parent, so a transform is not its own child; SetParent tests that case
// separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

}  // namespace engine
