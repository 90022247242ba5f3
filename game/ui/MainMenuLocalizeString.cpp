/*
 * Hands each localized text on to FixFont, padded, with its flag set.
 */
#include "game/ui/MainMenuLocalizeString.h"

#include "engine/data/Reflect.h"

NG_TYPE(MainMenuLocalizeString, LocalizeString) {}

void MainMenuLocalizeString::OnTextLocalized(const std::string& textValue) { FixFont(" " + textValue + " ", true); }
