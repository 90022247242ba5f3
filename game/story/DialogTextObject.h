#pragma once
#include <string>

// One text of a dialog.
struct DialogTextObject {
    // Replayed when the dialog is started again after it has been shown once.
    bool mainText = false;
    // Entry name in "LocTable", written as the source-language text.
    std::string dialogText;
    // Index into the speakers; negative means the customer at the counter.
    int characterID = 0;
    // The customer pays when this text starts.
    bool payAnim = false;
};
