/*
 * Registers a dialog's authored fields. The shown flag is left out: it is run-time state that
 * starts as false.
 */
#include "game/story/DialogObject.h"

#include "engine/data/Reflect.h"

NG_RECORD(DialogObject) {
    t.Field("dialogName", &DialogObject::dialogName);
    t.Field("dialogID", &DialogObject::dialogID);
    t.Field("playOnRandom", &DialogObject::playOnRandom);
    t.Field("phoneCall", &DialogObject::phoneCall);
    t.Field("stopNextCustomer", &DialogObject::stopNextCustomer);
    t.Field("dialogsChildTexts", &DialogObject::dialogsChildTexts);
}
