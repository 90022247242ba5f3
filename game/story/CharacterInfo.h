#pragma once
#include <string>

#include "engine/core/Color.h"

// One speaker of the dialogs.
struct CharacterInfo {
    // Designer label only.
    std::string characterName;
    Color characterTextColor = Color::white;
};
