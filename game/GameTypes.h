#pragma once

// Registers every game type with the reflection registry. Called once at start-up, before any
// content loads; calling it again does nothing.
void RegisterGameTypes();
