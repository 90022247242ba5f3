#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Customer;

// Sits beside a customer's animator, on the model, and hands the animator's IK pass to the
// customer, whose component lives on the object above.
class AnimIKHelper : public Behaviour {
public:
    Ref<Customer> customerObj;

    void OnAnimatorIK(int layerIndex) override;
};
