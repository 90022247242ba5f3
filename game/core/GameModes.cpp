/*
 * Registers the GameModes names with the same numbers as the enum.
 */
#include "game/core/GameModes.h"

#include "engine/data/Reflect.h"

NG_ENUM(GameModes, {{"All", 0}, {"Story", 1}, {"Endless", 2}, {"Relaxing", 3}});
