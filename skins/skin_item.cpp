/*
 * Shows one skin in the shop and turns a click into a selection. The panel calls InitItem to bind
 * a skin and a position; the drawing methods then pick the background from ownership, which is
 * read from the store each time, and from flags given by the caller. A click passes through
 * OnClick and OnBtnSelect, which filter it before the panel is told, so the cell itself never
 * changes the skin in use.
 */
#include "skins/skin_item.h"

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_manager.h"
#include "skins/skin_panel.h"

void SkinItem::Fields(engine::FieldVisitor& f) {
    f.Field("m_bg", m_bg);
    f.Field("m_btn", m_btn);
    f.Field("m_skinImg", m_skinImg);
}

void SkinItem::Awake() {
    // The listener holds a weak reference, so a click that arrives after the cell is gone does
    // nothing.
    if (engine::Button* button = m_btn.get()) {
        auto self = engine::RefTo(this);
        button->onClick.AddListener([self] {
            if (SkinItem* item = self.get())
                item->OnClick();
        });
    }
}

// Ignores a click on the cell the panel already has selected, so neither the sound nor the
// selection repeats.
void SkinItem::OnClick() {
    SkinPanel* panel = m_skinPanel.get();
    if (panel && m_skinData && panel->IsItemSelected(m_skinData->type, m_position))
        return;
    OnBtnSelect();
}

// False for a cell with no skin bound, so a true result also guarantees that `m_skinData` is set.
bool SkinItem::Owned() const {
    return m_skinData && SkinDataManager::IsUnlockSkin(m_skinData->name);
}

void SkinItem::InitItem(SkinPanel* skinPanel, std::shared_ptr<const SkinBean> skin, int position) {
    m_skinPanel = engine::RefTo(skinPanel);
    m_skinData = std::move(skin);
    m_position = position;
    // Must come last, since it draws from the skin data stored above.
    UpdateStateUI();
}

void SkinItem::UpdateStateUI() {
    if (!m_skinData)
        return;
    bool owned = Owned();
    UpdateItemBg(owned, SkinManager::IsUseSkin(m_skinData->name), false);
    engine::Image* picture = m_skinImg.get();
    if (!picture)
        return;
    // The sprite is set only for an owned skin; a locked one has its picture hidden.
    if (owned)
        picture->SetSprite("Textures/Skin/Items/" + m_skinData->name);
    picture->gameObject().SetActive(owned);
}

// Ownership is decided first: `isUsed` matters only for an unlocked skin and `isRandomUnlockState`
// only for a locked one. A locked cell with both flags true therefore gets
// "ItemNotUnlockRandomBg".
void SkinItem::UpdateItemBg(bool isUnlocked, bool isUsed, bool isRandomUnlockState) {
    const char* name = isUnlocked
                           ? (isUsed ? "ItemSelectedBg" : "ItemUnlockedBg")
                           : (isRandomUnlockState ? "ItemNotUnlockRandomBg" : "ItemNotUnlockBg");
    if (engine::Image* bg = m_bg.get())
        bg->SetSprite(std::string("Textures/Skin/UI/") + name);
}

void SkinItem::UpdateSelectStateUI(bool isSelected, bool isRandomUnlock) {
    UpdateItemBg(Owned(), isSelected, isRandomUnlock);
}

// Passes false for the used flag, so an owned cell is drawn with the plain unlocked background
// even if its skin is in use.
void SkinItem::SetRandomUnlockState(bool isRandomUnlockState) {
    UpdateItemBg(Owned(), false, isRandomUnlockState);
}

void SkinItem::OnBtnSelect() {
    SkinPanel* panel = m_skinPanel.get();
    // Selection is blocked while the panel's random unlock runs.
    if (panel && panel->IsRandomUnlocking())
        return;
    if (!Owned())
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayOneShot(AudioClips::BUTTON_CLICK());
    // `m_skinData` cannot be null here, because Owned returned true.
    if (panel)
        panel->SelectSkin(m_skinData, m_position);
}
