// The skin shop: one page per rarity in a snapping scroll view, cells that put owned skins into
// use, the random unlock roll paid in diamonds, and free diamonds for a rewarded video.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "skins/skin_bean.h"

// Forward declarations are enough, since this header only names these types in pointers and Refs
// and calls nothing on them.
class SkinItem;
class SkinPageIndicator;

class SkinPanel : public engine::Component {
    ENGINE_COMPONENT(SkinPanel)
  public:
    static constexpr float ROLL_START_DELAY = 0.1f;
    // Scales the pauses of the roll: step i of n waits i / n of this, so the actual pause stays
    // below 0.2 s.
    static constexpr float ROLL_SLOWEST_STEP = 0.2f;
    static constexpr int ROLL_MIN_STEPS = 16;
    // The bound is excluded, so a roll takes 16 to 23 steps.
    static constexpr int ROLL_MAX_STEPS_EXCLUDED = 24;
    static constexpr float FREE_DIAMOND_DELAY = 0.1f;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ScrollSnap> magneticScrollRect;
    engine::Ref<engine::Transform> scrollViewContent;
    engine::Ref<engine::Button> unlockRandomBtn;
    engine::Ref<engine::Button> freeDiamondBtn;
    engine::Ref<engine::GameObject> freeDiamondVideoObj;
    engine::Ref<engine::GameObject> freeDiamondLoadingObj;
    engine::Ref<engine::Text> unlockRandomDiamondText;
    engine::Ref<engine::Text> freeDiamondText;
    engine::Ref<engine::Button> closeBtn;
    // Active while a random unlock runs and hidden again when it ends.
    engine::Ref<engine::GameObject> randomUnlockBottomMask;
    // The look only: the page dots, and the price's colour while the balance is short of it.
    engine::Ref<SkinPageIndicator> pageIndicator;
    engine::Color unaffordablePriceColor{0.94f, 0.27f, 0.27f, 1.0f};
    engine::Color unaffordableButtonColor{0.7f, 0.72f, 0.76f, 1.0f};

    void Show();
    void OnBtnClose();
    void OnBtnRandomUnlockSkin();
    void OnBtnFreeDiamond();
    void OnScrollViewChanged();
    void UpdatePageUI();
    void UpdateFreeDiamondStateUI();
    void UpdateRandomUnlockUI(bool isRandomUnlocking);
    // Colours the page's price by whether the balance covers it.
    void UpdatePriceLook();
    // Unlocks the skin and then selects it; a null skin or one with an empty name is ignored.
    void GetNewSkin(const std::shared_ptr<const SkinBean>& newSkin, int position);
    void SelectSkin(const std::shared_ptr<const SkinBean>& skin, int position);
    void GetFreeDiamondCallBack(bool isSuccess);
    // Compares both parts because positions start again at 0 for each rarity.
    bool IsItemSelected(SkinType skinType, int position) const {
        return m_selectType == skinType && m_selectPosition == position;
    }
    bool IsRandomUnlocking() const { return isRandomUnlocking; }

    int currentPageIndex() const { return m_currentSelectPageIndex; }
    // Returns nullptr, not an empty list, for a rarity that got no cells.
    const std::vector<engine::Ref<SkinItem>>* Items(SkinType type) const;

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnBalanceChanged(int balance);

    void InitSkinList();
    SkinItem* Item(SkinType type, int position) const;
    SkinItem* SelectedItem() const { return Item(m_selectType, m_selectPosition); }
    engine::Coroutine UnlockRandomSkin(SkinType skinType, int price);
    engine::Coroutine BtnInteractableCoroutine();
    engine::Coroutine AddDiamondCoroutine();

    // Filled once in Awake and not changed afterwards, so a position stays valid as an index. The
    // entries are Refs, so a lookup may still give null.
    std::map<SkinType, std::vector<engine::Ref<SkinItem>>> m_skinItemDict;
    // Page in view, used as the index into both skinTypes and skinUnlockPrice: page 1 is Rare at
    // 300.
    int m_currentSelectPageIndex = 0;
    SkinType m_selectType = SkinType::Common;
    // Position within m_selectType's cells; the two change together. -1 means no cell is selected.
    int m_selectPosition = -1;
    // The template's own colours, read in Awake and put back when the price becomes affordable
    // again.
    engine::Color affordablePriceColor_{1.0f};
    engine::Color affordableButtonColor_{1.0f};
    // Set by UnlockRandomSkin at its start and cleared at both of its exits.
    bool isRandomUnlocking = false;
};
