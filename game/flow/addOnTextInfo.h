#pragma once
#include <string>

#include "engine/core/Color.h"

// How the whiteboard shows one kind of item.
struct addOnTextInfo {
    // Bullet colour before the item's name when it is an addition.
    Color circleColor = Color::white;
    // Localization entry of the item's name.
    std::string text;
};
