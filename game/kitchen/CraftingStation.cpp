/*
 * Builds dishes out of items that touch the station. While it is empty, an item whose grabObjectID
 * is in mainCraftItems becomes the base in currentCraftingObj. Later items go to OnBun, OnBowl or
 * OnPlate, chosen by the base's ID, which check what the base already holds, record the new item
 * on it and fix it there with SetOnPlace. Grabbing the base frees the station.
 */
#include "game/kitchen/CraftingStation.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/Meat.h"

NG_TYPE(CraftingStation, TriggerObject) {
    t.Field("currentCraftingObj", &CraftingStation::currentCraftingObj);
    t.Field("bunPos", &CraftingStation::bunPos);
    t.Field("mainCraftItems", &CraftingStation::mainCraftItems);
}

namespace {

constexpr int kBurgerBun = 0, kHotdogBun = 1, kSausage = 2, kMustard = 9, kKetchup = 10, kPatty = 12,
              kCheddar = 13, kLettuce = 14, kBowl = 20, kTopping23 = 23, kTopping25 = 25, kFriedEgg = 26,
              kPlate = 27, kPancake = 35, kPancakes = 37, kEggsAndSausages = 38;

void SetBlend(SkinnedMeshRenderer* mesh, int shape, float weight) {
    if (mesh) mesh->SetBlendShapeWeight(shape, weight);
}
void RaiseBlend(SkinnedMeshRenderer* mesh, int shape, float by) {
    if (mesh) mesh->SetBlendShapeWeight(shape, mesh->GetBlendShapeWeight(shape) + by);
}
SkinnedMeshRenderer* OwnSkin(GrabObject& g) { return g.gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true); }

// Toppings 23 and 25 swap their loose model for the sliced one they carry as children.
void ShowSlices(GrabObject& g) {
    // Hides just the item's own renderer, as deactivating the whole object would hide the sliced
    // children too.
    if (MeshRenderer* own = g.GetComponent<MeshRenderer>()) own->SetEnabled(false);
    for (auto& child : g.gameObject().children()) child->SetActive(true);
}

void RefreshHover() {
    if (PlayerController::instance) PlayerController::instance->UpdateHoverName();
}

// A placed item's rot moves onto the dish.
void TransferRot(GrabObject& X, GrabObject& T) {
    T.StopStinky();
    // An item that is already stinky spoils the dish at once; otherwise the dish starts its own
    // StartStinky.
    if (T.isStinky()) X.SetStinky(true);
    else X.StartStinky();
}

}  // namespace

int CraftingStation::getCountWithoutMustardAndKetchup(const std::vector<int>& additionList) {
    return int(std::count_if(additionList.begin(), additionList.end(),
                             [](int a) { return a != kMustard && a != kKetchup; }));
}

void CraftingStation::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    if (!tempGrabObj) return;
    GrabObject& T = *tempGrabObj;
    GrabObject* X = currentCraftingObj.get();
    // The base itself can touch the trigger again and must not be handled as an ingredient of
    // itself.
    if (X == &T) return;
    const int t = T.grabObjectID;
    if (!X && std::find(mainCraftItems.begin(), mainCraftItems.end(), t) != mainCraftItems.end()) {
        currentCraftingObj = &T;
        if (Rigidbody* rb = T.getMyRb()) rb->isKinematic = true;
        T.Equip(bunPos.get(), true);
        T.ResetScale();
        return;
    }
    if (!X) return;

    // A finished plate carries ID 37 or 38, which has no case here, so it takes nothing more.
    switch (X->grabObjectID) {
        case kBurgerBun:
        case kHotdogBun: OnBun(*X, T); break;
        case kBowl: OnBowl(*X, T); break;
        case kPlate: OnPlate(*X, T); break;
        default: break;
    }
    // Whatever was accepted is now part of the base's outline.
    X->GetChildMeshes();
}

void CraftingStation::Stack(GrabObject& X, GrabObject& T) {
    // Counted before T is recorded, so T doesn't lift itself. The first topping gets 0, the second
    // 0.0075 and the third 0.015; sauces add no height. Callers run Stack before SetOnPlace so
    // that the offset is ready when the item is placed.
    T.localPosOffset.y += defaultBurgerCondimentHeight * float(getCountWithoutMustardAndKetchup(X.additions));
    X.AddAddition(T.grabObjectID, true);
}

