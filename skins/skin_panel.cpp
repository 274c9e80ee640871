/*
 * Builds the shop's pages and cells, then keeps the price, the unlock button and the dots in step
 * with the page in view. Awake creates the cells and notes the normal colours, and Start jumps to
 * the page of the skin in use and listens for page changes. A press on the unlock button starts a
 * coroutine that rolls over the locked cells, then unlocks, selects and pays for the one it stops
 * on. While it runs, isRandomUnlocking turns away a second roll and closing. Show starts a
 * separate wait for a rewarded video.
 */
#include "skins/skin_panel.h"

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "core/game_events.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/grid_layout.h"
#include "progress/diamond_manager.h"
#include "sdk/facade/ads_manager.h"
#include "skins/skin_constants.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/skin_page.h"
#include "skins/skin_page_indicator.h"
#include "ui/panel_manager.h"
#include "ui/rise_text.h"

namespace {

// Without an audio manager the press is silent and the caller goes on as usual.
void PlayClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayOneShot(AudioClips::BUTTON_CLICK());
}

}  // namespace

void SkinPanel::Fields(engine::FieldVisitor& f) {
    f.Field("panel", panel);
    f.Field("magneticScrollRect", magneticScrollRect);
    f.Field("scrollViewContent", scrollViewContent);
    f.Field("unlockRandomBtn", unlockRandomBtn);
    f.Field("freeDiamondBtn", freeDiamondBtn);
    f.Field("freeDiamondVideoObj", freeDiamondVideoObj);
    f.Field("freeDiamondLoadingObj", freeDiamondLoadingObj);
    f.Field("unlockRandomDiamondText", unlockRandomDiamondText);
    f.Field("freeDiamondText", freeDiamondText);
    f.Field("closeBtn", closeBtn);
    f.Field("randomUnlockBottomMask", randomUnlockBottomMask);
    f.Field("pageIndicator", pageIndicator);
    f.Field("unaffordablePriceColor", unaffordablePriceColor);
    f.Field("unaffordableButtonColor", unaffordableButtonColor);
}

// Handlers are found by the text of their name, so renaming a method here also means changing
// whatever passes that name. An unknown name returns false and does nothing.
bool SkinPanel::Invoke(std::string_view method) {
    if (method == "OnBtnClose")
        OnBtnClose();
    else if (method == "OnBtnRandomUnlockSkin")
        OnBtnRandomUnlockSkin();
    else if (method == "OnBtnFreeDiamond")
        OnBtnFreeDiamond();
    else
        return false;
    return true;
}

void SkinPanel::Awake() {
    InitSkinList();
    // The normal colours are read before the subscription and before Start's first
    // UpdatePriceLook, because that method overwrites them. Read later, the unaffordable colours
    // could be taken for the normal ones.
    if (engine::Text* price = unlockRandomDiamondText.get())
        affordablePriceColor_ = price->color();
    if (auto* look =
            unlockRandomBtn ? unlockRandomBtn->gameObject().GetComponent<engine::Image>() : nullptr)
        affordableButtonColor_ = look->color();
    GameEvents::DiamondValueChanged.Subscribe(this, &SkinPanel::OnBalanceChanged);
}

void SkinPanel::OnDestroy() {
    // Pairs with the subscription in Awake, so a later balance change does not call into a
    // destroyed panel.
    GameEvents::DiamondValueChanged.Unsubscribe(this, &SkinPanel::OnBalanceChanged);
}

void SkinPanel::OnBalanceChanged(int /*balance*/) {
    UpdatePriceLook();
}

// Runs after a page change and after a balance change, since either can alter the answer. If the
// price text is missing, it returns before the button is coloured as well.
void SkinPanel::UpdatePriceLook() {
    engine::Text* text = unlockRandomDiamondText.get();
    if (!text)
        return;
    // The clamp keeps the index within the price table before the cast to unsigned; a page of -1
    // would otherwise become a huge index.
    std::size_t index = static_cast<std::size_t>(std::clamp(
        m_currentSelectPageIndex, 0, static_cast<int>(SkinManager::skinUnlockPrice.size()) - 1));
    // Looked up without the singleton accessor: a look must not log a first lookup.
    const auto* wallet = engine().scene().FindObjectOfType<DiamondManager>();
    // With no wallet in the scene the price counts as affordable, so the normal look stays.
    const bool affordable = !wallet || index >= SkinManager::skinUnlockPrice.size() ||
                            wallet->CanAfford(SkinManager::skinUnlockPrice[index]);
    text->SetColor(affordable ? affordablePriceColor_ : unaffordablePriceColor);
    if (auto* look =
            unlockRandomBtn ? unlockRandomBtn->gameObject().GetComponent<engine::Image>() : nullptr)
        look->SetColor(affordable ? affordableButtonColor_ : unaffordableButtonColor);
}

