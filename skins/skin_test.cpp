/*
 * Steps a test ring through a copy of the catalogue taken at Start. The buttons move the index by
 * one, stop at either end and then show that entry again.
 */
#include "skins/skin_test.h"

#include "engine/resources/fields.h"
#include "skins/skin_manager.h"

void SkinTest::Fields(engine::FieldVisitor& f) {
    f.Field("torus", torus);
}

bool SkinTest::Invoke(std::string_view method) {
    if (method == "OnBtnPrevSkin")
        OnBtnPrevSkin();
    else if (method == "OnBtnNextSkin")
        OnBtnNextSkin();
    else
        return false;
    return true;
}

void SkinTest::Start() {
    if (SkinManager* skins = SkinManager::Instance())
        skinList = skins->GetSkinList();
    if (Torus* ring = torus.get())
        ring->Init(1);
    ShowCurrent();
}

void SkinTest::ShowCurrent() {
    // An empty list, as when there is no skin manager, leaves the ring as it is.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(skinList.size()))
        return;
    if (Torus* ring = torus.get())
        ring->OnSkinChanged(skinList[static_cast<std::size_t>(currentIndex)]->name);
}

void SkinTest::OnBtnPrevSkin() {
    if (currentIndex > 0)
        --currentIndex;
    ShowCurrent();
}

void SkinTest::OnBtnNextSkin() {
    // The size is cast before 1 is subtracted, so an empty list gives -1 and the index stays at 0
    // instead of comparing with a wrapped unsigned value.
    if (currentIndex < static_cast<int>(skinList.size()) - 1)
        ++currentIndex;
    ShowCurrent();
}
