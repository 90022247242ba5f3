#pragma once
#include <string>
#include <vector>

#include "game/flow/OrdedItemNew.h"

// What a customer checks a delivered item by.
struct DeliveredItem {
    int id = 0;
    std::vector<int> additions;
    // The cook state of a burger's or hot dog's meat (Bun::MeatType as a number); -1 without a bun.
    int meat = -1;
    bool stinky = false;
};

// Why the customer turns the item down, as the entry name of a short line the player reads:
// the dish is not on the open order, it is stinky, raw, burned, lacks an addition (or its meat),
// or carries one too many. Empty when the item matches an open line.
std::string RefusalReason(const std::vector<OrdedItemNew>& order, const DeliveredItem& item);
