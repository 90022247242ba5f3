#pragma once
#include <cstdint>
#include <vector>

// One item a customer ordered.
struct OrdedItemNew {
    int32_t objectID = 0;
    bool orderDone = false;
    // Required additions as item identifiers; duplicates count.
    std::vector<int32_t> additions;
    // Index in the game manager's catalog of the entry this item was drawn from; -1 for an item
    // written into a story day, which is timed by the first entry of its kind.
    int32_t catalogEntry = -1;
};

// One customer's order for one story day.
struct OrderMenu {
    std::vector<OrdedItemNew> orderItems;
};
