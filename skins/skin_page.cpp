/*
 * Gives a shop page the title picture and the title word of its rarity.
 */
#include "skins/skin_page.h"

#include "engine/resources/fields.h"

void SkinPage::Fields(engine::FieldVisitor& f) {
    f.Field("titleImage", titleImage);
    f.Field("titleText", titleText);
    f.Field("gridView", gridView);
}

void SkinPage::InitPage(SkinType skinType) {
    // Common is the starting choice, so a type with no branch below, such as Blank, also gets the
    // Common title.
    const char* sprite = "SkinTitleCommon";
    const char* text = "COMMON";
    if (skinType == SkinType::Legendary) {
        sprite = "SkinTitleLegendary";
        text = "LEGENDARY";
    } else if (skinType == SkinType::Rare) {
        sprite = "SkinTitleRare";
        text = "RARE";
    }
    if (engine::Image* image = titleImage.get())
        image->SetSprite(std::string("Textures/Skin/UI/") + sprite);
    if (engine::Text* label = titleText.get())
        label->SetText(text);
}
