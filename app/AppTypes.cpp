// Every component type of the executable itself. A new type is described next to its class
// (NG_TYPE, engine/data/Reflect.h) and gets its line here.
#include "app/AppTypes.h"

#include "engine/data/TypeList.h"

void RegisterAppTypes() {
    NG_REGISTER(DemoTicker);
}
