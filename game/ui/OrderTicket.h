#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/prefs/PolledPref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class CanvasGroup;
class SceneObject;
class TextGraphic;
class UIImage;
class WhiteBoard;
struct OrdedItemNew;

// The current order on the HUD, read off the kitchen whiteboard: one line per item with its
// additions under it, a served line dimmed and struck through. A new order lights the ticket up.
// Shown only while an order is open and the player has not switched it off in the settings.
class OrderTicket : public Behaviour {
public:
    // Preference of the settings toggle, stored inverted like the other view settings (0 shown).
    static constexpr const char* kPrefKey = "orderTicketPref";

    Ref<SceneObject> panel;
    // One text per line slot of the board, in order.
    std::vector<Ref<TextGraphic>> lines;
    // The strike through each line, same order.
    std::vector<Ref<SceneObject>> strikes;
    // Flashes when a new order comes in.
    Ref<UIImage> glow;
    Color lineColor{0.1f, 0.08f, 0.07f, 1};
    Color doneColor{0.45f, 0.42f, 0.4f, 1};
    float glowSeconds = 1.2f;

    void Update() override;
    bool isGlowing() const { return glowLeft_ > 0; }
    static bool shownByPreference();
    // The ticket's text of one order line: the item's name, then its additions, bullets in their
    // board colours. Arabic is shaped and runs from the right.
    static std::string LineText(const WhiteBoard& board, const OrdedItemNew& item, bool arabic);

private:
    void Rebuild();
    // What the ticket shows: the items and their additions, and with `withState` the served
    // lines and the language too. Empty when nothing is to be shown.
    std::string Signature(bool withState);
    // Looked at every frame.
    PolledPrefInt hiddenPref_{kPrefKey, 0};
    PolledPrefInt languagePref_{"languagePref", 0};
    std::string shown_, shownOrder_;
    float glowLeft_ = 0;
};
