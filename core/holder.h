// One peg of the board: a column of stick segments with a stack of rings. Knows its capacity,
// builds its sticks and starting rings, and answers the stacking and sorted rules of
// puzzle/move_rule.h for its own rings.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/physics/box_collider.h"

class Torus;

class Holder : public engine::Component {
    ENGINE_COMPONENT(Holder)
  public:
    engine::Ref<engine::Transform> torusParent;
    engine::Ref<engine::Transform> stickParent;
    engine::Ref<engine::Transform> startPoint;

    void Init(const std::vector<int>& torusValueList);
    void CreateHolder();
    void CreateSticks(int torusCount);
    void CreateTorus(int torusCount);
    void UpdateColliderSize();

    void AddTorus(Torus* torus);
    void Remove();
    Torus* GetTopTorus(bool isNeedPop = false);
    float GetTopPositionY() const;
    static float GetTorusPositionY(int torusIndex);
    float GetTorusWorldPositionY(int torusIndex) const;
    glm::vec3 AnchorPosition() const;
    int TorusCount() const { return static_cast<int>(_torusStack.size()); }
    int Capacity() const { return _maxTorusCount; }
    bool IsCanAdd(const Torus* torus) const;
    bool IsFinishHolder() const;
    bool IsEmpty() const { return TorusCount() == 0; }
    bool IsFull() const { return TorusCount() >= _maxTorusCount; }
    // The rings from the bottom up.
    std::vector<Torus*> Rings() const;

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    // The rings' colour ids from the bottom up, 0 for a ring already destroyed.
    std::vector<int> Colours() const;

    engine::Ref<engine::BoxCollider> _collider;
    std::vector<int> _torusValueList;
    std::vector<engine::Ref<Torus>> _torusStack;
    int _maxTorusCount = 0;
};
