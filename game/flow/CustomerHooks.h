#pragma once

// A component of a story system that sits on a customer's object (its reaction object, its jump
// scare) and answers the customer's moments. The customer finds every one on its object.
class CustomerHooks {
public:
    // The customer's Start: a reaction object registers with the reaction controller.
    virtual void OnCustomerStart() {}
    // The scare dialog of the day has ended: a jump scare wakes up.
    virtual void OnScareDialogDone() {}

protected:
    ~CustomerHooks() = default;
};
