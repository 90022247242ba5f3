/*
 * Turns a choice in the language row into a stored preference and a locale switch that runs over
 * several frames. Start and OnEnable read the preference and hand it to StateChanged, which lets
 * the base row update and then calls ChangeLanguage. The tempCor handle lets one switch run at a
 * time.
 */
#include "game/ui/LanguageBar.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ui/LanguageController.h"

NG_TYPE(LanguageBar, SettingsBar) { t.Method("ChangeLanguage", &LanguageBar::ChangeLanguage); 
    t.Method("tempCorPublic", &LanguageBar::tempCorPublic);
}

TaskHandle LanguageBar::tempCorPublic() {
    // A selection stopped with its owner (the controller switched off) no longer counts as running.
    if (tempCor && !TaskScheduler::Get().IsRunning(tempCor)) tempCor = {};
    return tempCor;
}

void LanguageBar::ChangeLanguage(int localizationID) {
    // A choice made during a running switch is dropped before the preference is written, so this
    // row never stores a language it does not go on to select.
    if (tempCorPublic()) return;
    PlayerPrefs::SetInt("languagePref", localizationID);
    Debug::Log("LOCALIZATION ID = " + std::to_string(localizationID));
    // On the controller's object, so that closing the settings panel does not stop it.
    Behaviour* owner = LanguageController::instance ? static_cast<Behaviour*>(LanguageController::instance) : this;
    tempCor = owner->StartTask(SetLocalization(localizationID));
}

Task LanguageBar::SetLocalization(int localizationID) {
    co_await Localization::WaitForInitialization();
    id = localizationID;
    Localization::SelectLocale(localizationID);
    co_await WaitForEndOfFrame();
    LanguageController::RefreshWhiteBoards();
    // The boards are rewritten again after a tenth of a second in real time, which passes even
    // while game time is stopped.
    co_await WaitForSecondsRealtime(0.1f);
    LanguageController::RefreshWhiteBoards();
    LanguageController::RefreshOrderTexts();
    co_await WaitForEndOfFrame();
    tempCor = {};
}

void LanguageBar::StateChanged(int currentID) {
    SettingsBar::StateChanged(currentID);
    ChangeLanguage(currentID);
}

void LanguageBar::OnEnable() {
    int stored = PlayerPrefs::GetInt("languagePref", 0);
    // A stored value equal to id starts nothing; id begins at 0 and changes once a switch gets
    // past initialization.
    if (stored != id) StateChanged(stored);
}

void LanguageBar::Start() {
    int stored = PlayerPrefs::GetInt("languagePref", 0);
    currentSettingsGroupID = stored;
    StateChanged(stored);
    LateStart();
}
