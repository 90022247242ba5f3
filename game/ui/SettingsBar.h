/*
 * Declares the base for settings rows, where clicks move one shared index and the virtual
 * StateChanged lets a subclass act on it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

class TextGraphic;

// A settings row that steps through named values, skipping the blocked ones.
class SettingsBar : public Behaviour {
public:
    int currentSettingsGroupID = 0;
    std::vector<std::string> settingsValuesGroup;
    // Indices into settingsValuesGroup that stepping passes over; their order and duplicates do
    // not matter.
    std::vector<int> blockedIds;

    void Start() override;
    virtual void LateStart();
    virtual void StateChanged(int currentID);

    void SetValueText(const std::string& textValue);
    void ClickNext();
    void ClickPrevious();
    int getFirstNonClocked() const;
    int getLastNonBlocked() const;

    Ref<TextGraphic> valueText;

protected:
    bool IsBlocked(int index) const;
    void ShowName(int index);
};