void CraftingStation::OnBun(GrabObject& X, GrabObject& T) {
    Bun* B = X.GetComponent<Bun>();
    if (!B) return;
    const int t = T.grabObjectID;
    const bool burgerBun = X.grabObjectID == kBurgerBun;

    if (B->meatType == Bun::MeatType::None) {
        // An empty bun takes nothing but its own meat: a patty (12) on a burger bun, a sausage (2)
        // on a hotdog bun. Toppings have to wait for it.
        if (!((t == kPatty && burgerBun) || (t == kSausage && !burgerBun))) return;
        T.SetOnPlace(bunPos.get(), &X, true);
        X.SetInteractableName(burgerBun ? "Burger" : "Hotdog");
        TransferRot(X, T);
        // The patty sets the top half's lift to 30 and each topping adds 13, so a patty with
        // lettuce and cheddar gives 56.
        if (burgerBun) SetBlend(B->bunSkinMesh.get(), 1, 30);
        else SetBlend(B->bunSkinMesh.get(), 0, 0);
        // Once this is no longer None, the bun moves on from meat to toppings.
        if (Meat* meat = T.GetComponent<Meat>()) B->meatType = meat->GetMeatType();
        return;
    }

    // Each topping fits once. A hotdog bun takes lettuce alone, as the other branches ask for a
    // burger bun.
    if (t == kLettuce && !X.HasAddition(kLettuce)) {
        Stack(X, T);
        if (!burgerBun && B->lettuceObj) {
            T.SetHelpLettuceObj(B->lettuceObj.get());
        } else if (burgerBun) {
            SetBlend(OwnSkin(T), 0, 100);
            RaiseBlend(B->bunSkinMesh.get(), 1, bunHeightParameter);
        }
        T.SetOnPlace(bunPos.get(), &X, true);
    } else if (t == kCheddar && burgerBun && !X.HasAddition(kCheddar)) {
        Stack(X, T);
        T.SetOnPlace(bunPos.get(), &X, true);
        SetBlend(OwnSkin(T), 0, 62);
        RaiseBlend(B->bunSkinMesh.get(), 1, bunHeightParameter);
    } else if (t == kTopping25 && burgerBun && !X.HasAddition(kTopping25)) {
        Stack(X, T);
        T.SetOnPlace(bunPos.get(), &X, true);
        ShowSlices(T);
        RaiseBlend(B->bunSkinMesh.get(), 1, bunHeightParameter);
    } else if (t == kTopping23 && burgerBun && !X.HasAddition(kTopping23)) {
        Stack(X, T);
        ShowSlices(T);
        T.SetOnPlace(bunPos.get(), &X, true);
        RaiseBlend(B->bunSkinMesh.get(), 1, bunHeightParameter);
    }
}

void CraftingStation::OnBowl(GrabObject& X, GrabObject& T) {
    const int t = T.grabObjectID;
    // Lettuce has to come first; toppings 25 and 23 are refused until it is in, and each goes in
    // once.
    if (t == kLettuce && !X.HasAddition(kLettuce)) {
        X.StartStinky();
        X.AddAddition(kLettuce, true);
    } else if ((t == kTopping25 || t == kTopping23) && X.HasAddition(kLettuce) && !X.HasAddition(t)) {
        X.AddAddition(t, true);
    } else {
        return;
    }
    // The bowl shows models of its own, so the dropped item is needed just for its animation and
    // is removed by the coroutine afterwards.
    StartTask(ActivateAfterAnimCor(&X, &T.gameObject()));
    T.SetOnPlace(bunPos.get(), &X, true);
}

