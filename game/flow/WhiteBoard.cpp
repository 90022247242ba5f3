/*
 * Writes an order into a list of text slots and keeps a copy so that it can be written again.
 * UpdateWhiteBoard clears the slots, maps each item through GetItemByString to its text entry, has
 * the slot's binding write the name and appends the bullets built by AdditionsText.
 * RefreshWhiteBoard replays the stored copy, while SetOrderDone switches on the mark of a single
 * line. Slots, marks and order items are matched purely by index.
 */
#include "game/flow/WhiteBoard.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/TextGraphic.h"

NG_TYPE(WhiteBoard, Behaviour) {
    t.Field("whiteBoardText", &WhiteBoard::whiteBoardText);
    t.Field("xObjects", &WhiteBoard::xObjects);
    t.Field("allAddOnTexts", &WhiteBoard::allAddOnTexts);
    t.Method("SetOrderDone", &WhiteBoard::SetOrderDone);
    t.Method("ClearWhiteBoard", &WhiteBoard::ClearWhiteBoard);
    t.Method("ClearOldOrder", &WhiteBoard::ClearOldOrder);
    t.Method("RefreshWhiteBoard", &WhiteBoard::RefreshWhiteBoard);
}

namespace {
constexpr Color kLineColor{0, 0, 0, 220.0f / 255.0f};

// The language choice as stored, which the board follows even while a selection runs.
bool Arabic() { return PlayerPrefs::GetInt("languagePref", 0) == 14; }

// A line starts where its language reads from: the right in Arabic. A centred line stays centred.
TextAnchor ReadingStart(TextAnchor a, bool rightToLeft) {
    // Anchors run three to a row as left, centre, right. Value 5 is row 1, column 2; it becomes 3
    // for left-to-right reading and stays 5 for right-to-left.
    const int row = int(a) / 3, column = int(a) % 3;
    if (column == 1) return a;
    return TextAnchor(row * 3 + (rightToLeft ? 2 : 0));
}

// Points a line's binding at an entry; the line's localized-string component writes the text.
bool Rebind(TextMeshWorld* slot, const std::string& entry) {
    LocalizeStringEvent* binding = slot->GetComponent<LocalizeStringEvent>();
    // False tells the caller that no binding wrote the slot and that it has to set the text
    // itself.
    if (!binding) return false;
    binding->SetReference("LocTable", entry);
    binding->RefreshString();
    return true;
}
}  // namespace

void WhiteBoard::Awake() { instance = this; }

void WhiteBoard::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The results are positions in allAddOnTexts, so that list must keep this order: entry 11 has to
// describe item 37. Callers check the result against the list's size as well as for -1, since the
// list may be shorter.
int WhiteBoard::GetItemByString(int ID) {
    switch (ID) {
        case 0: return 0;
        case 1: return 1;
        case 9: return 2;
        case 10: return 3;
        case 13: return 4;
        case 14: return 5;
        case 7: return 6;
        case 16: return 7;
        case 17: return 8;
        case 23: return 9;
        case 25: return 10;
        case 37: return 11;
        case 38: return 12;
        case 32: return 13;
        case 33: return 14;
        case 34: return 15;
        case 20: return 16;
        default: return -1;
    }
}

// The first character is dropped because AdditionsText writes its own # in front of the digits.
std::string WhiteBoard::ColorToHexString(const Color& color) { return color.ToHex(true).substr(1); }

std::string WhiteBoard::Localized(const std::string& entry) const {
    std::string text = Localization::GetLocalizedString("LocTable", entry);
    // An entry without a translation is shown by its own name.
    return text.find("No translation found") != std::string::npos ? entry : text;
}

