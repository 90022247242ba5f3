/*
 * Lists the fields of a catalog entry and its additions for reflection, each under its member's
 * own name, so data keyed by these strings depends on their spelling.
 */
#include "game/flow/AvailableOrders.h"

#include "engine/data/Reflect.h"

NG_RECORD(Addon) {
    t.Field("addonID", &Addon::addonID);
    t.Field("odds", &Addon::odds);
    t.Field("count", &Addon::count);
}

NG_RECORD(AvailableOrders) {
    t.Field("nameOrder", &AvailableOrders::nameOrder);
    t.Field("mainOrderID", &AvailableOrders::mainOrderID);
    t.Field("availableAddons", &AvailableOrders::availableAddons);
    t.Field("prepareTime", &AvailableOrders::prepareTime);
    t.Field("countAdditionInPrepareTime", &AvailableOrders::countAdditionInPrepareTime);
}
