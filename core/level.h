// The board of one level: builds the level's holders from its record and tells whether the level
// is solved.
#pragma once

#include <memory>

#include "core/level_bean.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"

class Level : public engine::Component {
    ENGINE_COMPONENT(Level)
public:
    engine::Ref<engine::Transform> holderParent;

    void Init(std::shared_ptr<const LevelBean> levelBean);
    void CreateLevel();
    bool IsFinishLevel() const;
    const std::shared_ptr<const LevelBean>& levelBean() const { return _levelBean; }

    void Fields(engine::FieldVisitor& f) override;

private:
    std::shared_ptr<const LevelBean> _levelBean;
};
