#pragma once
#include "game/ui/LocalizeString.h"

// The main menu's texts: padded with a blank on each side.
class MainMenuLocalizeString : public LocalizeString {
public:
    void OnTextLocalized(const std::string& textValue) override;
};
