#pragma once
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Event.h"

class StringTable;

struct Locale {
    std::string code;
    std::string name;
};

// The localization service: the string tables of content/loc (one CSV per table, a column per
// locale), the available locales in their fixed order, the selected locale, and an
// initialization that completes at the start of the frame after it was requested.
class Localization {
public:
    static const std::vector<Locale>& availableLocales();
    static std::vector<std::string> localeCodes();

    // Starts the initialization; the tables are read and the service reports itself initialized
    // at the start of the next frame. `dir`: where the tables are (default content/loc).
    static void Initialize(const std::string& dir = "");
    static bool isInitialized();
    // For a timed task: co_await Localization::WaitForInitialization();
    static WaitAwaiter WaitForInitialization();

    static int selectedLocaleIndex();
    static const Locale& selectedLocale();
    // Selects a locale of availableLocales(); every binding delivers its text again.
    static void SelectLocale(int index);
    // Raised with the locale index when the selection changes and when initialization completes.
    static Event<int>& localeChanged();

    // The entry's text in the selected locale. An empty cell falls back to the fallback locale
    // (index 0); a missing entry or table yields MissingText. Looks up at once, reading the
    // tables first if the initialization has not completed yet.
    static std::string GetLocalizedString(const std::string& table, const std::string& entry);
    static bool TryGetLocalizedString(const std::string& table, const std::string& entry, std::string& out);
    static std::string MissingText(const std::string& table, const std::string& entry);
    static const StringTable* GetTable(const std::string& name);
    static int fallbackLocaleIndex() { return 0; }

    // Back to the state before Initialize (tests).
    static void Reset();
};
