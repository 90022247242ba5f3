/*
 * Keeps the process-wide localization state and answers text lookups from it. Initialize registers
 * a frame system that, in a later frame, loads the tables, marks the service initialized and
 * raises the change event. A lookup made earlier loads the tables itself, so loading and being
 * initialized are separate flags. A lookup goes from table to entry to the selected locale's cell,
 * then to the fallback locale's cell, and ends in a visible placeholder text.
 */
#include "engine/loc/Localization.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/loc/StringTable.h"
#include "engine/scene/World.h"

namespace {
struct State {
    std::string dir;
    std::map<std::string, std::unique_ptr<StringTable>> tables;
    std::set<std::string> reportedMissing;
    bool tablesLoaded = false;
    bool requested = false;
    bool initialized = false;
    uint64_t requestFrame = 0;
    int selected = 0;
    Event<int> changed;
};
State& S() {
    static State s;
    return s;
}

std::string TablesDir() { return S().dir.empty() ? Content::Path("loc") : S().dir; }

void LoadTables() {
    State& s = S();
    if (s.tablesLoaded) return;
    // Set before reading, so a directory that cannot be read is reported once and not tried again
    // until Reset.
    s.tablesLoaded = true;
    std::error_code ec;
    const std::string dir = TablesDir();
    std::vector<std::filesystem::path> files;
    // With an error code passed in, a directory that cannot be opened gives an empty range instead
    // of an exception; the error is logged after the loop.
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    if (ec) Debug::LogError("Localization: cannot read the string tables in " + dir + ": " + ec.message());
    // Directory order is unspecified; sorting makes the order of loading and of the logged errors
    // repeatable.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        auto t = std::make_unique<StringTable>();
        t->SetName(f.stem().string());
        t->LoadFile(f.string(), Localization::localeCodes());
        for (auto& err : t->errors()) Debug::LogError(err);
        // Stored even when loading failed: the table is then found but empty, so its entries count
        // as missing rather than the table.
        s.tables[t->name()] = std::move(t);
    }
}

// Completes a requested initialization at the start of a later frame.
class LocalizationSystem : public EngineSystem {
public:
    void BeginFrame() override {
        State& s = S();
        // Strictly later than the request: one made in frame 10 completes in frame 11 at the
        // earliest, even if this system still runs in frame 10.
        if (!s.requested || s.initialized || Time::frameCount() <= s.requestFrame) return;
        LoadTables();
        // Must precede the event, because LocalizeStringEvent ignores a refresh while the service
        // is not initialized.
        s.initialized = true;
        s.changed.Invoke(s.selected);
    }
};
LocalizationSystem& System() {
    static LocalizationSystem sys;
    return sys;
}
}  // namespace

const std::vector<Locale>& Localization::availableLocales() {
    // The position is the locale's index everywhere: in SelectLocale, in the order of the CSV
    // columns and in the fallback, which is index 0. Inserting or moving a locale means changing
    // the header and columns of the CSV files to match.
    static const std::vector<Locale> locales = {
        {"en", "English"},        {"fr", "French"},   {"de", "German"},
        {"ru", "Russian"},        {"es", "Spanish"},  {"pt-BR", "Portuguese (Brazil)"},
        {"it", "Italian"},        {"ja", "Japanese"}, {"zh-Hans", "Chinese (Simplified)"},
        {"ko", "Korean"},         {"pl", "Polish"},   {"tr", "Turkish"},
        {"uk", "Ukrainian"},      {"nl", "Dutch"},    {"ar", "Arabic"},
        {"cs", "Czech"},          {"sr-Cyrl", "Serbian (Cyrillic)"},
    };
    return locales;
}

std::vector<std::string> Localization::localeCodes() {
    std::vector<std::string> codes;
    for (auto& l : availableLocales()) codes.push_back(l.code);
    return codes;
}

void Localization::Initialize(const std::string& dir) {
    State& s = S();
    // A repeated call is ignored together with its `dir`, until Reset.
    if (s.requested) return;
    if (!dir.empty()) s.dir = dir;
    s.requested = true;
    s.requestFrame = Time::frameCount();
    World::Get().AddSystem(&System());
}

bool Localization::isInitialized() { return S().initialized; }

WaitAwaiter Localization::WaitForInitialization() {
    return WaitUntil([] { return S().initialized; });
}

int Localization::selectedLocaleIndex() { return S().selected; }
const Locale& Localization::selectedLocale() { return availableLocales()[size_t(S().selected)]; }

void Localization::SelectLocale(int index) {
    if (index < 0 || index >= int(availableLocales().size())) {
        Debug::LogError("Localization: no locale at index " + std::to_string(index));
        return;
    }
    // Selecting the current locale again raises no event.
    if (S().selected == index) return;
    S().selected = index;
    S().changed.Invoke(index);
}

Event<int>& Localization::localeChanged() { return S().changed; }

std::string Localization::MissingText(const std::string& table, const std::string& entry) {
    return "No translation found for '" + entry + "' in " + table;
}

const StringTable* Localization::GetTable(const std::string& name) {
    LoadTables();
    auto it = S().tables.find(name);
    if (it != S().tables.end()) return it->second.get();
    // insert reports true just the first time a name is seen, so a missing table is warned about
    // once, not at each lookup.
    if (S().reportedMissing.insert(name).second)
        Debug::LogWarning("Localization: no string table " + TablesDir() + "/" + name + ".csv; its entries read \"" +
                          MissingText(name, "<entry>") + "\"");
    return nullptr;
}

bool Localization::TryGetLocalizedString(const std::string& table, const std::string& entry, std::string& out) {
    const StringTable* t = GetTable(table);
    if (!t) return false;
    const std::string* v = t->Find(entry, S().selected);
    // Null means the entry does not exist and an empty string means its cell is blank; just the
    // blank cell is retried. With "de" selected (index 2), a blank German cell reads the "en" one.
    if (v && v->empty()) v = t->Find(entry, fallbackLocaleIndex());
    if (!v || v->empty()) return false;
    out = *v;
    return true;
}

std::string Localization::GetLocalizedString(const std::string& table, const std::string& entry) {
    std::string out;
    if (TryGetLocalizedString(table, entry, out)) return out;
    return MissingText(table, entry);
}

void Localization::Reset() {
    World::Get().RemoveSystem(&System());
    State& s = S();
    s.dir.clear();
    s.tables.clear();
    s.reportedMissing.clear();
    s.tablesLoaded = false;
    s.requested = false;
    s.initialized = false;
    s.selected = 0;
    s.changed.RemoveAllListeners();
}
