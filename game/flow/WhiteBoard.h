#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/flow/OrdedItemNew.h"
#include "game/flow/addOnTextInfo.h"

class SceneObject;
class TextMeshWorld;

// The kitchen whiteboard: the current order, one line per item with its additions as coloured
// bullets below it, and a cross-out mark on every delivered line.
class WhiteBoard : public Behaviour {
public:
    static inline WhiteBoard* instance = nullptr;

    // One line slot per ordered item; each carries a localized-string binding for the item's name.
    std::vector<Ref<TextMeshWorld>> whiteBoardText;
    // The cross-out mark of each line slot.
    std::vector<Ref<SceneObject>> xObjects;
    // The order shown, kept to rewrite it after a language change.
    std::vector<OrdedItemNew> oldOrder;
    std::vector<addOnTextInfo> allAddOnTexts;

    void Awake() override;
    void OnDestroy() override;

    // `refresh` rewrites the shown order in place, keeping its marks.
    void UpdateWhiteBoard(const std::vector<OrdedItemNew>& newOrder, bool refresh);
    void SetOrderDone(int orderID);
    void ClearWhiteBoard(bool refresh);
    void ClearOldOrder();
    void RefreshWhiteBoard();
    // Index into allAddOnTexts of an item identifier; -1 for an item the board cannot show.
    static int GetItemByString(int ID);
    // Eight upper-case hexadecimal digits: red, green, blue, alpha.
    static std::string ColorToHexString(const Color& color);

private:
    std::string AdditionsText(const OrdedItemNew& item) const;
    std::string Localized(const std::string& entry) const;
};
