// Position, rotation and scale of a game object, with a parent and ordered children.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    std::weak_ptr<void> life() const;

    // Local values, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = q; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Hierarchy. With keepWorld the world position and rotation survive the move.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform* root();

  private:
    void Detach();

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
