/*
 * Hands the localized text to the base class first, then takes fonts from the LanguageController,
 * one for textMeshPro and worldText and another for normalText. Without a controller, the fonts
 * stay as the base left them.
 */
#include "game/ui/WhiteBoardLocalizeString.h"

#include "engine/data/Reflect.h"
#include "engine/ui/TextGraphic.h"
#include "game/ui/LanguageController.h"

NG_TYPE(WhiteBoardLocalizeString, LocalizeString) {
    t.Method("OnTextLocalized", &WhiteBoardLocalizeString::OnTextLocalized);
}

void WhiteBoardLocalizeString::OnTextLocalized(const std::string& textValue) {
    LocalizeString::OnTextLocalized(textValue);
    LanguageController* lc = LanguageController::instance;
    if (!lc) return;
    if (auto* t = textMeshPro.get()) t->font = lc->GetCurrentFontDefaultMarker();
    if (auto* t = worldText.get()) t->font = lc->GetCurrentFontDefaultMarker();
    if (auto* t = normalText.get()) t->font = lc->GetCurrentFontUiMarker();
}