void CraftingStation::OnPlate(GrabObject& X, GrabObject& T) {
    const int t = T.grabObjectID;
    auto checkFullPlate = [&] {
        // Two sausages and two eggs, in whatever order, make the finished dish. Callers record the
        // new item first, or the fourth one would not be counted.
        if (X.GetNumberOfAddition(kSausage) == 2 && X.GetNumberOfAddition(kFriedEgg) == 2) {
            X.grabObjectID = kEggsAndSausages;
            X.SetInteractableName("Eggs & Sausages");
            RefreshHover();
        }
    };

    if (t == kFriedEgg && !X.HasAddition(kPancake) && X.GetNumberOfAddition(kFriedEgg) <= 1) {
        FriedEgg* egg = T.GetComponent<FriedEgg>();
        // A raw egg is refused before anything on the plate changes.
        if (!egg || egg->GetMeatType() == Bun::MeatType::Raw) return;
        // Picks the left or right place by the number of eggs before this one is recorded. The
        // guard above lets in at most two.
        if (X.GetNumberOfAddition(kFriedEgg) == 0) {
            T.localPosOffset = Vector3(-0.0543f, 0.0019f, -0.0647f);
            T.localRotOffset = Vector3(0, 0, 0);
        } else {
            T.localPosOffset = Vector3(0.0619f, 0.0019f, -0.0497f);
            T.localRotOffset = Vector3(0, 0, -2.765f);
        }
        TransferRot(X, T);
        X.AddAddition(kFriedEgg, false);
        checkFullPlate();
        T.SetOnPlace(bunPos.get(), &X, true);
        if (egg->GetMeatType() == Bun::MeatType::Burned) X.SetStinky(false);
    } else if (t == kSausage && !X.HasAddition(kPancake) && X.GetNumberOfAddition(kSausage) <= 1) {
        Meat* sausage = T.GetComponent<Meat>();
        if (!sausage) return;
        if (X.GetNumberOfAddition(kSausage) == 0) {
            T.localPosOffset = Vector3(-0.0045f, 0.0055f, 0.03f);
            T.localRotOffset = Vector3(0, -3, 0);
        } else {
            T.localPosOffset = Vector3(0, 0.0111f, 0.08f);
            T.localRotOffset = Vector3(0, -0.084f, 0);
        }
        TransferRot(X, T);
        X.AddAddition(kSausage, false);
        checkFullPlate();
        T.SetOnPlace(bunPos.get(), &X, true);
        const Bun::MeatType state = sausage->GetMeatType();
        // Unlike an egg, a raw sausage is accepted, but it spoils the plate just as a burned one
        // does.
        if (state == Bun::MeatType::Raw || state == Bun::MeatType::Burned) X.SetStinky(false);
    } else if (t == kPancake && X.GetNumberOfAddition(kPancake) <= 2 && !X.HasAddition(kSausage) &&
               !X.HasAddition(kFriedEgg)) {
        Meat* pancake = T.GetComponent<Meat>();
        if (!pancake) return;
        TransferRot(X, T);
        X.AddAddition(kPancake, false);
        // The count already includes this pancake, so it runs from 1 to 3. Each one lies higher
        // and is turned further, and the third makes the plate a finished dish. Eggs or sausages
        // on the plate rule pancakes out, and the other way round.
        switch (X.GetNumberOfAddition(kPancake)) {
            case 1:
                T.localPosOffset = Vector3(0, 0, 0);
                T.localRotOffset = Vector3(0, 0, 0);
                break;
            case 2:
                T.localPosOffset = Vector3(0, 0.015f, 0);
                T.localRotOffset = Vector3(0, 12, 0);
                break;
            default:
                T.localPosOffset = Vector3(0, 0.035f, 0);
                T.localRotOffset = Vector3(0, 33, 0);
                X.grabObjectID = kPancakes;
                X.SetInteractableName("Pancakes");
                RefreshHover();
                break;
        }
        T.SetOnPlace(bunPos.get(), &X, true);
        if (pancake->GetMeatType() == Bun::MeatType::Burned) X.SetStinky(false);
    }
}

Task CraftingStation::ActivateAfterAnimCor(Ref<GrabObject> tempObj, Ref<SceneObject> toDestroy) {
    // Waits for the drop animation to play. Both references are tested after the wait, as either
    // object may be gone by then.
    co_await WaitForSeconds(animDelay);
    if (tempObj) tempObj->ActivateAfterAnim();
    if (!toDestroy) co_return;
    // Hidden in the same step that shows the dish's own model, so the two are not seen together;
    // the object is destroyed 0.1 seconds later.
    toDestroy->SetActive(false);
    co_await WaitForSeconds(0.1f);
    if (toDestroy) Destroy(toDestroy.get());
}

void CraftingStation::OnGrabObjEquiped(GrabObject* tempGrabObj) {
    TriggerObject::OnGrabObjEquiped(tempGrabObj);
    GrabObject* X = currentCraftingObj.get();
    // Reacts when the base is taken, not for other grabbed items. Ingredients stay on the base,
    // and the station can accept a new one.
    if (!X || X != tempGrabObj) return;
    X->ResetScale();
    currentCraftingObj = nullptr;
}
