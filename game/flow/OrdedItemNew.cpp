/*
 * Registers ordered items and whole orders under their field names for the reflection layer.
 */
#include "game/flow/OrdedItemNew.h"

#include "engine/data/Reflect.h"

// catalogEntry is not registered, so an item filled through these fields keeps its default of -1.
NG_RECORD(OrdedItemNew) {
    t.Field("objectID", &OrdedItemNew::objectID);
    t.Field("orderDone", &OrdedItemNew::orderDone);
    t.Field("additions", &OrdedItemNew::additions);
}

NG_RECORD(OrderMenu) { t.Field("orderItems", &OrderMenu::orderItems); }
