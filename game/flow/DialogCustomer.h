#pragma once

// The customer at the counter as the dialogs see it: whose colour its lines take and its paying
// animation. The customer queue points `current` at the customer that exists now and clears it
// before that customer is destroyed.
class DialogCustomer {
public:
    static inline DialogCustomer* current = nullptr;

    // Index of the customer's speaker colour among the dialog controller's characters.
    virtual int GetCustomerID() const = 0;
    virtual void PlayInteractAnim() = 0;

protected:
    ~DialogCustomer() = default;
};