std::string WhiteBoard::AdditionsText(const OrdedItemNew& item) const {
    auto entryOf = [&](int id) -> const addOnTextInfo* {
        // Null covers both an identifier without a position and a position past the end of the
        // list; such an addition gets no bullet, and nothing is logged.
        int e = GetItemByString(id);
        return e >= 0 && e < int(allAddOnTexts.size()) ? &allAddOnTexts[size_t(e)] : nullptr;
    };
    std::string a;
    if (!item.additions.empty() && entryOf(item.additions[0])) a = "<size=0.35>";
    bool shown = false;
    for (size_t j = 0; j < item.additions.size(); ++j) {
        if (const addOnTextInfo* e = entryOf(item.additions[j])) {
            a += "<color=#" + ColorToHexString(e->circleColor) + "><size=0.5>\u2022 </size></color>";
            std::string name = Localized(e->text);
            if (Arabic()) a += "<size=0.5>" + ArabicFixer::Fix(name, true, true) + "</size> ";
            else a += name + " ";
            shown = true;
        }
        // Two additions a line, counted over every addition, shown or not.
        if (j == 1 || j == 3) a += "\n";
    }
    if (shown) a += "</size=0.35>";
    return a;
}

void WhiteBoard::UpdateWhiteBoard(const std::vector<OrdedItemNew>& newOrder, bool refresh) {
    const std::vector<OrdedItemNew> order = newOrder;  // newOrder may be oldOrder itself
    // A refresh skips this, as the order it writes is the stored one already.
    if (!refresh) oldOrder = order;
    // All slots are emptied first, so a shorter order leaves no lines of a longer one behind.
    ClearWhiteBoard(refresh);
    if (order.size() > whiteBoardText.size())
        Debug::LogError("WhiteBoard: an order of " + std::to_string(order.size()) + " items does not fit on " +
                        std::to_string(whiteBoardText.size()) + " lines; the first " + std::to_string(whiteBoardText.size()) +
                        " are written");
    for (size_t i = 0; i < order.size() && i < whiteBoardText.size(); ++i) {
        TextMeshWorld* slot = whiteBoardText[i].get();
        if (!slot) continue;
        const OrdedItemNew& item = order[i];
        int e = GetItemByString(item.objectID);
        // The slot is left blank and the following items keep their own index, so the lines still
        // match their cross-out marks.
        if (e < 0 || e >= int(allAddOnTexts.size())) {
            Debug::LogError("WhiteBoard: item " + std::to_string(item.objectID) + " of line " + std::to_string(i) +
                            " cannot be shown on the board");
            continue;
        }
        const std::string additions = AdditionsText(item);
        // The side is worked out again on each write, so a slot turned to the right for Arabic
        // returns to the left after a language change.
        slot->alignment = ReadingStart(slot->alignment, Arabic());
        if (!Rebind(slot, allAddOnTexts[size_t(e)].text)) slot->SetText(Localized(allAddOnTexts[size_t(e)].text));
        // The additions are appended to the text the slot holds now, so the name has to be in
        // place first, from the binding or from the direct write.
        slot->SetText(slot->text + "\n" + additions);
    }
}

void WhiteBoard::SetOrderDone(int orderID) {
    if (orderID < 0 || orderID >= int(xObjects.size())) {
        Debug::LogError("WhiteBoard: no cross-out mark for line " + std::to_string(orderID));
        return;
    }
    // The mark stays on through refreshes; a ClearWhiteBoard call with refresh false turns it off.
    if (SceneObject* mark = xObjects[size_t(orderID)].get()) mark->SetActive(true);
}

void WhiteBoard::ClearWhiteBoard(bool refresh) {
    for (auto& ref : whiteBoardText) {
        TextMeshWorld* slot = ref.get();
        if (!slot) continue;
        Rebind(slot, "");
        // Blanked after the rebind, because refreshing the binding can itself write text into the
        // slot.
        slot->SetText("");
        slot->color = kLineColor;
    }
    // A refresh shows the same order again, so lines already delivered must stay crossed out.
    if (!refresh)
        for (auto& mark : xObjects)
            if (mark) mark->SetActive(false);
}

void WhiteBoard::ClearOldOrder() { oldOrder.clear(); }

void WhiteBoard::RefreshWhiteBoard() {
    // Without a stored order this returns before UpdateWhiteBoard, which would otherwise clear the
    // slots.
    if (!oldOrder.empty()) UpdateWhiteBoard(oldOrder, true);
}
