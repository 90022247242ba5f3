/*
 * Registers a speaker's label and text colour as named record fields.
 */
#include "game/story/CharacterInfo.h"

#include "engine/data/Reflect.h"

NG_RECORD(CharacterInfo) {
    t.Field("characterName", &CharacterInfo::characterName);
    t.Field("characterTextColor", &CharacterInfo::characterTextColor);
}
