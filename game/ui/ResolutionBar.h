#pragma once
#include <vector>

#include "engine/platform/Screen.h"
#include "game/ui/SettingsBar.h"

class Dropdown;

// The screen-resolution row: its values are the display's resolutions from the largest down,
// none narrower than 780 pixels, and it starts at the one in use.
class ResolutionBar : public SettingsBar {
public:
    static constexpr int kMinWidth = 780;

    // The dropdown on the same object when not set.
    Ref<Dropdown> dropDownObj;
    std::vector<Resolution> resolutions;

    void Start() override;
    void StateChanged(int currentID) override;
    void SetResolution(int resolutionIndex);
    // One entry forward or back in the dropdown, wrapping at both ends.
    void SetRes(bool next);

protected:
    // What the display offers, lowest first.
    virtual std::vector<Resolution> supportedResolutions() const { return Screen::resolutions(); }

private:
    Dropdown* dropdown();
};
