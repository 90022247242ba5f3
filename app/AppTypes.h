#pragma once

// Registers the executable's own types. Called once at start-up, after the engine's and the
// game's lists; calling it again does nothing.
void RegisterAppTypes();