// Makes a page for each rarity in skinTypes order, which is also the order of the prices, so one
// page index serves both tables. A missing prefab or component skips that page or cell and the
// rest are still built.
void SkinPanel::InitSkinList() {
    SkinManager* skins = SkinManager::Instance();
    if (!skins)
        return;
    for (std::size_t i = 0; i < SkinManager::skinTypes.size(); ++i) {
        SkinType type = SkinManager::skinTypes[i];
        engine::GameObject* pageObject =
            engine().resources().Instantiate("Prefabs/UI/Skin/SkinPage", scrollViewContent.get());
        SkinPage* page = pageObject ? pageObject->GetComponent<SkinPage>() : nullptr;
        if (!page)
            continue;  // the loader has named what is missing
        page->InitPage(type);
        const auto* list = skins->GetSkinListByType(type);
        if (!list)
            continue;
        for (std::size_t j = 0; j < list->size(); ++j) {
            const auto& bean = (*list)[j];
            engine::GameObject* cell =
                engine().resources().Instantiate("Prefabs/UI/Skin/SkinItem", page->gridView.get());
            SkinItem* item = cell ? cell->GetComponent<SkinItem>() : nullptr;
            if (!item)
                continue;
            item->InitItem(this, bean, static_cast<int>(j));
            m_skinItemDict[type].push_back(engine::RefTo(item));
            // The skin in use decides the page that Start opens on and the cell that counts as
            // selected. If none matches, the shop opens on page 0 with no selection.
            if (SkinManager::IsUseSkin(bean->name)) {
                m_currentSelectPageIndex = static_cast<int>(i);
                m_selectType = type;
                m_selectPosition = static_cast<int>(j);
            }
        }
        // Placed now rather than at the grid's next frame, so the shop never shows its cells
        // stacked in one spot.
        if (engine::Transform* grid = page->gridView.get())
            if (auto* layout = grid->gameObject().GetComponent<engine::GridLayout>())
                layout->Relayout();
    }
    // The scroll view is laid out after the loop because its pages were created there.
    if (engine::ScrollSnap* scroll = magneticScrollRect.get())
        scroll->Relayout();
    UpdateRandomUnlockUI(false);
}

// Sets the video or loading look at once, then lets the coroutine switch it when a video becomes
// available.
void SkinPanel::Show() {
    UpdateFreeDiamondStateUI();
    StartCoroutine(BtnInteractableCoroutine());
}

void SkinPanel::Start() {
    if (engine::ScrollSnap* scroll = magneticScrollRect.get()) {
        // The jump comes before the listener is added, so it does not run the page handler;
        // UpdatePageUI below does that first refresh directly.
        scroll->SetPageInstantly(m_currentSelectPageIndex);
        // The listener holds a Ref instead of a bare this, so a page change arriving after the
        // panel is gone finds null and is dropped.
        auto self = engine::RefTo(this);
        scroll->onPageChanged.AddListener([self](int) {
            if (SkinPanel* shop = self.get())
                shop->OnScrollViewChanged();
        });
    }
    UpdatePageUI();
}

const std::vector<engine::Ref<SkinItem>>* SkinPanel::Items(SkinType type) const {
    auto it = m_skinItemDict.find(type);
    return it == m_skinItemDict.end() ? nullptr : &it->second;
}

// Returns nullptr for a rarity without cells and for a position out of range. That covers the
// initial position of -1, so callers need only a null check.
SkinItem* SkinPanel::Item(SkinType type, int position) const {
    const auto* items = Items(type);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return nullptr;
    return (*items)[static_cast<std::size_t>(position)].get();
}

void SkinPanel::UpdatePageUI() {
    std::size_t index = static_cast<std::size_t>(std::clamp(
        m_currentSelectPageIndex, 0, static_cast<int>(SkinManager::skinTypes.size()) - 1));
    SkinType type = SkinManager::skinTypes[index];
    int price = SkinManager::skinUnlockPrice[index];
    SkinManager* skins = SkinManager::Instance();
    // The button shows only while this rarity still has a skin to win. Once the last one is owned,
    // or without a skin manager, it is hidden.
    if (engine::Button* button = unlockRandomBtn.get())
        button->gameObject().SetActive(skins &&
                                       skins->GetSkinCount(type, UnlockStatus::NotUnlock) > 0);
    if (engine::Text* text = unlockRandomDiamondText.get())
        text->SetText(std::to_string(price));
    if (engine::Text* text = freeDiamondText.get())
        text->SetText("+" + std::to_string(SkinConstants::REWARDVIDEO_FREE_DIAMOND));
    UpdatePriceLook();
    if (SkinPageIndicator* dots = pageIndicator.get())
        dots->Show(m_currentSelectPageIndex);
}

