#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An optional addition of a catalog entry.
struct Addon {
    // Item identifier of the addition (the grabObjectID space).
    int32_t addonID = 0;
    // Percent chance that a random order of the entry carries it; clamped to [0, 100] when drawn.
    float odds = 50;
    // With the entry's countAdditionInPrepareTime, its presence adds time to the order.
    bool count = false;
};

// One entry of the orders catalog that Endless and Relaxing customers draw from.
struct AvailableOrders {
    std::string nameOrder;
    int32_t mainOrderID = 0;
    std::vector<Addon> availableAddons;
    float prepareTime = 0;
    bool countAdditionInPrepareTime = false;
};
