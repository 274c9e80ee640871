// The board of one level: builds the level's holders from its record, lays them out in one or two
// rows, owns the translucent hint ring and tells whether the level is solved.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/level_bean.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "puzzle/solver.h"

class Holder;
class Torus;

class Level : public engine::Component {
    ENGINE_COMPONENT(Level)
  public:
    engine::Ref<engine::Transform> holderParent;

    void Init(std::shared_ptr<const LevelBean> levelBean);
    void CreateLevel();
    void UpdateHolderPosition(const std::vector<Holder*>& holders, int currentRow, int totalRow);
    void InitHintTorus();
    void ShowHintTorus(int torusId, const glm::vec3& position);
    void HideHintTorus();
    bool IsFinishLevel() const;
    // The rings on the holders as the solver reads a board: a ring in the finger is on none.
    levelkit::Board Position() const;
    void OnSkinChanged(const std::string& skinName);

    const std::shared_ptr<const LevelBean>& levelBean() const { return _levelBean; }
    std::vector<Holder*> holders() const;
    Torus* hintTorus() const { return _hintTorus.get(); }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<const LevelBean> _levelBean;
    std::vector<engine::Ref<Holder>> _holderList;
    engine::Ref<Torus> _hintTorus;
};
