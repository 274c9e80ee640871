#include "core/level.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "core/holder.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "skins/skin_data_manager.h"

void Level::Fields(engine::FieldVisitor& f) {
    f.Field("holderParent", holderParent);
}

void Level::Awake() {
    // A template that places its own holders (the icon board) has them from the start.
    if (engine::Transform* parent = holderParent.get())
        for (engine::Transform* child : parent->children())
            if (Holder* holder = child->gameObject().GetComponent<Holder>())
                _holderList.push_back(engine::RefTo(holder));
    InitHintTorus();
    GameEvents::SkinChanged.Subscribe(this, &Level::OnSkinChanged);
}

void Level::OnDestroy() {
    // The event hub keeps a plain pointer to this object, so the subscription must end before the
    // object does.
    GameEvents::SkinChanged.Unsubscribe(this, &Level::OnSkinChanged);
}

void Level::Init(std::shared_ptr<const LevelBean> levelBean) {
    _levelBean = std::move(levelBean);
    CreateLevel();
}

void Level::CreateLevel() {
    // Without a record the list is empty and no holder is built. The conditional yields a
    // temporary, which the reference keeps alive to the end of the method.
    const auto& lists = _levelBean ? _levelBean->Holders() : std::vector<std::vector<int>>{};
    const int n = static_cast<int>(lists.size());
    engine::log::Info("holderCount : " + std::to_string(n));
    std::vector<Holder*> built;
    for (const auto& list : lists) {
        engine::GameObject* object =
            engine().resources().Instantiate("Prefabs/Holder", holderParent.get());
        Holder* holder = object ? object->GetComponent<Holder>() : nullptr;
        if (!holder) {
            engine::log::Error("Level: \"Prefabs/Holder\" gave no holder");
            // The holders built so far are still laid out below.
            break;
        }
        holder->Init(list);
        _holderList.push_back(engine::RefTo(holder));
        built.push_back(holder);
    }
    const int m = static_cast<int>(built.size());
    auto slice = [&](int from, int to) {
        return std::vector<Holder*>(built.begin() + from, built.begin() + to);
    };
    // Up to 4 holders share one row, 5 or 6 put three in row 0, and from 7 on row 0 takes four: 5
    // splits into 3 and 2, 7 into 4 and 3.
    if (m <= 4) {
        UpdateHolderPosition(built, 0, 1);
    } else if (m <= 6) {
        UpdateHolderPosition(slice(0, 3), 0, 2);
        UpdateHolderPosition(slice(3, m), 1, 2);
    } else {
        UpdateHolderPosition(slice(4, m), 1, 2);
        UpdateHolderPosition(slice(0, 4), 0, 2);
    }
}

void Level::UpdateHolderPosition(const std::vector<Holder*>& holders, int currentRow,
                                 int totalRow) {
    const float d = GameConfig::EACH_HOLDER_DISTANCE;
    const float r = GameConfig::EACH_HOLDER_ROW_DISTANCE;
    const int m = static_cast<int>(holders.size());
    // Centres the row on x 0: 3 holders give 1.2, so they stand at -1.2, 0 and 1.2; 4 give 1.5 *
    // 1.2 = 1.8, so they stand at -1.8, -0.6, 0.6 and 1.8.
    float halfWidth =
        m % 2 == 1 ? d * static_cast<float>(m / 2) : (static_cast<float>(m / 2) - 0.5f) * d;
    // Rows are centred likewise: two give 0.5 * 3 = 1.5, which puts row 0 at z 1.5 and row 1 at
    // -1.5.
    float rowOffset = totalRow % 2 == 1 ? r * static_cast<float>(totalRow / 2)
                                        : (static_cast<float>(totalRow / 2) - 0.5f) * r;
    float z = rowOffset - static_cast<float>(currentRow) * r;
    for (int i = 0; i < m; ++i)
        holders[static_cast<std::size_t>(i)]->transform().SetLocalPosition(
            {static_cast<float>(i) * d - halfWidth, 0.0f, z});
}

void Level::InitHintTorus() {
    engine::GameObject* object = engine().resources().Instantiate("Prefabs/Torus", &transform());
    Torus* hint = object ? object->GetComponent<Torus>() : nullptr;
    if (!hint) {
        engine::log::Error("Level: \"Prefabs/Torus\" gave no hint ring");
        return;
    }
    _hintTorus = engine::RefTo(hint);
    // The event reports only later changes, so the skin in use now has to be set by hand.
    hint->OnSkinChanged(SkinDataManager::UseSkinName());
    object->SetActive(false);
}

void Level::ShowHintTorus(int torusId, const glm::vec3& position) {
    Torus* hint = _hintTorus.get();
    if (!hint)
        return;
    hint->gameObject().SetActive(true);
    hint->SetHintState(torusId);
    hint->transform().SetPosition(position);
}

void Level::HideHintTorus() {
    if (Torus* hint = _hintTorus.get())
        hint->gameObject().SetActive(false);
}

levelkit::Board Level::Position() const {
    levelkit::Board position;
    for (const Holder* holder : holders()) {
        position.capacity.push_back(holder->Capacity());
        auto& ids = position.rings.emplace_back();
        for (const Torus* ring : holder->Rings())
            if (ring)
                ids.push_back(ring->TorusId());
    }
    return position;
}

// One unfinished holder settles the answer. References that yield null are passed over, and with
// no holders at all the result is true.
bool Level::IsFinishLevel() const {
    for (const auto& ref : _holderList) {
        const Holder* holder = ref.get();
        if (holder && !holder->IsFinishHolder())
            return false;
    }
    return true;
}

void Level::OnSkinChanged(const std::string& skinName) {
    if (Torus* hint = _hintTorus.get())
        hint->OnSkinChanged(skinName);
}

// Null references are left out, so positions match the record only while all the holders exist.
std::vector<Holder*> Level::holders() const {
    std::vector<Holder*> result;
    for (const auto& ref : _holderList)
        if (Holder* h = ref.get())
            result.push_back(h);
    return result;
}
