/*
 * Drives language selection from the stored index to the texts on screen. The index lives in
 * PlayerPrefs under languagePref, the active locale in Localization; the controller's fonts and
 * language checks follow the stored index, while bound texts change string and font when the
 * locale switches. A LanguageBar joins the two: it stores the index and starts a selection lasting
 * several frames, during which further requests are dropped. The tests step the world by hand to
 * tell immediate effects from later ones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/TextGraphic.h"
#include "game/ui/LanguageBar.h"
#include "game/ui/LanguageController.h"
#include "game/ui/LocalizeString.h"
#include "game/ui/MainMenuLocalizeString.h"
#include "tests/support/GameScope.h"
#include "tests/support/LanguageSetup.h"

namespace {
class LocalizationFlowTest : public ::testing::Test {
protected:
    // Constructed with the fixture, so it is in place before SetUp touches the world and lasts
    // until after the test body.
    GameScope scope;
    void SetUp() override {
        Localization::Initialize();
        lc = AddLanguageController();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60);
    }
    // A text object bound to an entry, with the three kinds of text on it.
    template <class L = LocalizeString>
    L* Bound(const std::string& entry, bool ui = true, bool mesh = true, bool world = false) {
        SceneObject* o = World::Get().CreateObject(entry + "_text");
        // The event gets its entry first and the localizing component is attached last, when the
        // texts it fills already exist.
        auto* b = o->AddComponent<LocalizeStringEvent>();
        b->entry = entry;
        if (mesh) o->AddComponent<TextMeshUI>();
        if (ui) o->AddComponent<Text>();
        if (world) o->AddComponent<TextMeshWorld>();
        return o->AddComponent<L>();
    }
    LanguageController* lc = nullptr;
};
}  // namespace

TEST_F(LocalizationFlowTest, FirstRunSelectsTheFirstLocaleWithDefaultFonts) {
    auto* ls = Bound("Day");
    Step(3);
    EXPECT_FALSE(PlayerPrefs::HasKey("languagePref"));  // the controller never stores it
    EXPECT_EQ(Localization::selectedLocaleIndex(), 0);
    EXPECT_EQ(ls->textMeshPro->text, "Day");
    EXPECT_EQ(ls->textMeshPro->font, lc->normalFont);
    EXPECT_EQ(ls->normalText->font, lc->uiFonts[0]);
    EXPECT_FALSE(lc->isArabic());
    EXPECT_FALSE(lc->isKorean());
}

TEST_F(LocalizationFlowTest, FontsAndSpecialHandlingFollowTheStoredLanguage) {
    // Fonts are held as member pointers and resolved with lc->* in the loop. Rows 0 and 13 are the
    // ones where markers differ from plain text: normalFont and uiFonts[0] against markerFont and
    // uiFonts[6].
    struct Case {
        int index;
        Font* LanguageController::*mesh;
        size_t ui;
        Font* LanguageController::*marker;
        size_t uiMarker;
    } cases[] = {
        {0, &LanguageController::normalFont, 0, &LanguageController::markerFont, 6},
        {3, &LanguageController::serbianFont, 5, &LanguageController::serbianFont, 5},
        {7, &LanguageController::japFont, 2, &LanguageController::japFont, 2},
        {8, &LanguageController::chinesseFont, 3, &LanguageController::chinesseFont, 3},
        {9, &LanguageController::korFont, 4, &LanguageController::korFont, 4},
        {12, &LanguageController::serbianFont, 5, &LanguageController::serbianFont, 5},
        {14, &LanguageController::arabicFont, 7, &LanguageController::arabicFont, 7},
        {16, &LanguageController::serbianFont, 5, &LanguageController::serbianFont, 5},
        {13, &LanguageController::normalFont, 0, &LanguageController::markerFont, 6},
    };
    for (auto& c : cases) {
        // No frame is stepped and no locale switched, so the getters have to answer from the
        // stored index at the moment of the call.
        PlayerPrefs::SetInt("languagePref", c.index);
        EXPECT_EQ(lc->GetCurrentFont(), lc->*c.mesh) << c.index;
        EXPECT_EQ(lc->GetCurrentFontUi(false), lc->uiFonts[c.ui]) << c.index;
        EXPECT_EQ(lc->GetCurrentFontUi(true), lc->uiFonts[0]) << c.index;
        EXPECT_EQ(lc->GetCurrentFontDefaultMarker(), lc->*c.marker) << c.index;
        EXPECT_EQ(lc->GetCurrentFontUiMarker(), lc->uiFonts[c.uiMarker]) << c.index;
        EXPECT_EQ(lc->isKorean(), c.index == 9);
        EXPECT_EQ(lc->isArabic(), c.index == 14);
    }
}

TEST_F(LocalizationFlowTest, KoreanFromTheLanguageRowSwitchesFontsAsTextsArrive) {
    auto* ls = Bound("Drop", true, true, true);
    SceneObject* rowObj = World::Get().CreateObject("LanguageRow");
    auto* row = rowObj->AddComponent<LanguageBar>();
    row->settingsValuesGroup.assign(17, "lang");
    // Two frames let the row start its selection but not finish it, which is the state the next
    // call needs.
    Step(2);
    ASSERT_TRUE(row->tempCorPublic());  // the row's own start-up selection of the stored language
    row->ChangeLanguage(9);
    // The default of -1 tells a stored 0 from a missing key, so this also shows that the refused 9
    // did not replace the 0.
    EXPECT_EQ(PlayerPrefs::GetInt("languagePref", -1), 0);  // dropped: nothing stored
    // Waits for the selection to end, capped at 30 frames so that one that never ends fails the
    // checks below instead of hanging the run.
    for (int i = 0; i < 30 && row->tempCorPublic(); ++i) Step();
    row->ChangeLanguage(9);
    EXPECT_EQ(PlayerPrefs::GetInt("languagePref", 0), 9);
    EXPECT_TRUE(lc->isKorean());  // at once, before the locale switches
    // The text keeps its font although the stored index already says Korean: bound texts change
    // fonts with the locale, not with the preference.
    EXPECT_EQ(ls->textMeshPro->font, lc->normalFont);
    for (int i = 0; i < 30 && row->tempCorPublic(); ++i) Step();
    EXPECT_EQ(Localization::selectedLocaleIndex(), 9);
    EXPECT_EQ(ls->textMeshPro->text, Localization::GetLocalizedString("LocTable", "Drop"));
    EXPECT_EQ(ls->textMeshPro->font, lc->korFont);
    EXPECT_EQ(ls->worldText->font, lc->korFont);  // a world text gets the text-mesh font
    EXPECT_EQ(ls->normalText->font, lc->uiFonts[4]);
}

TEST_F(LocalizationFlowTest, ArabicShapesEveryBoundTextAndDropsTheMenuPadding) {
    auto* plain = Bound("You died");
    auto* menu = Bound<MainMenuLocalizeString>("Day");
    Step(2);
    EXPECT_EQ(menu->textMeshPro->text, " Day ");  // the menu pads its texts
    // The controller's ChangeLanguage does not store the index, yet its font and isArabic()
    // answers come from the stored one, so it is set first.
    PlayerPrefs::SetInt("languagePref", 14);
    lc->ChangeLanguage(14);
    Step(3);
    ASSERT_EQ(Localization::selectedLocaleIndex(), 14);
    std::string died = Localization::GetLocalizedString("LocTable", "You died");
    std::string day = Localization::GetLocalizedString("LocTable", "Day");
    EXPECT_EQ(plain->textMeshPro->text, ArabicFixer::Fix(died));
    EXPECT_EQ(plain->normalText->text, ArabicFixer::Fix(died));
    EXPECT_EQ(menu->textMeshPro->text, ArabicFixer::Fix(day));
    // Shows that shaping altered the string; if Fix returned its input, the comparisons above
    // would pass without proving anything.
    EXPECT_NE(plain->textMeshPro->text, died);
    EXPECT_EQ(plain->textMeshPro->font, lc->arabicFont);
}

TEST_F(LocalizationFlowTest, ChangeLocalizationToRebindsAndMissingEntriesUseTheFallback) {
    auto* ls = Bound("Day");
    Step(2);
    // Rebinding takes effect within the call: text and entry are checked with no frame stepped in
    // between.
    ls->ChangeLocalizationTo("Zoom");
    EXPECT_EQ(ls->textMeshPro->text, "Zoom");
    EXPECT_EQ(ls->localizeStringEvent->entry, "Zoom");
    ls->ChangeLocalizationTo("No such entry");
    EXPECT_NE(ls->textMeshPro->text.find("No translation found"), std::string::npos);
    EXPECT_EQ(lc->FetchLocalizedText("Interact"), "Interact");
    ls->ChangeLocalizationTo("");
    EXPECT_EQ(ls->textMeshPro->text, "");
}

TEST_F(LocalizationFlowTest, LanguageRowIgnoresStepsWhileASelectionRuns) {
    SceneObject* rowObj = World::Get().CreateObject("LanguageRow");
    auto* row = rowObj->AddComponent<LanguageBar>();
    row->settingsValuesGroup = {"English", "Français", "Deutsch", "Русский"};
    std::vector<std::string> log;
    // The listener captures log by reference, so it has to be removed before log goes out of
    // scope.
    int id = Debug::AddListener([&](const std::string& m, LogType) { log.push_back(m); });
    for (int i = 0; i < 30 && row->tempCorPublic(); ++i) Step();
    ASSERT_FALSE(row->tempCorPublic());
    // From index 0 this moves to 1, stores 1 and starts a selection; the locale is checked only
    // once that selection has ended.
    row->ClickNext();
    EXPECT_EQ(row->currentSettingsGroupID, 1);
    EXPECT_TRUE(row->tempCorPublic());
    row->ClickNext();
    row->ClickPrevious();
    EXPECT_EQ(row->currentSettingsGroupID, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("languagePref", 0), 1);
    for (int i = 0; i < 30 && row->tempCorPublic(); ++i) Step();
    EXPECT_FALSE(row->tempCorPublic());
    EXPECT_EQ(Localization::selectedLocaleIndex(), 1);
    row->ClickNext();
    EXPECT_EQ(row->currentSettingsGroupID, 2);
    Debug::RemoveListener(id);
    EXPECT_NE(std::find(log.begin(), log.end(), "LOCALIZATION ID = 1"), log.end());
}

TEST_F(LocalizationFlowTest, LanguageRowOpensOnTheStoredLanguage) {
    PlayerPrefs::SetInt("languagePref", 2);
    SceneObject* rowObj = World::Get().CreateObject("LanguageRow");
    // Kept inactive while the names and the label are filled in, so the row does not start half
    // configured.
    rowObj->SetActive(false);
    auto* row = rowObj->AddComponent<LanguageBar>();
    row->settingsValuesGroup = {"English", "Français", "Deutsch"};
    SceneObject* label = World::Get().CreateObject("Value");
    row->valueText = label->AddComponent<TextMeshUI>();
    rowObj->SetActive(true);
    Step(10);
    EXPECT_EQ(row->currentSettingsGroupID, 2);
    EXPECT_EQ(row->valueText->text, "Deutsch");
    EXPECT_EQ(Localization::selectedLocaleIndex(), 2);
}
