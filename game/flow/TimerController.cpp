#include "game/flow/TimerController.h"

#include "engine/data/Reflect.h"

NG_TYPE(TimerController, Behaviour) {
    t.Field("currentTimerInSeconds", &TimerController::currentTimerInSeconds);
    t.Method("UpdateOrdersText", &TimerController::UpdateOrdersText);
}

void TimerController::Awake() { instance = this; }

void TimerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TimerController::UpdateOrdersText() {}
