/*
 * Registers what an author sets for one text: replay, entry name, speaker and payment.
 */
#include "game/story/DialogTextObject.h"

#include "engine/data/Reflect.h"

NG_RECORD(DialogTextObject) {
    t.Field("mainText", &DialogTextObject::mainText);
    t.Field("dialogText", &DialogTextObject::dialogText);
    t.Field("characterID", &DialogTextObject::characterID);
    t.Field("payAnim", &DialogTextObject::payAnim);
}
