/*
 * Keeps the locale, the fonts and the code-written texts in step with the language number stored
 * under "languagePref". Start selects the stored locale through a task, one at a time. The font
 * getters do not ask for the selected locale; they read the preference afresh on each call, so a
 * caller must store the new number before it asks for a font. The static refresh functions rewrite
 * texts on active objects and work without a controller.
 */
#include "game/ui/LanguageController.h"

#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/text/FontField.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"

NG_TYPE(LanguageController, Behaviour) {
    t.Field("localizationTableName", &LanguageController::localizationTableName);
    t.Field("normalFont", &LanguageController::normalFont);
    t.Field("altFont", &LanguageController::altFont);
    t.Field("japFont", &LanguageController::japFont);
    t.Field("chinesseFont", &LanguageController::chinesseFont);
    t.Field("korFont", &LanguageController::korFont);
    t.Field("serbianFont", &LanguageController::serbianFont);
    t.Field("markerFont", &LanguageController::markerFont);
    t.Field("arabicFont", &LanguageController::arabicFont);
    t.Field("uiFonts", &LanguageController::uiFonts);
    t.Method("ChangeLanguage", &LanguageController::ChangeLanguage);
    t.Method("selectionRunning", &LanguageController::selectionRunning);
}

LanguageController* LanguageController::instance = nullptr;

namespace {
// A missing preference counts as language 0, which the font switches send to their default branch.
int Stored() { return PlayerPrefs::GetInt("languagePref", 0); }
}  // namespace

// Set on construction as well as in Awake, so the pointer is usable before the first Awake; the
// latest controller to do either wins.
LanguageController::LanguageController() { instance = this; }
void LanguageController::Awake() { instance = this; }
void LanguageController::OnDestroy() {
    // Only the current holder clears the pointer, so a late destruction of an old controller
    // leaves its successor in place.
    if (instance == this) instance = nullptr;
}

void LanguageController::Start() { ChangeLanguage(Stored()); }

bool LanguageController::selectionRunning() {
    // A task stopped from outside never reaches the line that clears the handle. Without this test
    // the stale handle would block every later ChangeLanguage.
    if (tempCor && !TaskScheduler::Get().IsRunning(tempCor)) tempCor = {};
    return bool(tempCor);
}

void LanguageController::ChangeLanguage(int localizationID) {
    if (selectionRunning()) return;
    tempCor = StartTask(SetLocalization(localizationID));
}

Task LanguageController::SetLocalization(int localizationID) {
    co_await Localization::WaitForInitialization();
    Localization::SelectLocale(localizationID);
    RefreshOrderTexts();
    tempCor = {};
}

namespace {
template <class T> void CallOnActive(void (T::*method)()) {
    for (T* t : FindObjectsOfType<T>())
        if (t->isActiveAndEnabled()) (t->*method)();
}
}  // namespace

void LanguageController::RefreshWhiteBoards() { CallOnActive(&WhiteBoard::RefreshWhiteBoard); }

void LanguageController::RefreshOrderTexts() {
    // The counter is written by code, not through a binding: it takes the language's font here.
    for (TimerController* t : FindObjectsOfType<TimerController>()) {
        if (!t->isActiveAndEnabled()) continue;
        // The font is set before the text is rewritten; without a controller the text is still
        // updated and keeps its font.
        if (instance) instance->ApplyFont(t->ordersText.get());
        t->UpdateOrdersText();
    }
}

std::string LanguageController::FetchLocalizedText(const std::string& key) const {
    return Localization::GetLocalizedString(localizationTableName, key);
}

void LanguageController::ChangeStringReference(LocalizeStringEvent* binding, const std::string& entryName) const {
    if (binding) binding->SetReference(localizationTableName, entryName);
}

// An index past the end gives null, so a short uiFonts list costs a font and not an out-of-range
// read.
Font* LanguageController::UiFont(size_t index) const { return index < uiFonts.size() ? uiFonts[index] : nullptr; }

Font* LanguageController::GetCurrentFont() const {
    // Languages without a case of their own use normalFont: a stored 12 gives serbianFont, a
    // stored 1 gives normalFont.
    switch (Stored()) {
        case 3: case 12: case 16: return serbianFont;
        case 7: return japFont;
        case 8: return chinesseFont;
        case 9: return korFont;
        case 14: return arabicFont;
        default: return normalFont;
    }
}

Font* LanguageController::GetCurrentFontDefaultMarker() const {
    // The languages that have a font of their own keep it here too, and the marker font serves the
    // rest: 7 gives japFont, 0 gives markerFont.
    switch (Stored()) {
        case 3: case 12: case 16: case 7: case 8: case 9: case 14: return GetCurrentFont();
        default: return markerFont;
    }
}

// Picks by position in uiFonts, so the order of that list matters. A stored 14 asks for position
// 7, which needs at least eight entries; useDefault takes position 0 whatever the language.
Font* LanguageController::GetCurrentFontUi(bool useDefault) const {
    if (useDefault) return UiFont(0);
    switch (Stored()) {
        case 3: case 12: case 16: return UiFont(5);
        case 7: return UiFont(2);
        case 8: return UiFont(3);
        case 9: return UiFont(4);
        case 14: return UiFont(7);
        default: return UiFont(0);
    }
}

Font* LanguageController::GetCurrentFontUiMarker() const {
    switch (Stored()) {
        case 3: case 12: case 16: case 7: case 8: case 9: case 14: return GetCurrentFontUi(false);
        default: return UiFont(6);
    }
}

void LanguageController::ApplyFont(TextGraphic* text) const {
    if (!text) return;
    // Plain UI text takes its font from uiFonts, any other kind of text from the single font
    // fields.
    text->font = dynamic_cast<Text*>(text) ? GetCurrentFontUi(false) : GetCurrentFont();
}

bool LanguageController::isArabic() const { return Stored() == 14; }
bool LanguageController::isKorean() const { return Stored() == 9; }
