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
#include "tests/support/TestScreens.h"
#include "game/ui/LanguageController.h"
#include "tests/support/GameScope.h"
#include "tests/support/LanguageSetup.h"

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
    TestScreens screens;
    GameScope scope;
    std::vector<std::string>& logged = scope.log;
};
