/*
 * Turns an ordered item into a build plan and measures a finished dish or a half-built base
 * against it. For sorts the item's additions into solids and sauces and clears makeable when they
 * break a limit or are left over. LeadsTo and Missing rebuild that plan on each call, so no state
 * is kept between them. Satisfies skips the plan and compares the dish with the order directly.
 */
#include "game/bot/BotRecipe.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "game/core/GrabObject.h"
#include "game/kitchen/Bun.h"

namespace {
int Count(const std::vector<int>& v, int id) { return int(std::count(v.begin(), v.end(), id)); }

// The meat is left out of this list: it is judged through the bun's meatType instead.
std::vector<int> Wanted(const BotRecipe& r) {
    std::vector<int> all = r.solids;
    all.insert(all.end(), r.sauces.begin(), r.sauces.end());
    return all;
}
}  // namespace

BotRecipe BotRecipe::For(const OrdedItemNew& item) {
    BotRecipe r;
    r.dish = item.objectID;
    const std::vector<int> adds(item.additions.begin(), item.additions.end());
    auto takeSauces = [&] {
        for (int s : {Mustard, Ketchup}) {
            int n = Count(adds, s);
            if (n > 1) r.makeable = false;
            if (n == 1) r.sauces.push_back(s);
        }
    };
    switch (item.objectID) {
    case BurgerBun:
    case HotdogBun: {
        bool burger = item.objectID == BurgerBun;
        r.base = item.objectID;
        r.meat = burger ? Patty : Sausage;
        // A burger takes each topping once in any order; a hot dog only lettuce.
        const std::vector<int> toppings = burger ? std::vector<int>{Lettuce, Cheddar, Topping25, Topping23}
                                                 : std::vector<int>{Lettuce};
        for (int t : toppings) {
            int n = Count(adds, t);
            if (n > 1) r.makeable = false;
            if (n == 1) r.solids.push_back(t);
        }
        takeSauces();
        break;
    }
    case Bowl: {
        r.base = Bowl;
        // Lettuce goes in first; the two toppings only after it.
        for (int t : {Lettuce, Topping25, Topping23}) {
            int n = Count(adds, t);
            if (n > 1) r.makeable = false;
            if (n == 1) r.solids.push_back(t);
        }
        // Lettuce is looked for first, so it is in front whenever it was ordered. Toppings without
        // it are refused, while a bowl with no additions passes.
        if (!r.solids.empty() && r.solids.front() != Lettuce) r.makeable = false;
        break;
    }
    // The solids follow from the dish, not from its additions, so this returns before the count
    // check at the end.
    case EggsAndSausages:
        r.base = Plate;
        r.solids = {Sausage, Sausage, FriedEgg, FriedEgg};
        return r;
    case Pancakes:
        r.base = Plate;
        r.solids = {Pancake, Pancake, Pancake};
        return r;
    // Raw and cooked ids run in the same order, so the offset carries over: OnionRings gives 33 -
    // 32 = 1, and 29 + 1 = 30 is RawOnionRings.
    case Fries:
    case OnionRings:
    case Nuggets:
        // Scooped from the fryer into a container, and served so.
        r.fried = RawFries + (item.objectID - Fries);
        if (!adds.empty()) r.makeable = false;
        return r;
    case Plate:
        r.base = Plate;
        for (int t : {Sausage, FriedEgg}) {
            int n = Count(adds, t);
            if (n > 2) r.makeable = false;
            for (int i = 0; i < n; ++i) r.solids.push_back(t);
        }
        break;
    default:
        // Served as found; nothing can be added to it.
        if (!adds.empty()) r.makeable = false;
        return r;
    }
    // Catches additions that no case picked up: a hot dog with lettuce and cheddar wants one thing
    // against two ordered.
    if (int(Wanted(r).size()) != int(adds.size())) r.makeable = false;
    return r;
}

bool BotRecipe::Satisfies(GrabObject& dish, const OrdedItemNew& item) {
    if (dish.grabObjectID != item.objectID || dish.isStinky()) return false;
    if (Bun* bun = dish.GetComponent<Bun>(); bun && bun->meatType != Bun::MeatType::Done) return false;
    if (item.objectID == Pancakes || item.objectID == EggsAndSausages) return true;
    std::vector<int> a(dish.additions.begin(), dish.additions.end());
    std::vector<int> b(item.additions.begin(), item.additions.end());
    // Sorting the copies makes the order irrelevant but still counts duplicates: one egg does not
    // match two.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool BotRecipe::LeadsTo(GrabObject& base, const OrdedItemNew& item) {
    BotRecipe r = For(item);
    if (!r.makeable || r.base < 0 || base.isStinky()) return false;
    if (base.grabObjectID != r.base && !(item.objectID == EggsAndSausages && base.grabObjectID == EggsAndSausages))
        return false;
    // A bun without meat passes, as it can still get some.
    if (Bun* bun = base.GetComponent<Bun>())
        if (bun->meatType == Bun::MeatType::Raw || bun->meatType == Bun::MeatType::Burned) return false;
    std::vector<int> want = Wanted(r);
    for (int id : base.additions) {
        auto it = std::find(want.begin(), want.end(), id);
        if (it == want.end()) return false;
        // Each addition uses up one match, so a third sausage on a plate that wants two is
        // refused.
        want.erase(it);
    }
    return true;
}

// Extras on the base are ignored and makeable is not looked at, so LeadsTo has to vouch for the
// base first. For EggsAndSausages, a plate with one sausage gives sausage, egg, egg.
std::vector<int> BotRecipe::Missing(GrabObject& base, const OrdedItemNew& item) {
    BotRecipe r = For(item);
    std::vector<int> have(base.additions.begin(), base.additions.end());
    std::vector<int> out;
    for (const std::vector<int>* list : {&r.solids, &r.sauces})
        for (int id : *list) {
            auto it = std::find(have.begin(), have.end(), id);
            if (it != have.end()) have.erase(it);
            else out.push_back(id);
        }
    return out;
}

bool BotRecipe::NeedsMeat(GrabObject& base) {
    Bun* bun = base.GetComponent<Bun>();
    return bun && (base.grabObjectID == BurgerBun || base.grabObjectID == HotdogBun) && bun->meatType == Bun::MeatType::None;
}
