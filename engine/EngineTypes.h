#pragma once

// Registers every engine type with the reflection registry. Called once at start-up, before any
// content loads; calling it again does nothing.
void RegisterEngineTypes();