void SkinPanel::OnScrollViewChanged() {
    engine::ScrollSnap* scroll = magneticScrollRect.get();
    if (!scroll)
        return;
    int index = scroll->CurrentPage();
    // A report for the page already shown changes nothing, so the texts and dots are left as they
    // are.
    if (index == m_currentSelectPageIndex)
        return;
    m_currentSelectPageIndex = index;
    UpdatePageUI();
}

void SkinPanel::UpdateRandomUnlockUI(bool unlocking) {
    if (engine::GameObject* mask = randomUnlockBottomMask.get())
        mask->SetActive(unlocking);
}

// Checks the balance and starts the roll, but takes no diamonds; the coroutine spends them at the
// end. Type and price are passed by value, so scrolling to another page during the roll changes
// neither the cells rolled over nor the cost.
void SkinPanel::OnBtnRandomUnlockSkin() {
    if (isRandomUnlocking)
        return;
    PlayClick();
    std::size_t index = static_cast<std::size_t>(std::clamp(
        m_currentSelectPageIndex, 0, static_cast<int>(SkinManager::skinTypes.size()) - 1));
    SkinType type = SkinManager::skinTypes[index];
    int price = SkinManager::skinUnlockPrice[index];
    DiamondManager* wallet = DiamondManager::Instance();
    if (wallet && wallet->CanAfford(price)) {
        StartCoroutine(UnlockRandomSkin(type, price));
        return;
    }
    // The message rises from the button, or from the panel itself when the button is missing.
    engine::Transform* above = unlockRandomBtn ? &unlockRandomBtn->transform() : &transform();
    engine::GameObject* message = engine().resources().Instantiate("Prefabs/UI/RiseText", above);
    if (RiseText* rise = message ? message->GetComponent<RiseText>() : nullptr)
        rise->Init("Not Enough Coin");
}

engine::Coroutine SkinPanel::UnlockRandomSkin(SkinType skinType, int price) {
    isRandomUnlocking = true;
    UpdateRandomUnlockUI(true);
    // Holds cell positions, not skins. With cells 0 and 2 owned out of five, it becomes {1, 3, 4}.
    std::vector<int> locked;
    if (const auto* items = Items(skinType))
        for (std::size_t i = 0; i < items->size(); ++i)
            if (SkinItem* item = (*items)[i].get();
                item && !SkinDataManager::IsUnlockSkin(item->GetSkinName()))
                locked.push_back(static_cast<int>(i));
    const int c = static_cast<int>(locked.size());
    // With nothing left to win, the roll ends before any payment, and both the flag and the mask
    // must be cleared or the shop would stay blocked.
    if (c == 0) {
        UpdatePageUI();
        isRandomUnlocking = false;
        UpdateRandomUnlockUI(false);
        co_return;
    }
    co_await engine::WaitForSeconds{ROLL_START_DELAY};
    // The selected cell loses its mark before the highlight starts to move. The stored selection
    // stays, and SelectSkin replaces it when the roll ends.
    if (SkinItem* selected = SelectedItem())
        selected->UpdateSelectStateUI(false, false);
    int rolling = -1;
    if (c == 1) {
        rolling = locked.front();
    } else {
        // The step count alone picks the winner, because the roll visits the locked cells in order
        // and wraps round. The last step is n - 1, so with 5 locked cells 16 steps end on entry 15
        // % 5 = 0, and 18 steps on entry 17 % 5 = 2.
        const int n = engine().random().Range(ROLL_MIN_STEPS, ROLL_MAX_STEPS_EXCLUDED);
        for (int i = 0; i < n; ++i) {
            if (rolling >= 0)
                if (SkinItem* item = Item(skinType, rolling))
                    item->SetRandomUnlockState(false);
            rolling = locked[static_cast<std::size_t>(i % c)];
            engine::log::Info("当前滚动到：" + std::to_string(rolling));
            if (SkinItem* item = Item(skinType, rolling))
                item->SetRandomUnlockState(true);
            // The wait grows with i, so the roll slows down. With n = 20, step 0 waits 0 s, step
            // 10 waits 0.1 s and step 19 waits 0.19 s, about 1.9 s in total.
            co_await engine::WaitForSeconds{static_cast<float>(i) * ROLL_SLOWEST_STEP /
                                            static_cast<float>(n)};
        }
    }
    {
        // The skin won, its selection and its price reach the file together.
        engine::PreferenceStore::Transaction purchase(engine().prefs());
        if (SkinItem* won = Item(skinType, rolling)) {
            // Unlocking comes before the cell's refresh, so the refresh runs when the skin is
            // already owned.
            GetNewSkin(won->GetSkinData(), rolling);
            won->UpdateStateUI();
        }
        if (DiamondManager* wallet = DiamondManager::Instance())
            wallet->SpendDiamond(price);
    }
    // Refreshed after the unlock, so the button disappears if this was the last locked skin of the
    // page.
    UpdatePageUI();
    isRandomUnlocking = false;
    UpdateRandomUnlockUI(false);
}

