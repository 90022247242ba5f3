#pragma once
#include <vector>

#include "game/core/Interactable.h"
#include "game/flow/Dialogs.h"

// The diner's wall telephone. The scene rings it in answer to "PhoneCallStart" and makes it
// pressable while it rings; picking it up plays the call as a dialog, and the call's end sends
// the day's first customer.
class Phone : public Interactable {
public:
    // The dialog played when the phone is picked up.
    int dialogID = 0;
    // Per story day, the dialog id of that day's call; days past the end have no call. Calls have
    // ids 0 or less, so an entry above 0 marks a day inside the list that has none.
    std::vector<int> startPhoneNumbers;

    void SecondStart() override;
    void PressVirtual() override;
    void OnDestroy() override;

    void DialogEventDone(int doneDialogIndex, int doneChildDialogIndex, bool lastText, bool skipNextCustomer);

    // Actions for binding to reactions.
    // Rings with the current day's call, if the day has one. A day whose entry marks no call stays
    // silent and gets its first customer 4 to 7 s later, as the end of a call would send it.
    void StartCall();
    // Rings with whatever dialogID holds.
    void PhoneCall();
    void SetDialogID(int index) { dialogID = index; }
    // After a day's first call, sends the day's current customer 4 to 7 s later.
    void CheckNextCustomer();

    static bool IsCall(int entry) { return Dialogs::IsCall(entry); }

private:
    static void SendDaysCustomer();
    int dialogListener_ = 0;
};
