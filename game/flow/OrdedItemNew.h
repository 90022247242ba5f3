#pragma once
#include <cstdint>
#include <vector>

// One item a customer ordered.
struct OrdedItemNew {
    int32_t objectID = 0;
    bool orderDone = false;
    // Required additions as item identifiers; duplicates count.
    std::vector<int32_t> additions;
};

// One customer's order for one story day.
struct OrderMenu {
    std::vector<OrdedItemNew> orderItems;
};
