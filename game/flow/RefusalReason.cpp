/*
 * Finds the reason in two stages: first the open order line of the same dish whose additions
 * differ least from the item's, then the first check that fails, in the order dish, smell, meat,
 * additions. Only that closest line decides the verdict on additions.
 */
#include "game/flow/RefusalReason.h"

#include <algorithm>

namespace {
constexpr int kPancakes = 37, kEggsAndSausages = 38;
constexpr int kMeatNone = 0, kMeatRaw = 1, kMeatBurned = 3;

// How many additions `wanted` holds beyond those in `got`, counted with their multiplicity.
int Shortfall(const std::vector<int>& got, const std::vector<int>& wanted) {
    // Matches are struck from a copy, so each duplicate needs its own partner: got {5} against
    // wanted {5, 5} leaves 1 missing.
    std::vector<int> left = got;
    int missing = 0;
    for (int a : wanted) {
        auto it = std::find(left.begin(), left.end(), a);
        if (it == left.end()) ++missing;
        else left.erase(it);
    }
    return missing;
}
}  // namespace

std::string RefusalReason(const std::vector<OrdedItemNew>& order, const DeliveredItem& item) {
    // The open line of the same dish that the item comes closest to.
    bool sameDish = false;
    int bestMissing = 0, bestExtra = 0;
    const bool additionsIgnored = item.id == kPancakes || item.id == kEggsAndSausages;
    for (const OrdedItemNew& line : order) {
        if (line.orderDone || line.objectID != item.id) continue;
        const int missing = additionsIgnored ? 0 : Shortfall(item.additions, line.additions);
        // Swapping the arguments counts the surplus: an item with {3, 4} for a line wanting {3}
        // has 0 missing and 1 extra.
        const int extra = additionsIgnored ? 0 : Shortfall(line.additions, item.additions);
        // The comparison is strict, so the earlier of two equally close lines is kept.
        if (!sameDish || missing + extra < bestMissing + bestExtra) {
            sameDish = true;
            bestMissing = missing;
            bestExtra = extra;
        }
    }
    if (!sameDish) return "RefusedWrongDish";
    if (item.stinky) return "RefusedStinky";
    if (item.meat == kMeatRaw) return "RefusedRaw";
    if (item.meat == kMeatBurned) return "RefusedBurned";
    // A meat value of -1 passes all three meat tests, leaving only the additions to decide.
    if (item.meat == kMeatNone || bestMissing > 0) return "RefusedMissing";
    if (bestExtra > 0) return "RefusedExtra";
    return "";
}
