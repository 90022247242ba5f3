#pragma once
#include <limits>

#include "engine/scene/Event.h"

// What the customers and the game flow need from the dialogs, which the story builds above them.
// The dialog controller points `current` at itself while it exists; without one no dialog starts.
class Dialogs {
public:
    // Dialog id, text index, last text, stop next customer.
    using DialogDoneEvent = Event<int, int, bool, bool>;

    static inline Dialogs* current = nullptr;
    // While set, clicks do not advance dialogs (a customer is paying).
    static inline bool blockSkipDialog = false;

    // Telephone calls have ids 0 or less; the telephone announces them, everything else the guests.
    static bool IsCall(int dialogId) { return dialogId <= 0; }
    // Stands for "no dialog" where an id is expected: -1 and every other id of 0 or less is a call's.
    static constexpr int kNoDialog = std::numeric_limits<int>::min();

    // Every text start and dialog end.
    DialogDoneEvent dialogDoneEvent;

    // `onlyLastText` starts at the last text; `setSkipFirstTimeTrue` swallows the next click, for
    // dialogs started by the click that pressed something.
    virtual void StartDialog(int index, bool onlyLastText, bool setSkipFirstTimeTrue) = 0;

protected:
    ~Dialogs() = default;
};
