#pragma once
#include "game/ui/LocalizeString.h"

// A whiteboard line: written in the current language's marker font.
class WhiteBoardLocalizeString : public LocalizeString {
public:
    void OnTextLocalized(const std::string& textValue) override;
};
