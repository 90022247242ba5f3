/*
 * Links the day's phone call with the dialog system and the arrival of guests. StartCall picks the
 * day's dialog and announces the ringing, a press plays that dialog, and the listener added in
 * SecondStart turns its progress into reaction ids. CheckNextCustomer then decides whether the
 * finished call should bring a guest. The dialog controller must exist when SecondStart runs,
 * since the listener is added only there.
 */
#include "game/story/Phone.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Reflect.h"
#include "game/core/PlayerController.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"

NG_TYPE(Phone, Interactable) {
    t.Field("dialogID", &Phone::dialogID);
    t.Field("startPhoneNumbers", &Phone::startPhoneNumbers);
    t.Method("StartCall", &Phone::StartCall);
    t.Method("PhoneCall", &Phone::PhoneCall);
    t.Method("SetDialogID", &Phone::SetDialogID);
    t.Method("CheckNextCustomer", &Phone::CheckNextCustomer);
}

namespace {
void Send(const std::string& reactionId) {
    if (ReactionController::instance) ReactionController::instance->InvokeReaction(reactionId);
}
}  // namespace

void Phone::SecondStart() {
    DialogController* dialogs = DialogController::instance;
    if (!dialogs) {
        Debug::LogError("Phone " + gameObject().name + ": no dialog controller; its calls are not announced");
        return;
    }
    // The listener holds a reference instead of a bare pointer, so an event that arrives after the
    // phone is gone finds nothing and does nothing.
    Ref<Phone> self = this;
    dialogListener_ = dialogs->dialogDoneEvent.AddListener([self](int d, int c, bool last, bool skip) {
        if (Phone* p = self.get()) p->DialogEventDone(d, c, last, skip);
    });
}

void Phone::OnDestroy() {
    // An id of 0 means that no listener was added.
    if (dialogListener_ && DialogController::instance) DialogController::instance->dialogDoneEvent.RemoveListener(dialogListener_);
    dialogListener_ = 0;
}

void Phone::PressVirtual() {
    if (DialogController::instance) DialogController::instance->StartDialog(dialogID, false, true);
    if (PlayerController::instance) PlayerController::instance->FocusViewOn(&transform());
    Send("PhoneAnswer");
}

void Phone::StartCall() {
    const int day = GameManager::instance ? GameManager::instance->currentDay : 0;
    // A day outside the list ends here without a guest, unlike a listed day without a call. With
    // the list {0, -1, 3}, days 0 and 1 ring, day 2 only sends its customer, and day 3 does
    // nothing.
    if (day < 0 || day >= int(startPhoneNumbers.size())) return;
    const int entry = startPhoneNumbers[size_t(day)];
    if (!IsCall(entry)) {
        // Nobody calls, so nobody would send the night's first guest either.
        SendDaysCustomer();
        return;
    }
    // Set before the ringing is announced, so that picking up plays this day's call.
    dialogID = entry;
    Send("PhoneCallReceived");
}

// Leaves dialogID alone; to ring with another call, use SetDialogID first.
void Phone::PhoneCall() { Send("PhoneCallReceived"); }

void Phone::DialogEventDone(int doneDialogIndex, int doneChildDialogIndex, bool lastText, bool) {
    // Customers announce their own dialogs; the phone only those of calls, whose ids are 0 or less.
    if (doneDialogIndex > 0) return;
    // For dialog -2 a text with child index 1 sends "dialog-2step1", and the last text sends just
    // "dialog-2". Reaction entries must spell the minus sign too.
    const std::string dialog = "dialog" + std::to_string(doneDialogIndex);
    Send(lastText ? dialog : dialog + "step" + std::to_string(doneChildDialogIndex));
}

void Phone::CheckNextCustomer() {
    const int last = DialogController::instance ? DialogController::instance->GetLastDialogID() : Dialogs::kNoDialog;
    // The last dialog must be a call found in the list, though it may belong to another day than
    // the current one. Calls set only through SetDialogID therefore bring no customer.
    if (last == Dialogs::kNoDialog || !IsCall(last) || std::find(startPhoneNumbers.begin(), startPhoneNumbers.end(), last) == startPhoneNumbers.end()) return;
    SendDaysCustomer();
}

void Phone::SendDaysCustomer() {
    if (CustomersController::instance) CustomersController::instance->ForceSpawnNextCustomer(Random::Range(4.0f, 7.0f));
}
