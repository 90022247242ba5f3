#pragma once
#include <cstdint>

// The running mode of the game, and the mode filter of components that act only in one mode.
// As a running mode, `All` behaves like `Story`.
enum class GameModes : int32_t { All = 0, Story = 1, Endless = 2, Relaxing = 3 };
