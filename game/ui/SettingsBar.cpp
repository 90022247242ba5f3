/*
 * Steps an index through a list of value names and shows the selected name in a label. The click
 * methods move the index, bring it back into range and hand it to the virtual StateChanged, where
 * a subclass can apply the value. Start goes through LateStart, which shows the initial name
 * without reporting a change.
 */
#include "game/ui/SettingsBar.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/ui/TextGraphic.h"
#include "game/ui/LanguageBar.h"

NG_TYPE(SettingsBar, Behaviour) {
    t.Field("currentSettingsGroupID", &SettingsBar::currentSettingsGroupID);
    t.Field("settingsValuesGroup", &SettingsBar::settingsValuesGroup);
    t.Field("valueText", &SettingsBar::valueText);
    t.Field("blockedIds", &SettingsBar::blockedIds);
    t.Method("ClickNext", &SettingsBar::ClickNext);
    t.Method("ClickPrevious", &SettingsBar::ClickPrevious);
    t.Method("StateChanged", &SettingsBar::StateChanged);
    t.Method("SetValueText", &SettingsBar::SetValueText);
    t.Method("LateStart", &SettingsBar::LateStart);
}

void SettingsBar::Start() { LateStart(); }

void SettingsBar::LateStart() { ShowName(currentSettingsGroupID); }

void SettingsBar::StateChanged(int currentID) { ShowName(currentID); }

void SettingsBar::SetValueText(const std::string& textValue) {
    if (TextGraphic* t = valueText.get()) t->SetText(textValue);
}

// An index outside the list leaves the old text standing.
void SettingsBar::ShowName(int index) {
    if (index >= 0 && index < int(settingsValuesGroup.size())) SetValueText(settingsValuesGroup[size_t(index)]);
}

bool SettingsBar::IsBlocked(int index) const {
    return std::find(blockedIds.begin(), blockedIds.end(), index) != blockedIds.end();
}

void SettingsBar::ClickNext() {
    if (auto lb = GetComponent<LanguageBar>(); lb && lb->tempCorPublic()) return;
    // Blocked IDs are passed over before the range is checked: with 4 values and 3 blocked, 2
    // steps to 4, then wraps to the first free index.
    do {
        ++currentSettingsGroupID;
    } while (IsBlocked(currentSettingsGroupID));
    if (currentSettingsGroupID >= int(settingsValuesGroup.size())) currentSettingsGroupID = getFirstNonClocked();
    StateChanged(currentSettingsGroupID);
}

void SettingsBar::ClickPrevious() {
    if (auto lb = GetComponent<LanguageBar>(); lb && lb->tempCorPublic()) return;
    do {
        --currentSettingsGroupID;
    } while (IsBlocked(currentSettingsGroupID));
    // With 0 blocked, 1 steps down to -1 and wraps to the last free index.
    if (currentSettingsGroupID < 0) currentSettingsGroupID = getLastNonBlocked();
    StateChanged(currentSettingsGroupID);
}

int SettingsBar::getFirstNonClocked() const {
    for (int i = 0; i < int(settingsValuesGroup.size()); ++i)
        if (!IsBlocked(i)) return i;
    // An empty list or one with every entry blocked falls back to 0.
    return 0;
}

int SettingsBar::getLastNonBlocked() const {
    for (int i = int(settingsValuesGroup.size()) - 1; i >= 0; --i)
        if (!IsBlocked(i)) return i;
    return 0;
}
