#pragma once
#include "engine/core/Task.h"
#include "game/ui/SettingsBar.h"

// The language row of the settings: its values are the language names in locale order.
class LanguageBar : public SettingsBar {
public:
    void ChangeLanguage(int localizationID);
    void StateChanged(int currentID) override;
    // The running selection, or an empty handle.
    TaskHandle tempCorPublic();

    void OnEnable() override;
    void Start() override;

private:
    Task SetLocalization(int localizationID);
    TaskHandle tempCor;
    int id = 0;
};
