#pragma once
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class CanvasGroup;
class LocalizeString;

// A short localized line on the HUD that fades in, holds and fades out, so that the player
// learns at once why something happened. A new line replaces the one showing.
class FeedbackPopup : public Behaviour {
public:
    // The shown line; a LocalizeString on its object writes the entry's text in the current
    // language's font. The popup's own object stays active so that its fade keeps running.
    Ref<LocalizeString> line;
    // The canvas group over the line and its backing, faded in and out; its object is switched on
    // while the line shows.
    Ref<CanvasGroup> group;
    float holdSeconds = 1.8f;

    void Show(const std::string& entry);
    // The entry shown now, or empty.
    const std::string& shownEntry() const { return shown_; }

private:
    Task FadeInAndOut();
    void SetShown(bool b);
    TaskHandle fading_;
    std::string shown_;
};
