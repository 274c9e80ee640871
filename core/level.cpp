#include "core/level.h"

#include "engine/log/log.h"
#include "engine/resources/fields.h"

void Level::Fields(engine::FieldVisitor& f) { f.Field("holderParent", holderParent); }

void Level::Init(std::shared_ptr<const LevelBean> levelBean) {
    _levelBean = std::move(levelBean);
    CreateLevel();
}

void Level::CreateLevel() {
    std::size_t holderCount = _levelBean ? _levelBean->Holders().size() : 0;
    engine::log::Info("holderCount : " + std::to_string(holderCount));
}

bool Level::IsFinishLevel() const { return true; }
