#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

class LocalizeStringEvent;
class TextMeshUI;
class TextMeshWorld;
class Text;

// Puts the localized text of its binding into the texts on its object, with the font of the
// current language, shaped for Arabic when Arabic is selected.
class LocalizeString : public Behaviour {
public:
    Ref<LocalizeStringEvent> localizeStringEvent;
    Ref<TextMeshUI> textMeshPro;
    Ref<TextMeshWorld> worldText;
    Ref<Text> normalText;

    void Awake() override;
    void OnDestroy() override;

    void ChangeLocalizationTo(const std::string& newText);
    void FixFont(const std::string& textValue, bool callOnTextLocalized);
    void FixFontHelper(const std::string& textValue) { FixFont(textValue, false); }
    void AddToLocalizationTable();
    virtual void OnTextLocalized(const std::string& textValue) {}

private:
    int listener_ = 0;
};
