#pragma once
#include <vector>

#include "game/flow/OrdedItemNew.h"

class GrabObject;

// How the kitchen makes one ordered item: the base set on the assembly station, the meat and
// the solid ingredients dropped on it in an order the station accepts, and the sauces squeezed
// on afterwards. An item the kitchen cannot assemble is served as it comes, if at all.
struct BotRecipe {
    // Item identifiers as the kitchen uses them.
    enum Id {
        BurgerBun = 0, HotdogBun = 1, Sausage = 2, MadeHotdog = 3, Cup = 4, Lid = 5, Capsule = 6, Coffee = 7,
        Mustard = 9, Ketchup = 10, Patty = 12, Cheddar = 13, Lettuce = 14, Bowl = 20, Topping23 = 23,
        Topping25 = 25, FriedEgg = 26, Plate = 27, FriesBox = 28, RawFries = 29, RawOnionRings = 30,
        RawNuggets = 31, Fries = 32, OnionRings = 33, Nuggets = 34, Pancake = 35, PancakeMix = 36, Pancakes = 37,
        EggsAndSausages = 38,
    };

    int dish = -1;
    // The base to set down, or -1 when the item is served as it is found.
    int base = -1;
    // The meat a bun needs first (patty or sausage), or -1.
    int meat = -1;
    // Solid ingredients in the order to drop them; a plate lists its sausages and eggs here.
    std::vector<int> solids;
    std::vector<int> sauces;
    // The raw portion the fryer turns into the item, or -1.
    int fried = -1;
    // False when no way of making the item is known (the bot then leaves it).
    bool makeable = true;

    static BotRecipe For(const OrdedItemNew& item);

    // Whether the customer would accept `dish` for `item`: the rules a customer checks.
    static bool Satisfies(GrabObject& dish, const OrdedItemNew& item);
    // Whether `base` can still become `item`: the right base, nothing on it that the item does
    // not want, and its meat (if any) cooked.
    static bool LeadsTo(GrabObject& base, const OrdedItemNew& item);
    // What still has to go onto `base` for `item`, solids first in their order, then sauces.
    static std::vector<int> Missing(GrabObject& base, const OrdedItemNew& item);
    // Whether `base` still needs its meat.
    static bool NeedsMeat(GrabObject& base);
};
