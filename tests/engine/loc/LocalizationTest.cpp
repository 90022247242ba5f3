/*
 * Exercises localization against a small table written to a temporary directory before each test.
 * Initialize() only starts the loading and a later world step completes it, so tests step the
 * world before they look up text. Lookups then follow the selected locale index, fall back to
 * English for cells without text, and return a readable message for unknown keys. Other tests
 * cover the component that pushes text to listeners, tasks that wait for the loading, and the log
 * messages for a missing or damaged table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {
class LocalizationTest : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        // The process id keeps test processes running side by side from deleting each other's
        // tables.
        dir = (std::filesystem::temp_directory_path() / ("ng_loc_test" + std::string("-") + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string header = "Key";
        for (auto& c : Localization::localeCodes()) header += "," + c;
        std::ofstream f(dir + "/LocTable.csv");
        f << header << "\n";
        f << "Day";
        // Each cell carries its own locale index, so the text \"Day3\" proves that column 3 was
        // read.
        for (size_t i = 0; i < Localization::localeCodes().size(); ++i) f << ",Day" << i;
        f << "\nOnlyEnglish,Hello";
        // One comma per remaining locale keeps the row at full length with blank cells, so it
        // tests the fallback and not the short-row error.
        for (size_t i = 1; i < Localization::localeCodes().size(); ++i) f << ",";
        f << "\n";
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) World::Get().Step(1.0 / 60);
    }
    std::string dir;
};
}  // namespace

// The order matters because SelectLocale takes an index: 3 means ru, and moving an entry would
// change what that index selects.
TEST_F(LocalizationTest, SeventeenLocalesInTheirFixedOrder) {
    const char* codes[] = {"en", "fr", "de", "ru", "es", "pt-BR", "it", "ja", "zh-Hans",
                           "ko", "pl", "tr", "uk", "nl", "ar", "cs", "sr-Cyrl"};
    ASSERT_EQ(Localization::availableLocales().size(), 17u);
    for (size_t i = 0; i < 17; ++i) EXPECT_EQ(Localization::availableLocales()[i].code, codes[i]);
}

TEST_F(LocalizationTest, InitializationCompletesInALaterFrame) {
    Localization::Initialize(dir);
    EXPECT_FALSE(Localization::isInitialized());
    int raised = 0;
    // Subscribing after Initialize() still catches the event, since completion waits for the next
    // step.
    Localization::localeChanged().AddListener([&](int) { ++raised; });
    Step();
    EXPECT_TRUE(Localization::isInitialized());
    EXPECT_EQ(raised, 1);
}

TEST_F(LocalizationTest, LookupsFallBackAndReportMissingEntries) {
    Localization::Initialize(dir);
    Step();
    Localization::SelectLocale(3);
    EXPECT_EQ(Localization::GetLocalizedString("LocTable", "Day"), "Day3");
    // Locale 3 has a blank cell here, so the text of locale 0 is used.
    EXPECT_EQ(Localization::GetLocalizedString("LocTable", "OnlyEnglish"), "Hello");
    std::string missing = Localization::GetLocalizedString("LocTable", "Nope");
    EXPECT_NE(missing.find("No translation found"), std::string::npos);
    EXPECT_NE(missing.find("Nope"), std::string::npos);
    // An unknown table gives the same kind of message as an unknown key.
    EXPECT_NE(Localization::GetLocalizedString("OtherTable", "Day").find("No translation found"), std::string::npos);
}

TEST_F(LocalizationTest, BindingDeliversOnEnableEntryAndLocaleChanges) {
    Localization::Initialize(dir);
    SceneObject* obj = World::Get().CreateObject("label");
    auto* binding = obj->AddComponent<LocalizeStringEvent>();
    std::vector<std::string> got;
    binding->onUpdateString.AddListener([&](std::string s) { got.push_back(s); });
    binding->SetEntry("Day");
    EXPECT_TRUE(got.empty());  // not initialized yet
    Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.back(), "Day0");
    // No step follows, because a locale change reaches an enabled binding within the call.
    Localization::SelectLocale(7);
    EXPECT_EQ(got.back(), "Day7");
    binding->SetEntry("OnlyEnglish");
    EXPECT_EQ(got.back(), "Hello");
    binding->SetEntry("");
    EXPECT_EQ(got.back(), "");
    size_t before = got.size();
    obj->SetActive(false);
    Localization::SelectLocale(2);
    EXPECT_EQ(got.size(), before);  // a disabled binding stays quiet
    // Writing the field directly delivers nothing by itself. Enabling the object then sends the
    // text for the locale chosen meanwhile, 2, hence \"Day2\".
    binding->entry = "Day";
    obj->SetActive(true);
    EXPECT_EQ(got.back(), "Day2");
    Destroy(obj);
    Step();
    Localization::SelectLocale(5);  // the destroyed binding no longer listens
}

TEST_F(LocalizationTest, TaskWaitsForInitialization) {
    struct Waiter : Behaviour {
        bool done = false;
        Task Run() {
            co_await Localization::WaitForInitialization();
            done = true;
        }
    };
    auto* w = World::Get().CreateObject("w")->AddComponent<Waiter>();
    w->StartTask(w->Run());
    // Several frames without Initialize() show that the wait does not end on its own.
    Step(3);
    EXPECT_FALSE(w->done);
    Localization::Initialize(dir);
    // Loading completes in the first step; the second leaves the waiting task room to resume.
    Step(2);
    EXPECT_TRUE(w->done);
}

TEST_F(LocalizationTest, AMissingStringTableIsReportedOnceByFile) {
    std::filesystem::remove(dir + "/LocTable.csv");
    std::vector<std::string> warnings;
    const int listener = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    Localization::Initialize(dir);
    Step();
    // Every lookup returns the missing text, yet the log may hold only one warning for the whole
    // file.
    for (const char* entry : {"Day", "Play", "Settings"})
        EXPECT_EQ(Localization::GetLocalizedString("LocTable", entry), Localization::MissingText("LocTable", entry));
    // Removed before the assertions: a failing ASSERT leaves the function, and the listener would
    // keep a reference to a vector that no longer exists.
    Debug::RemoveListener(listener);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(dir + "/LocTable.csv"), std::string::npos) << warnings[0];
}

TEST_F(LocalizationTest, AShortRowIsReportedByLineAndItsMissingLocalesFallBack) {
    std::ofstream(dir + "/LocTable.csv", std::ios::app) << "Short,Hello,Bonjour\n";
    std::vector<std::string> errors;
    const int listener = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    Localization::Initialize(dir);
    Step();
    Debug::RemoveListener(listener);
    Localization::SelectLocale(1);
    EXPECT_EQ(Localization::GetLocalizedString("LocTable", "Short"), "Bonjour");
    // The row ends before locale 2, so \"Short\" falls back to English, while the complete \"Day\"
    // row is unaffected.
    Localization::SelectLocale(2);
    EXPECT_EQ(Localization::GetLocalizedString("LocTable", "Short"), "Hello");
    EXPECT_EQ(Localization::GetLocalizedString("LocTable", "Day"), "Day2");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks a prefix and leaves the end
    // of the message free.
    EXPECT_EQ(errors[0].rfind(dir + "/LocTable.csv:4: entry \"Short\" has 3 fields, the header names 18", 0), 0u) << errors[0];
}
