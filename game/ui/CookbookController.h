#pragma once
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class LocalizeString;
class RectTransform;
class SceneObject;
class Text;

// The recipe book on screen: one page per recipe, leafed with the arrows, Q and E or the
// gamepad's shoulders. In Story the later recipes read "Locked" and hide their demonstration
// until the story reaches their night.
class CookbookController : public Behaviour {
public:
    std::vector<Ref<SceneObject>> pages;
    // Label i shows activePage + i.
    std::vector<Ref<Text>> pageNumbers;
    // One title and one demonstration per lockable recipe, in the order of GetLockedText.
    std::vector<Ref<LocalizeString>> lockedTexts;
    std::vector<Ref<SceneObject>> lockedVideos;
    Ref<SceneObject> buttonLeft;
    Ref<SceneObject> buttonRight;
    Ref<RectTransform> layoutGroupTransform;
    // The story night (currentDay, 0-based) from which each lockable recipe is open in Story, in
    // the order of GetLockedText; a recipe without an entry opens on night index + 1.
    std::vector<int> unlockDays = {1, 2, 3, 4, 5};

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void RefreshPage();
    void RefreshPageNumbers();
    void RefreshTexts();
    // The entry of a lockable recipe's title: "Locked" past the last one.
    static std::string GetLockedText(int index);
    // Whether recipe `index` is open: always outside Story, in Story from its night in
    // `unlockDays` on.
    static bool IsRecipeOpen(int index, bool endlessOrRelax, int currentDay, const std::vector<int>& unlockDays);
    void RefreshLayout();
    void NextPage();
    void PreviousPage();
    void CloseCookBook();
    int page() const { return activePage; }

private:
    static Task RefreshLayoutCor(Ref<CookbookController> self);
    int activePage = 0;
};
