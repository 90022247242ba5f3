/*
 * Fills a settings row and its dropdown, if there is one, with the display's resolutions and
 * applies the chosen one to the screen. Start builds `resolutions` and the labels side by side, so
 * an index means the same entry in both. StateChanged serves the row's own stepping and SetRes a
 * wrapping step; both end in SetResolution, which ignores an index outside the list.
 */
#include "game/ui/ResolutionBar.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/ui/Dropdown.h"

NG_TYPE(ResolutionBar, SettingsBar) {
    t.Field("dropDownObj", &ResolutionBar::dropDownObj);
    t.Method("SetResolution", &ResolutionBar::SetResolution);
    t.Method("SetRes", &ResolutionBar::SetRes);
}

Dropdown* ResolutionBar::dropdown() {
    if (!dropDownObj) dropDownObj = GetComponent<Dropdown>();
    return dropDownObj.get();
}

void ResolutionBar::Start() {
    resolutions = supportedResolutions();
    std::reverse(resolutions.begin(), resolutions.end());
    std::erase_if(resolutions, [](const Resolution& r) { return r.width < kMinWidth; });

    settingsValuesGroup.assign(resolutions.size(), std::string());
    Dropdown* dd = dropdown();
    if (dd) dd->ClearOptions();
    const Resolution current = Screen::currentResolution();
    for (size_t i = 0; i < resolutions.size(); ++i) {
        // With no exact match the ID keeps its earlier value; if several entries share this size,
        // the last one wins.
        if (resolutions[i].width == current.width && resolutions[i].height == current.height)
            currentSettingsGroupID = int(i);
        settingsValuesGroup[i] = resolutions[i].ToString();
    }

    LateStart();
    if (dd) {
        dd->AddOptions(settingsValuesGroup);
        dd->SetValue(currentSettingsGroupID);
    }
}

void ResolutionBar::StateChanged(int currentID) {
    SettingsBar::StateChanged(currentID);
    // Set without notifying, so the dropdown does not answer with another change.
    if (Dropdown* dd = dropdown(); dd && currentID >= 0 && currentID < int(dd->options.size()))
        dd->SetValueWithoutNotify(currentID);
    SetResolution(currentID);
}

void ResolutionBar::SetResolution(int resolutionIndex) {
    if (resolutionIndex < 0 || resolutionIndex >= int(resolutions.size())) return;
    const Resolution& r = resolutions[size_t(resolutionIndex)];
    Screen::SetResolution(r.width, r.height, Screen::fullScreen());
}

void ResolutionBar::SetRes(bool next) {
    Dropdown* dd = dropdown();
    const int count = dd ? int(dd->options.size()) : int(settingsValuesGroup.size());
    if (count == 0) return;
    const int from = dd ? dd->value() : currentSettingsGroupID;
    // Adding `count` keeps the step back from going negative: with 5 entries, 0 goes to (0 - 1 +
    // 5) % 5 = 4.
    const int to = next ? (from + 1) % count : (from - 1 + count) % count;
    if (dd) dd->SetValue(to);
    currentSettingsGroupID = to;
    SetValueText(dd ? dd->options[size_t(to)] : settingsValuesGroup[size_t(to)]);
    SetResolution(to);
}
