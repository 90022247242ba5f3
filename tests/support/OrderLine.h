#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/flow/OrdedItemNew.h"

// A line of an order as the game draws it: dish `id` with its `additions` (duplicates count), not
// served yet.
inline OrdedItemNew OrderLine(int id, std::vector<int32_t> additions = {}) { return {id, false, std::move(additions)}; }
