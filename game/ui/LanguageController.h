#pragma once
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"

class Font;
class LocalizeStringEvent;
class TextGraphic;

// Selects the locale from the stored language, answers text lookups, and tells which font a
// language needs and whether it is Arabic or Korean.
class LanguageController : public Behaviour {
public:
    static LanguageController* instance;

    std::string localizationTableName = "LocTable";
    Font* normalFont = nullptr;
    Font* altFont = nullptr;
    Font* japFont = nullptr;
    Font* chinesseFont = nullptr;
    Font* korFont = nullptr;
    Font* serbianFont = nullptr;
    Font* markerFont = nullptr;
    Font* arabicFont = nullptr;
    std::vector<Font*> uiFonts;

    LanguageController();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ChangeLanguage(int localizationID);
    std::string FetchLocalizedText(const std::string& key) const;
    void ChangeStringReference(LocalizeStringEvent* binding, const std::string& entryName) const;
    Font* GetCurrentFont() const;
    Font* GetCurrentFontDefaultMarker() const;
    Font* GetCurrentFontUi(bool useDefault) const;
    Font* GetCurrentFontUiMarker() const;
    // Gives a text the current language's font for its kind (text-mesh or plain UI text), for
    // texts that code writes without a localization binding.
    void ApplyFont(TextGraphic* text) const;
    bool isArabic() const;
    bool isKorean() const;
    void AddKeyToTable(const std::string& key, const std::string& localizedValue) {}

    // Whether a selection started by ChangeLanguage still runs.
    bool selectionRunning();

    // Rewrites the texts that do not follow the locale by themselves, on every active whiteboard
    // and endless timer of the scene.
    static void RefreshWhiteBoards();
    static void RefreshOrderTexts();

private:
    Task SetLocalization(int localizationID);
    Font* UiFont(size_t index) const;
    TaskHandle tempCor;
};
