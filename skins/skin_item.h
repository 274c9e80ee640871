// One cell of the skin shop: the look of one skin, its selection and roll highlight, and the
// click that puts an owned skin into use.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "skins/skin_bean.h"

class SkinPanel;

class SkinItem : public engine::Component {
    ENGINE_COMPONENT(SkinItem)
  public:
    engine::Ref<engine::Image> m_bg;
    engine::Ref<engine::Button> m_btn;
    engine::Ref<engine::Image> m_skinImg;
    engine::Ref<SkinPanel> m_skinPanel;
    std::shared_ptr<const SkinBean> m_skinData;
    int m_position = 0;

    void InitItem(SkinPanel* skinPanel, std::shared_ptr<const SkinBean> skin, int position);
    void UpdateStateUI();
    void UpdateItemBg(bool isUnlocked, bool isUsed, bool isRandomUnlockState = false);
    void UpdateSelectStateUI(bool isSelected, bool isRandomUnlock = false);
    void SetRandomUnlockState(bool isRandomUnlockState);
    void OnBtnSelect();
    std::string GetSkinName() const { return m_skinData ? m_skinData->name : std::string(); }
    const std::shared_ptr<const SkinBean>& GetSkinData() const { return m_skinData; }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    void OnClick();
    bool Owned() const;
};
