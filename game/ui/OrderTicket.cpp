/*
 * Mirrors the whiteboard's order into text lines and rebuilds them only when something visible has
 * changed. Each frame Update builds two signature strings, one of the items alone and one with
 * served marks and language added. A change in the second calls Rebuild, and a new non-empty value
 * of the first also starts the glow.
 */
#include "game/ui/OrderTicket.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/loc/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "game/flow/WhiteBoard.h"
#include "game/ui/LanguageController.h"

NG_TYPE(OrderTicket, Behaviour) {
    t.Field("panel", &OrderTicket::panel);
    t.Field("lines", &OrderTicket::lines);
    t.Field("strikes", &OrderTicket::strikes);
    t.Field("glow", &OrderTicket::glow);
    t.Field("lineColor", &OrderTicket::lineColor);
    t.Field("doneColor", &OrderTicket::doneColor);
    t.Field("glowSeconds", &OrderTicket::glowSeconds);
}

namespace {
constexpr int kArabic = 14;

// A result containing the "No translation found" message counts as a miss, and the entry key
// itself is shown instead of that message.
std::string Localized(const std::string& entry) {
    std::string text = Localization::GetLocalizedString("LocTable", entry);
    return text.find("No translation found") != std::string::npos ? entry : text;
}

// Null when the id leads to an index outside allAddOnTexts, so callers must check the result.
const addOnTextInfo* EntryOf(const WhiteBoard& board, int id) {
    int e = WhiteBoard::GetItemByString(id);
    return e >= 0 && e < int(board.allAddOnTexts.size()) ? &board.allAddOnTexts[size_t(e)] : nullptr;
}

// A line counts as served while the board's object for that slot is active. A slot that is empty
// or past the end of the list is not served.
bool LineDone(const WhiteBoard& board, size_t i) {
    return i < board.xObjects.size() && board.xObjects[i] && board.xObjects[i]->activeSelf();
}

void SetActive(SceneObject* o, bool b) {
    if (o && o->activeSelf() != b) o->SetActive(b);
}
}  // namespace

bool OrderTicket::shownByPreference() { return PlayerPrefs::GetInt(kPrefKey, 0) == 0; }

std::string OrderTicket::LineText(const WhiteBoard& board, const OrdedItemNew& item, bool arabic) {
    const addOnTextInfo* main = EntryOf(board, item.objectID);
    std::string name = Localized(main ? main->text : "");
    std::vector<std::string> parts;
    for (int a : item.additions) {
        const addOnTextInfo* e = EntryOf(board, a);
        if (!e) continue;
        const std::string bullet = "<color=#" + WhiteBoard::ColorToHexString(e->circleColor) + ">\u2022</color>";
        const std::string what = Localized(e->text);
        // The bullet's colour tag is joined on after the fixing, so the fixer is given only the
        // words.
        parts.push_back(arabic ? ArabicFixer::Fix(what, true, true) + " " + bullet : bullet + " " + what);
    }
    if (arabic) {
        name = ArabicFixer::Fix(name, true, true);
        // Additions A, B, C are joined as C, B, A, which puts the first one rightmost for reading
        // from the right.
        std::reverse(parts.begin(), parts.end());
    }
    std::string additions;
    for (const std::string& p : parts) additions += (additions.empty() ? "" : "   ") + p;
    return additions.empty() ? name : name + "\n<size=80%>" + additions + "</size>";
}

// A served item 5 with additions 2 and 7 gives "5x:2,7,;" with state and "5:2,7,;" without.
std::string OrderTicket::Signature(bool withState) {
    const WhiteBoard* board = WhiteBoard::instance;
    if (!board || hiddenPref_.get() != 0) return "";
    std::string s;
    for (size_t i = 0; i < board->oldOrder.size(); ++i) {
        const OrdedItemNew& item = board->oldOrder[i];
        s += std::to_string(item.objectID) + (withState && LineDone(*board, i) ? "x" : "") + ":";
        for (int a : item.additions) s += std::to_string(a) + ",";
        s += ";";
    }
    // The language is left off an empty signature, because Rebuild takes empty to mean that the
    // panel is hidden.
    if (withState && !s.empty())
        s += "L" + std::to_string(languagePref_.get()) + "/" + std::to_string(Localization::selectedLocaleIndex());
    return s;
}

void OrderTicket::Update() {
    const std::string order = Signature(false);
    const std::string now = Signature(true);
    if (now != shown_) {
        // Serving a line or switching language leaves the plain signature as it was, so the ticket
        // is rebuilt without a flash. Hiding the ticket clears shownOrder_, so the same order
        // flashes again when it comes back.
        if (!order.empty() && order != shownOrder_) glowLeft_ = glowSeconds;
        shown_ = now;
        shownOrder_ = order;
        Rebuild();
    }
    if (UIImage* g = glow.get()) {
        glowLeft_ = std::max(0.0f, glowLeft_ - Time::deltaTime());
        // The alpha falls evenly from 1 to 0: with 0.3 of 1.2 seconds left it is 0.25. A
        // glowSeconds of zero gives 0 instead of a division by zero.
        g->color.a = glowSeconds > 0 ? glowLeft_ / glowSeconds : 0;
    }
}

void OrderTicket::Rebuild() {
    const WhiteBoard* board = WhiteBoard::instance;
    const bool show = !shown_.empty() && board;
    SetActive(panel.get(), show);
    if (!show) return;
    LanguageController* lc = LanguageController::instance;
    const bool arabic = languagePref_.get() == kArabic;
    // Goes over the text slots, not the items, so that slots left over from a longer order are
    // hidden.
    for (size_t i = 0; i < lines.size(); ++i) {
        TextGraphic* line = lines[i].get();
        if (!line) continue;
        const bool used = i < board->oldOrder.size();
        SetActive(&line->gameObject(), used);
        if (i < strikes.size()) SetActive(strikes[i].get(), used && LineDone(*board, i));
        if (!used) continue;
        if (lc) lc->ApplyFont(line);
        line->alignment = arabic ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
        line->color = LineDone(*board, i) ? doneColor : lineColor;
        line->SetText(LineText(*board, board->oldOrder[i], arabic));
    }
}
