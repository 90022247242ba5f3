#pragma once

// Adds the game's keys to the --dump-state snapshot (docs/automation.md lists them). Part of the
// game's start-up list (game/GameTypes.cpp); calling it again replaces the same providers.
void RegisterGameStateKeys();
