/*
 * Registers both fields of addOnTextInfo under their names for reflection.
 */
#include "game/flow/addOnTextInfo.h"

#include "engine/data/Reflect.h"

NG_RECORD(addOnTextInfo) {
    t.Field("circleColor", &addOnTextInfo::circleColor);
    t.Field("text", &addOnTextInfo::text);
}