void SkinPanel::GetNewSkin(const std::shared_ptr<const SkinBean>& newSkin, int position) {
    if (!newSkin || newSkin->name.empty())
        return;
    // The unlock must come first: SelectSkin returns early for a locked skin and would not put it
    // into use.
    if (SkinManager* skins = SkinManager::Instance())
        skins->UnlockSkin(newSkin->name);
    SelectSkin(newSkin, position);
}

void SkinPanel::SelectSkin(const std::shared_ptr<const SkinBean>& skin, int position) {
    if (!skin)
        return;
    // The old cell has to be unmarked before the two fields below change, because SelectedItem
    // finds it through them.
    if (SkinItem* selected = SelectedItem())
        selected->UpdateSelectStateUI(false, false);
    m_selectType = skin->type;
    m_selectPosition = position;
    // A locked skin becomes the recorded selection, but it is neither put into use nor marked.
    if (!SkinDataManager::IsUnlockSkin(skin->name))
        return;
    if (SkinManager* skins = SkinManager::Instance())
        skins->ChangeSkin(skin->name);
    if (SkinItem* chosen = SelectedItem())
        chosen->UpdateSelectStateUI(true, false);
}

void SkinPanel::UpdateFreeDiamondStateUI() {
    AdsManager* ads = AdsManager::instance();
    // Without an ads manager this is false, so the loading object shows. The two objects are never
    // set to the same state here.
    bool available = ads && ads->IsRewardedVideoAvailable();
    if (engine::GameObject* video = freeDiamondVideoObj.get())
        video->SetActive(available);
    if (engine::GameObject* loading = freeDiamondLoadingObj.get())
        loading->SetActive(!available);
}

// Asks once per frame and ends at the first available video, after switching the button's look.
engine::Coroutine SkinPanel::BtnInteractableCoroutine() {
    while (true) {
        AdsManager* ads = AdsManager::instance();
        if (ads && ads->IsRewardedVideoAvailable()) {
            UpdateFreeDiamondStateUI();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void SkinPanel::OnBtnFreeDiamond() {
    engine::GameObject* video = freeDiamondVideoObj.get();
    // The video object doubles as the ready flag: while it is hidden, the press is ignored without
    // a click sound.
    if (!video || !video->activeInHierarchy())
        return;
    PlayClick();
    if (AdsManager* ads = AdsManager::instance()) {
        // The panel may be closed before the video reports back, so the callback goes through a
        // Ref and does nothing if the panel is gone.
        auto self = engine::RefTo(this);
        ads->ShowVideo(RewardVideoPlacement::FreeGetCoin, [self](bool isSuccess) {
            if (SkinPanel* shop = self.get())
                shop->GetFreeDiamondCallBack(isSuccess);
        });
    }
}

void SkinPanel::GetFreeDiamondCallBack(bool isSuccess) {
    // A video that did not succeed gives no diamonds and shows no message.
    if (isSuccess)
        StartCoroutine(AddDiamondCoroutine());
}

engine::Coroutine SkinPanel::AddDiamondCoroutine() {
    co_await engine::WaitForSeconds{FREE_DIAMOND_DELAY};
    if (DiamondManager* wallet = DiamondManager::Instance())
        wallet->AddDiamond(SkinConstants::REWARDVIDEO_FREE_DIAMOND, false, true);
}

void SkinPanel::OnBtnClose() {
    // Closing waits for the roll to end, because StopAllCoroutines below would cut it off before
    // the skin is granted and paid for.
    if (isRandomUnlocking)
        return;
    PlayClick();
    if (engine::GameObject* body = panel.get())
        body->SetActive(false);
    StopAllCoroutines();
    if (PanelManager* panels = PanelManager::Instance())
        panels->DestroyPanel(&gameObject());
}
