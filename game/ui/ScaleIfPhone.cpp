#include "game/ui/ScaleIfPhone.h"

#include "engine/core/Application.h"
#include "engine/data/Reflect.h"
#include "engine/scene/Transform.h"

NG_TYPE(ScaleIfPhone, Behaviour) { t.Field("scaleMulty", &ScaleIfPhone::scaleMulty); }

// A desktop keeps the scale the scene gives.
void ScaleIfPhone::Apply() {
    if (Application::isMobilePlatform()) transform().SetLocalScale(Vector3(scaleMulty, scaleMulty, scaleMulty));
}
