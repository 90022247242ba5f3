#pragma once
#include <string>
#include <vector>

#include "game/story/DialogTextObject.h"

// A numbered sequence of texts.
class DialogObject {
public:
    // Starts with the id in decimal and a space, from which GetIDsFromName reads the id.
    std::string dialogName;
    int dialogID = 0;
    // Shows one random text and ends with the next click.
    bool playOnRandom = false;
    // Sends "PhoneEnd" when it ends.
    bool phoneCall = false;
    // Passed on with the end of the dialog: the customer that leaves after it calls nobody in.
    bool stopNextCustomer = false;
    std::vector<DialogTextObject> dialogsChildTexts;

    void SetDialogShown(bool b) { dialogShown = b; }
    bool GetDialogShown() const { return dialogShown; }

private:
    // Played to its end once; replays then show only the main texts.
    bool dialogShown = false;
};
