#pragma once
#include <vector>

#include "game/core/Interactable.h"

// The diner's wall telephone. The scene rings it in answer to "PhoneCallStart" and makes it
// pressable while it rings; picking it up plays the call as a dialog, and the call's end sends
// the day's first customer.
class Phone : public Interactable {
public:
    // The dialog played when the phone is picked up.
    int dialogID = 0;
    // Per story day, the dialog id of that day's call; days past the end have no call.
    std::vector<int> startPhoneNumbers;

    void SecondStart() override;
    void PressVirtual() override;
    void OnDestroy() override;

    void DialogEventDone(int doneDialogIndex, int doneChildDialogIndex, bool lastText, bool skipNextCustomer);

    // Actions for binding to reactions.
    // Rings with the current day's call, if the day has one.
    void StartCall();
    // Rings with whatever dialogID holds.
    void PhoneCall();
    void SetDialogID(int index) { dialogID = index; }
    // After a day's first call, sends the day's current customer 4 to 7 s later.
    void CheckNextCustomer();

private:
    int dialogListener_ = 0;
};
