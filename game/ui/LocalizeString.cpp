/*
 * Carries each string that the localization binding delivers into the text components on the same
 * object. Awake finds the components and subscribes, and from then on an update runs through
 * FixFontHelper into FixFont, which writes the text, sets the font and shapes Arabic.
 * ChangeLocalizationTo points the binding at another entry and refreshes it, which sends the new
 * string down the same path.
 */
#include "game/ui/LocalizeString.h"

#include "engine/data/Reflect.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/TextGraphic.h"
#include "game/ui/LanguageController.h"

NG_TYPE(LocalizeString, Behaviour) {
    t.Method("ChangeLocalizationTo", &LocalizeString::ChangeLocalizationTo);
    t.Method("AddToLocalizationTable", &LocalizeString::AddToLocalizationTable);
    t.Method("FixFontHelper", &LocalizeString::FixFontHelper);
    t.Method("OnTextLocalized", &LocalizeString::OnTextLocalized);
}

void LocalizeString::Awake() {
    // The texts are looked up before the listener is added and the binding refreshed, because the
    // listener writes into them.
    textMeshPro = GetComponent<TextMeshUI>();
    worldText = GetComponent<TextMeshWorld>();
    normalText = GetComponent<Text>();
    if (auto* binding = GetComponent<LocalizeStringEvent>()) {
        localizeStringEvent = binding;
        listener_ = binding->onUpdateString.AddListener([this](std::string s) { FixFontHelper(s); });
        binding->RefreshString();
    }
}

void LocalizeString::OnDestroy() {
    // The listener captures this object, so it must be gone from the binding before the object is.
    // A listener_ of 0 means that none was added.
    if (auto* b = localizeStringEvent.get(); b && listener_) b->onUpdateString.RemoveListener(listener_);
    listener_ = 0;
}

void LocalizeString::ChangeLocalizationTo(const std::string& newText) {
    LocalizeStringEvent* binding = localizeStringEvent.get();
    // A text that has never been shown has not awoken yet: point its binding anyway, so that its
    // first showing delivers this entry and not the template's.
    if (!binding) binding = GetComponent<LocalizeStringEvent>();
    if (!binding) return;
    // The controller supplies its own table name along with the entry; without one only the entry
    // is set.
    if (LanguageController::instance) LanguageController::instance->ChangeStringReference(binding, newText);
    else binding->SetEntry(newText);
    binding->RefreshString();
}

void LocalizeString::FixFont(const std::string& textValue, bool callOnTextLocalized) {
    LanguageController* lc = LanguageController::instance;
    if (lc) {
        // The casts to the common base give the list a single element type; a text kind the object
        // lacks arrives as null and is skipped.
        for (TextGraphic* t : {static_cast<TextGraphic*>(textMeshPro.get()), static_cast<TextGraphic*>(worldText.get()),
                               static_cast<TextGraphic*>(normalText.get())}) {
            if (!t) continue;
            t->SetText(textValue);
            lc->ApplyFont(t);
        }
    }
    // The hook runs when the flag is false, as FixFontHelper passes it. It receives the unshaped
    // string, and under Arabic the shaped text is written after it, over anything the hook put
    // into these texts.
    if (!callOnTextLocalized) OnTextLocalized(textValue);
    if (lc && lc->isArabic()) {
        std::string shaped = ArabicFixer::Fix(textValue, true, true);
        if (auto* t = textMeshPro.get()) t->SetText(shaped);
        if (auto* t = worldText.get()) t->SetText(shaped);
        if (auto* t = normalText.get()) t->SetText(shaped);
    }
}

void LocalizeString::AddToLocalizationTable() {
    std::string key;
    // The first text kind that is present supplies the key, and the object is renamed after it:
    // "Day" gives "Day_text".
    if (auto* t = textMeshPro.get()) key = t->text;
    else if (auto* t = worldText.get()) key = t->text;
    else if (auto* t = normalText.get()) key = t->text;
    if (auto* b = localizeStringEvent.get()) b->SetEntry(key);
    gameObject().name = key + "_text";
}
