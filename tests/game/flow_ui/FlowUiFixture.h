#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/loc/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "game/flow/GameScreens.h"
#include "game/ui/LanguageController.h"
#include "tests/support/GameScope.h"

// Records what the game flow asks of the interface.
class RecordingScreens : public GameScreens {
public:
    std::vector<std::string> calls;
    void SetCrosshair(bool b) override { calls.push_back(b ? "crosshair on" : "crosshair off"); }
    void ForceDisableInteractText() override { calls.push_back("interact text off"); }
    void CallOverEndlessMode() override { calls.push_back("game over"); }
    void YouDiedRestart() override { calls.push_back("death screen"); }
    void EndCredit() override { calls.push_back("end credits"); }
    void StartEndlessMode() override { calls.push_back("endless"); }
    void StartRelaxMode() override { calls.push_back("relax"); }
    void SetFadeScreenAlpha(float a) override { calls.push_back("fade " + std::to_string(a)); }
};

// A headless world with a string table of the game's whiteboard and counter entries in English,
// French and Arabic, a language controller with the shipped fonts, and the log captured.
class FlowUiFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        auto dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("flow-ui-loc" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream csv(dir / "LocTable.csv");
        csv << "Key,en,fr,de,ru,es,pt-BR,it,ja,zh-Hans,ko,pl,tr,uk,nl,ar,cs,sr-Cyrl\n";
        for (const auto& [key, fr, ar] : std::vector<std::array<std::string, 3>>{
                 {"Burger", "Burger", "\u0628\u0631\u062c\u0631"},
                 {"Coffee", "Caf\u00e9", "\u0642\u0647\u0648\u0629"},
                 {"Cheddar", "Cheddar", "\u0634\u064a\u062f\u0631"},
                 {"Lettuce", "Laitue", "\u062e\u0633"},
                 {"Ketchup", "Ketchup", "\u0643\u0627\u062a\u0634\u0628"},
                 {"Mustard", "Moutarde", "\u062e\u0631\u062f\u0644"},
                 {"Orders", "Commandes", "\u0627\u0644\u0637\u0644\u0628\u0627\u062a"},
                 {"Empty", "Vide", "\u0641\u0627\u0631\u063a"}}) {
            csv << key << "," << key << "," << fr << ",,,,,,,,,,,,," << ar << ",,\n";
        }
        csv.close();
        Localization::Initialize(dir.string());
        GameScreens::current = &screens;
    }

    LanguageController* AddLanguageController() {
        auto* lc = World::Get().CreateObject("LanguageController")->AddComponent<LanguageController>();
        lc->normalFont = FontLibrary::Get("default");
        lc->serbianFont = FontLibrary::Get("cyrillic");
        lc->japFont = FontLibrary::Get("japanese");
        lc->chinesseFont = FontLibrary::Get("chinese");
        lc->korFont = FontLibrary::Get("korean");
        lc->arabicFont = FontLibrary::Get("arabic");
        lc->markerFont = FontLibrary::Get("marker");
        for (const char* n : {"ui-default", "ui-default", "ui-japanese", "ui-chinese", "ui-korean", "ui-cyrillic", "ui-marker", "ui-arabic"})
            lc->uiFonts.push_back(FontLibrary::Get(n));
        return lc;
    }
    // Selects a language as the settings do: stored first, then applied.
    void SelectLanguage(LanguageController* lc, int index) {
        PlayerPrefs::SetInt("languagePref", index);
        lc->ChangeLanguage(index);
        Step(2);
    }
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    bool Logged(const std::string& part) const {
        for (auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared before the scope, so that the scope's last reset still finds it.
    RecordingScreens screens;
    GameScope scope;
    std::vector<std::string>& logged = scope.log;
};
