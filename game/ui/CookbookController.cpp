/*
 * Drives an on-screen recipe book along two separate paths. Paging changes activePage through
 * NextPage or PreviousPage, which then call RefreshPage to redraw the pages, numbers and arrows
 * from that one index. Unlocking is worked out in RefreshTexts when the book is enabled, from the
 * game mode and the current day, and ends in a layout rebuild because the titles may have changed
 * length.
 */
#include "game/ui/CookbookController.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"
#include "game/ui/LocalizeString.h"
#include "game/ui/UIController.h"

NG_TYPE(CookbookController, Behaviour) {
    t.Field("pages", &CookbookController::pages);
    t.Field("pageNumbers", &CookbookController::pageNumbers);
    t.Field("lockedTexts", &CookbookController::lockedTexts);
    t.Field("lockedVideos", &CookbookController::lockedVideos);
    t.Field("buttonLeft", &CookbookController::buttonLeft);
    t.Field("buttonRight", &CookbookController::buttonRight);
    t.Field("layoutGroupTransform", &CookbookController::layoutGroupTransform);
    t.Field("unlockDays", &CookbookController::unlockDays);
    t.Method("NextPage", &CookbookController::NextPage);
    t.Method("PreviousPage", &CookbookController::PreviousPage);
    t.Method("CloseCookBook", &CookbookController::CloseCookBook);
}

namespace {
const char* const kRecipes[] = {"Coffee", "Salad", "Eggs & Sausages", "Pancakes", "Fries/Nuggets/Onion Rings"};
constexpr int kRecipeCount = int(sizeof(kRecipes) / sizeof(kRecipes[0]));

void SetActive(const Ref<SceneObject>& o, bool b) {
    if (o) o->SetActive(b);
}
}  // namespace

std::string CookbookController::GetLockedText(int index) {
    return index >= 0 && index < kRecipeCount ? kRecipes[index] : "Locked";
}

// An index past the end of unlockDays falls back to night index + 1. With unlockDays {1, 4}, index
// 1 opens on day 4 and index 2, which has no entry, on day 3.
bool CookbookController::IsRecipeOpen(int index, bool endlessOrRelax, int currentDay, const std::vector<int>& unlockDays) {
    const int night = index >= 0 && index < int(unlockDays.size()) ? unlockDays[size_t(index)] : index + 1;
    return endlessOrRelax || currentDay >= night;
}

void CookbookController::Start() {
    if (unlockDays.size() != lockedTexts.size())
        Debug::LogWarning("CookbookController " + gameObject().name + ": unlockDays names " + std::to_string(unlockDays.size()) +
                          " nights for " + std::to_string(lockedTexts.size()) + " recipes; a recipe without one opens on night index + 1");
    RefreshPage();
}

void CookbookController::OnEnable() { RefreshTexts(); }

void CookbookController::Update() {
    const Gamepad* pad = InputDevices::current();
    // Going back is tested first, so a frame with both presses turns one page back.
    if (Input::GetKeyDown(KeyCode::Q) || (pad && pad->buttonDown(GamepadButton::LeftShoulder))) PreviousPage();
    else if (Input::GetKeyDown(KeyCode::E) || (pad && pad->buttonDown(GamepadButton::RightShoulder))) NextPage();
}

void CookbookController::RefreshPage() {
    for (size_t i = 0; i < pages.size(); ++i) SetActive(pages[i], int(i) == activePage);
    RefreshPageNumbers();
    SetActive(buttonLeft, activePage != 0);
    // The size becomes an int before 1 is taken off: with no pages the limit is -1 and this arrow
    // stays hidden, where an unsigned 0 - 1 would wrap to a huge number.
    SetActive(buttonRight, activePage < int(pages.size()) - 1);
}

void CookbookController::RefreshPageNumbers() {
    for (size_t i = 0; i < pageNumbers.size(); ++i)
        if (Text* label = pageNumbers[i].get()) label->text = std::to_string(activePage + int(i));
}

void CookbookController::NextPage() {
    // Returning here, before the reaction, keeps a press on the last page from raising
    // TurnPageEvent.
    if (activePage >= int(pages.size()) - 1) return;
    ++activePage;
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("TurnPageEvent");
    RefreshPage();
}

void CookbookController::PreviousPage() {
    if (activePage <= 0) return;
    --activePage;
    if (ReactionController::instance) ReactionController::instance->InvokeReaction("TurnPageEvent");
    RefreshPage();
}

void CookbookController::CloseCookBook() {
    if (UIController::instance) UIController::instance->CloseCookBook();
}

void CookbookController::RefreshTexts() {
    GameManager* gm = GameManager::instance;
    // Without a game manager the book counts as Story on day 0, which leaves recipes locked under
    // the default unlockDays.
    const bool open = gm && gm->isEndlessOrRelaxMode();
    const int day = gm ? gm->currentDay : 0;
    for (size_t i = 0; i < lockedTexts.size(); ++i) {
        const bool unlocked = IsRecipeOpen(int(i), open, day, unlockDays);
        // kRecipeCount is one past the last valid index, which makes GetLockedText answer
        // "Locked".
        if (LocalizeString* title = lockedTexts[i].get())
            title->ChangeLocalizationTo(GetLockedText(unlocked ? int(i) : kRecipeCount));
        // The list of demonstrations may be shorter than the list of titles.
        if (i < lockedVideos.size()) SetActive(lockedVideos[i], unlocked);
    }
    // Run by the interface so that it finishes even when the book closes meanwhile.
    if (UIController::instance) UIController::instance->StartTask(RefreshLayoutCor(Ref<CookbookController>(this)));
    else RefreshLayout();
}

// Rebuilds immediately and once more at the end of the frame. The task is static and holds the
// book by Ref, tested again after the wait, because the book may be gone by then.
Task CookbookController::RefreshLayoutCor(Ref<CookbookController> self) {
    if (self) self->RefreshLayout();
    co_await WaitForEndOfFrame();
    if (self) self->RefreshLayout();
}

void CookbookController::RefreshLayout() {
    if (layoutGroupTransform) LayoutRebuilder::ForceRebuildLayoutImmediate(layoutGroupTransform.get());
}
