/*
 * Describes the test component types to the reflection system, so that content files can name
 * them, fill their fields and bind events to their methods. The strings are the keys used in the
 * tests' JSON, so renaming one breaks that text. RegisterContentTypes runs the registrations and
 * has to come before content using these types is loaded.
 */
#include "tests/engine/data/ContentTypes.h"

#include "engine/data/Reflect.h"

NG_ENUM(Doneness, {{"Raw", 1}, {"Done", 2}, {"Burned", 3}});

NG_RECORD(Topping) {
    t.Field("id", &Topping::id);
    t.Field("amount", &Topping::amount);
    t.Field("name", &Topping::name);
    t.Field("spot", &Topping::spot);
}

// Only lit can be set from a file. The other members record what the methods were called with, and
// the tests read them directly.
NG_TYPE(Lamp, Behaviour) {
    t.Field("lit", &Lamp::lit);
    t.Method("TurnOn", &Lamp::TurnOn);
    t.Method("SetLevel", &Lamp::SetLevel);
    t.Method("SetLit", &Lamp::SetLit);
    t.Method("SetCount", &Lamp::SetCount);
    t.Method("Say", &Lamp::Say);
    t.Method("Hold", &Lamp::Hold);
}

NG_TYPE(Griddle, Behaviour) {
    t.Field("count", &Griddle::count);
    t.Field("heat", &Griddle::heat);
    t.Field("lit", &Griddle::lit);
    t.Field("label", &Griddle::label);
    t.Field("size", &Griddle::size);
    t.Field("offset", &Griddle::offset);
    t.Field("uv", &Griddle::uv);
    t.Field("tilt", &Griddle::tilt);
    t.Field("tint", &Griddle::tint);
    t.Field("glow", &Griddle::glow);
    t.Field("state", &Griddle::state);
    t.Field("byNumber", &Griddle::byNumber);
    t.Field("toppings", &Griddle::toppings);
    t.Field("slots", &Griddle::slots);
    t.Field("tags", &Griddle::tags);
    t.Field("door", &Griddle::door);
    t.Field("lamp", &Griddle::lamp);
    t.Field("spot", &Griddle::spot);
    t.Field("lampByType", &Griddle::lampByType);
    t.Field("prefab", &Griddle::prefab);
    t.Field("onOpen", &Griddle::onOpen);
    t.Field("onHeat", &Griddle::onHeat);
}

NG_TYPE(Tally, Behaviour) {}

void RegisterContentTypes() {
    NgRegister_Doneness();
    NgRegister_Topping();
    NgRegister_Lamp();
    NgRegister_Griddle();
    NgRegister_Tally();
}
