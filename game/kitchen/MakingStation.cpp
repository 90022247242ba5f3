/*
 * Collects three parts in a fixed order and, 0.3 seconds after the third, joins them into one
 * grabbable object. OnTriggerOrCollision passes a matching part to SetObj, which fixes it to its
 * position; the third part also closes canMake and schedules MakeHotdog. That method moves the
 * parts under a new object and stores the result in position 1. OnGrabObjEquiped waits for that
 * result to be taken, then empties the positions and opens canMake for the next round.
 */
#include "game/kitchen/MakingStation.h"

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"

NG_RECORD_NAMED(MakingStation::ObjectPosition, MakingStation_ObjectPosition, "ObjectPosition") {
    t.Field("objectPos", &MakingStation::ObjectPosition::objectPos);
    t.Field("grabObjOnPos", &MakingStation::ObjectPosition::grabObjOnPos);
}

NG_TYPE(MakingStation, TriggerObject) {
    t.Field("objectPositions", &MakingStation::objectPositions);
    t.Method("ClearAll", &MakingStation::ClearAll);
    t.Method("MakeHotdog", &MakingStation::MakeHotdog);
}

namespace {
// The first three values double as the index of the position the part goes to; the fourth marks
// the finished result.
constexpr int kBurgerBun = 0, kHotdogBun = 1, kSausage = 2, kHotdog = 3;

// A collider of one fixed size would hold a smaller model above the counter: the box becomes the
// one around what the parts draw, in the hot dog's own space (parts that draw nothing keep it).
void FitToModel(SceneObject& hotdog, BoxCollider& box) {
    const Matrix4x4 toLocal = hotdog.transform().worldToLocalMatrix();
    bool any = false;
    Bounds model;
    for (Renderer* r : hotdog.GetComponentsInChildren<Renderer>()) {
        if (!dynamic_cast<MeshRenderer*>(r) && !dynamic_cast<SkinnedMeshRenderer*>(r)) continue;
        const Bounds b = r->bounds().Transformed(toLocal);
        // Merging an empty box would stretch the result towards a point where nothing is drawn.
        if (b.extents == Vector3::zero) continue;  // no mesh
        // The first part seeds the box, so the default value of `model` never enters the union.
        if (!any) model = b;
        else model.SetMinMax(Vector3::Min(model.min(), b.min()), Vector3::Max(model.max(), b.max()));
        any = true;
    }
    if (!any) return;
    box.center = model.center;
    box.size = model.size();
}
}  // namespace

bool MakingStation::isPosFreeWithID(int index) const {
    if (index < 0 || index >= int(objectPositions.size())) return false;
    // With positions 0 and 1 filled, index 2 is free, while index 1 fails because it is itself
    // taken.
    for (int i = 0; i < index; ++i)
        if (!objectPositions[size_t(i)].grabObjOnPos) return false;
    return !objectPositions[size_t(index)].grabObjOnPos;
}

void MakingStation::OnTriggerOrCollision(GrabObject* tempGrabObj) {
    TriggerObject::OnTriggerOrCollision(tempGrabObj);
    if (!canMake || !tempGrabObj) return;
    const int t = tempGrabObj->grabObjectID;
    if (isPosFreeWithID(0) && t == kBurgerBun) SetObj(tempGrabObj, 0);
    if (isPosFreeWithID(1) && t == kHotdogBun) {
        SetObj(tempGrabObj, 1);
        return;
    }
    if (isPosFreeWithID(2) && t == kSausage) {
        SetObj(tempGrabObj, 2);
        // Closed before the delay starts, so parts that arrive during the 0.3 seconds, or while
        // the hot dog waits to be taken, are ignored.
        canMake = false;
        Invoke("MakeHotdog", 0.3f);
    }
}

// Does not check whether the position is taken: callers ask isPosFreeWithID first, or the earlier
// part's reference would be overwritten.
void MakingStation::SetObj(GrabObject* tempGrabObj, int index) {
    if (!tempGrabObj || index < 0 || index >= int(objectPositions.size())) return;
    tempGrabObj->DisableGrabObject();
    tempGrabObj->SetMeshesLayer(0);
    objectPositions[size_t(index)].grabObjOnPos = tempGrabObj;
    tempGrabObj->Equip(objectPositions[size_t(index)].objectPos.get(), true);
}

void MakingStation::ClearAll() {
    // Drops the references and destroys nothing, so a hot dog in the player's hands survives this.
    for (auto& p : objectPositions) p.grabObjOnPos = nullptr;
}

void MakingStation::MakeHotdog() {
    // The bun is required because it supplies both the spawn position and the body settings of the
    // result.
    if (objectPositions.size() < 3 || !objectPositions[1].grabObjOnPos) {
        Debug::LogWarning("MakingStation: no hotdog bun in position 1 to make a hotdog from");
        return;
    }
    GrabObject* bunPart = objectPositions[1].grabObjOnPos.get();
    SceneObject* hotdog = World::Get().CreateObject("CompleteHotdog");
    hotdog->transform().SetPosition(bunPart->transform().position());

    GrabObject* grab = hotdog->AddComponent<GrabObject>();
    grab->interactableName = "Hotdog";
    grab->grabObjectID = kHotdog;
    grab->throwForce = 60;

    Rigidbody* rb = hotdog->AddComponent<Rigidbody>();
    rb->mass = 0.13f;
    if (Rigidbody* from = bunPart->getMyRb()) {
        rb->drag = from->drag;
        rb->angularDrag = from->angularDrag;
        rb->interpolation = from->interpolation;
        rb->collisionDetectionMode = from->collisionDetectionMode;
    }
    rb->useGravity = false;
    rb->isKinematic = false;
    // With gravity off and all axes frozen, the hot dog stays where it was put together.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    BoxCollider* box = hotdog->AddComponent<BoxCollider>();
    // A fallback size, kept when FitToModel finds nothing drawn.
    box->size = Vector3(0.37f, 0.17f, 0.218f);
    box->center = Vector3(0, -0.015f, 0);

    for (size_t i = 0; i < 3; ++i) {
        GrabObject* part = objectPositions[i].grabObjOnPos.get();
        if (!part) continue;
        SceneObject& o = part->gameObject();
        o.transform().SetParent(&hotdog->transform());
        // The parts stay as visible children but lose their own body, collider and grab component,
        // leaving the parent's as the ones that count.
        if (Rigidbody* r = o.GetComponent<Rigidbody>()) Destroy(r);
        if (Collider* c = o.GetComponent<Collider>()) Destroy(c);
        Destroy(part);
    }
    // Must follow the loop: the box is measured over the hot dog's children, and before it there
    // are none.
    FitToModel(*hotdog, *box);
    // Puts the result where the bun was, which is how OnGrabObjEquiped recognises it.
    objectPositions[1].grabObjOnPos = grab;
}

void MakingStation::OnGrabObjEquiped(GrabObject* tempGrabObj) {
    TriggerObject::OnGrabObjEquiped(tempGrabObj);
    if (objectPositions.size() < 2 || !tempGrabObj || objectPositions[1].grabObjOnPos.get() != tempGrabObj) return;
    canMake = true;
    ClearAll();
}
