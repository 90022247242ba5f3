/*
 * Keeps the bot's picture of the kitchen and answers what lies where, where an item can be had and
 * where one can be put down. Refresh has to run first: it collects objects through FullScan or,
 * between scans, from the holder of loose items, then filters them into lists of what is usable
 * now. The queries read those lists, so they are as fresh as the last Refresh. The searches for
 * free spots also cast rays into the physics scene and test the player's reach.
 */
#include "game/bot/BotKitchen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/bot/BotNavigator.h"
#include "game/bot/BotTask.h"
#include "game/core/PlayerController.h"
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/FryerBasket.h"
#include "game/kitchen/GarbageCan.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Egg.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/HotdogPackage.h"
#include "game/kitchen/PackageBox.h"
#include "game/kitchen/TrashCan.h"

namespace {
// Loose things closer than this to a spot make it taken.
constexpr float kSpotRadius = 0.13f;
constexpr size_t kMaxParkSpots = 24;
constexpr double kRescanSeconds = 0.5;

// Solid means that an item can rest on it: a collider without a body or with a kinematic one.
// Triggers and bodies moved by physics do not count.
bool Solid(const Collider* c) {
    if (!c || c->isTrigger) return false;
    Rigidbody* rb = c->attachedRigidbody();
    return !(rb && !rb->isKinematic);
}
}  // namespace

void BotKitchen::Reset() {
    // This forces a full scan at the next Refresh whatever the time; the filtered lists keep their
    // old content until then.
    scanned_ = false;
    items_.clear();
    known_.clear();
}

void BotKitchen::Remember(GrabObject* g) {
    // The set makes repeated calls harmless. The raw pointer is stored beside the Ref because it
    // is still needed as the key into known_ after the Ref has gone empty.
    if (known_.insert(g).second) items_.push_back({g, Ref<GrabObject>(g)});
}

void BotKitchen::FullScan() {
    // From the registries, in the order a search of the scene would give, without its cost.
    items_.clear();
    known_.clear();
    for (GrabObject* g : Registered<GrabObject>::LiveInHierarchyOrder()) Remember(g);
    grillRefs_.clear();
    for (Grill* g : Registered<Grill>::LiveInHierarchyOrder()) grillRefs_.emplace_back(g);
    stationRefs_.clear();
    for (CraftingStation* st : Registered<CraftingStation>::LiveInHierarchyOrder()) stationRefs_.emplace_back(st);
    binRefs_.clear();
    for (GarbageCan* b : Registered<GarbageCan>::LiveInHierarchyOrder()) binRefs_.emplace_back(b);
    for (TrashCan* b : Registered<TrashCan>::LiveInHierarchyOrder()) binRefs_.emplace_back(b);
    basketRefs_.clear();
    for (FryerBasket* b : Registered<FryerBasket>::LiveInHierarchyOrder()) basketRefs_.emplace_back(b);
    machineRefs_.clear();
    for (CoffeeStation* m : Registered<CoffeeStation>::LiveInHierarchyOrder()) machineRefs_.emplace_back(m);
    slotRefs_.clear();
    for (CoffeeCapsule* s : Registered<CoffeeCapsule>::LiveInHierarchyOrder()) slotRefs_.emplace_back(s);
    sources_.clear();
    GameManager* gm = GameManager::instance;
    for (PackageBox* box : Registered<PackageBox>::LiveInHierarchyOrder()) {
        // packageID is an index into allObjects, so with 10 entries both -1 and 10 are skipped.
        // Without a game manager no box becomes a source.
        if (!gm || box->packageID < 0 || box->packageID >= int(gm->allObjects.size())) continue;
        SceneObject* item = gm->allObjects[size_t(box->packageID)].get();
        // A box counts as a source only if the object it stands for has a GrabObject, whose id is
        // what SourceOf and Obtainable look for.
        GrabObject* g = item ? item->GetComponent<GrabObject>() : nullptr;
        if (!g) continue;
        Source src;
        src.box = box;
        src.id = g->grabObjectID;
        src.egg = item->GetComponent<Egg>() != nullptr;
        sources_.push_back(src);
    }
    scanned_ = true;
    lastScan_ = Time::time();
}

void BotKitchen::Refresh() {
    // Searching the whole scene is dear; between searches only the holder of loose items, where
    // boxes put what they hand out, is looked through.
    double now = Time::time();
    // The last test covers a clock that went back, which would otherwise put off the next scan
    // until it had caught up.
    if (!scanned_ || now - lastScan_ >= kRescanSeconds || now < lastScan_) {
        FullScan();
    } else if (GameManager* gm = GameManager::instance; gm && gm->currentGrabObjects) {
        for (GrabObject* g : gm->currentGrabObjects->GetComponentsInChildren<GrabObject>()) Remember(g);
    }

    // The key must leave known_ together with the item. Otherwise a new object at the same address
    // would pass for a known one and be missed until the next full scan.
    std::erase_if(items_, [&](const std::pair<const GrabObject*, Ref<GrabObject>>& e) {
        if (e.second) return false;
        known_.erase(e.first);
        return true;
    });
    // The filters run at every Refresh, not only after a scan, because an object can be disabled
    // or stop being interactable in between.
    grills_.clear();
    for (const Ref<Grill>& g : grillRefs_)
        if (g && g->isActiveAndEnabled() && g->canInteract) grills_.push_back(g.get());
    stations_.clear();
    for (const Ref<CraftingStation>& st : stationRefs_)
        if (st && st->isActiveAndEnabled() && st->canInteract) stations_.push_back(st.get());
    auto volumeOf = [](const SceneObject& o) -> std::optional<Aabb> {
        if (Collider* t = TriggerOf(o)) return t->bounds();
        return std::nullopt;
    };
    // One entry is pushed for each grill, empty if it has no trigger, so that the same index
    // serves grills_ and grillVolumes_. GrillUnder depends on that.
    grillVolumes_.clear();
    for (Grill* g : grills_) grillVolumes_.push_back(volumeOf(g->gameObject()));
    stationVolumes_.clear();
    for (CraftingStation* st : stations_) stationVolumes_.push_back(volumeOf(st->gameObject()));
    bins_.clear();
    for (const Ref<TriggerObject>& b : binRefs_)
        if (b && b->isActiveAndEnabled() && b->canInteract) bins_.push_back(b.get());

    baskets_.clear();
    for (const Ref<FryerBasket>& b : basketRefs_)
        if (b && b->isActiveAndEnabled() && b->canInteract) baskets_.push_back(b.get());
    coffeeMachines_.clear();
    for (const Ref<CoffeeStation>& m : machineRefs_)
        if (m && m->isActiveAndEnabled() && m->canInteract) coffeeMachines_.push_back(m.get());

    loose_.clear();
    cooking_.clear();
    PlayerController* player = PlayerController::instance;
    const GrabObject* hand = player ? player->getGrabObj() : nullptr;
    for (auto& [raw, ref] : items_) {
        GrabObject* g = ref.get();
        if (g == hand || !g->isActiveAndEnabled() || g->isEquiped() || !g->getMyRb()) continue;
        Transform* parent = g->transform().parent();
        // Sausages still in their package come out only when the package is cut open.
        if (parent && parent->gameObject().GetComponent<HotdogPackage>()) continue;
        // canInteract decides only about loose_. An item that cannot be taken now can still enter
        // cooking_ below and so keep its place on the grill.
        if (g->canInteract) loose_.push_back(g);
        // Fixed to a dish is not lying on the grill.
        if (parent && parent->gameObject().GetComponent<GrabObject>()) continue;
        if (OnGrill(*g)) cooking_.push_back(g);
    }
}

GrabObject* BotKitchen::held() const {
    PlayerController* player = PlayerController::instance;
    return player ? player->getGrabObj() : nullptr;
}

CoffeeCapsule* BotKitchen::CapsuleSlotOf(const CoffeeStation& machine) const {
    for (const Ref<CoffeeCapsule>& s : slotRefs_)
        if (s && s->isActiveAndEnabled() && s->coffeeStation.get() == &machine) return s.get();
    return nullptr;
}

// Picks the nearest box, in a straight line, that hands out this id and can be used now; null if
// there is none.
Interactable* BotKitchen::SourceOf(int id, const Vector3& from) const {
    Interactable* best = nullptr;
    float bestD = 1e9f;
    for (const Source& s : sources_) {
        Interactable* box = s.box.get();
        if (!box || s.id != id || !box->canInteract) continue;
        float d = Vector3::Distance(from, box->transform().position());
        if (d < bestD) bestD = d, best = box;
    }
    return best;
}

// Unlike SourceOf, this does not ask whether the box can be used now, so true does not promise
// that SourceOf finds one.
bool BotKitchen::Obtainable(int id) const {
    for (const Source& s : sources_)
        if (s.id == id && s.box) return true;
    for (GrabObject* g : loose_)
        if (g->grabObjectID == id) return true;
    return false;
}

Collider* BotKitchen::TriggerOf(const SceneObject& o) {
    // Asked for every grill and station about every item: no list of the colliders is made.
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isTrigger && c->enabled()) return c;
    return nullptr;
}

Aabb BotKitchen::Bounds(const SceneObject& o, bool triggers) {
    Aabb box{o.transform().position(), o.transform().position()};
    bool any = false;
    for (Collider* c : o.GetComponentsInChildren<Collider>()) {
        if (!c->enabled() || c->isTrigger != triggers) continue;
        Aabb b = c->bounds();
        // The first collider replaces the starting box, so the object's own position does not
        // stretch the result. With no matching collider the box stays a point at that position.
        if (!any) box = b;
        else box.Encapsulate(b.min), box.Encapsulate(b.max);
        any = true;
    }
    return box;
}

// Triggers and loose bodies are passed over, and the first solid hit decides. If it slopes more
// than about 37 degrees the answer is false, with no search further down, though hit and on are
// already filled in.
bool BotKitchen::SurfaceBelow(const Vector3& p, float depth, Vector3& hit, Collider** on) {
    for (const RaycastHit& h : Physics::RaycastAll(p, Vector3::down, depth, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        if (!Solid(h.collider)) continue;
        hit = h.point;
        if (on) *on = h.collider;
        return h.normal.y > 0.8f;
    }
    return false;
}

Grill* BotKitchen::GrillUnder(const GrabObject& g) const {
    Vector3 p = g.transform().position();
    for (size_t i = 0; i < grills_.size(); ++i) {
        if (!grillVolumes_[i]) continue;
        Aabb b = *grillVolumes_[i];
        // The volume is widened by 0.02 at the sides and top and by 0.08 below. A trigger from y
        // 1.00 to 1.10 thus accepts item positions from 0.92 to 1.12.
        b.min -= Vector3(0.02f, 0.08f, 0.02f);
        b.max += Vector3(0.02f, 0.02f, 0.02f);
        if (b.Contains(p)) return grills_[i];
    }
    return nullptr;
}

bool BotKitchen::OnGrill(const GrabObject& g) const { return GrillUnder(g) != nullptr; }

CraftingStation* BotKitchen::StationHolding(const GrabObject& g) const {
    for (CraftingStation* s : stations_)
        if (s->currentCraftingObj.get() == &g) return s;
    return nullptr;
}

bool BotKitchen::InStationVolume(const Vector3& p) const {
    for (const std::optional<Aabb>& v : stationVolumes_)
        if (v && v->Contains(p)) return true;
    return false;
}

bool BotKitchen::LyingOnStation(const GrabObject& g) const {
    // Inside the volume is not enough: an item that is a station's current crafting object is in
    // use there, not just lying about.
    return !StationHolding(g) && InStationVolume(g.transform().position());
}

bool BotKitchen::Droppable(const Vector3& p) const {
    // Without legs_ reach cannot be tested, and every point passes.
    if (!legs_) return true;
    Vector3 hold = BotTask::HoldOffset();
    // The hands reach as far as the hold offset is long, less a small margin; its sideways part is
    // ignored. An offset of y -0.3 and z 0.4 gives 0.5 - 0.01 = 0.49.
    float reach = std::sqrt(hold.y * hold.y + hold.z * hold.z) - 0.01f;
    return legs_->CanReachOver(p, reach);
}

std::vector<Vector3> BotKitchen::GrillSpots(const Grill& grill, bool forThrow) const {
    std::vector<Vector3> out;
    Collider* t = TriggerOf(grill.gameObject());
    if (!t) return out;
    Aabb b = t->bounds();
    const float margin = 0.09f, spacing = 0.17f;
    float w = b.max.x - b.min.x - 2 * margin, d = b.max.z - b.min.z - 2 * margin;
    // A trigger 0.70 wide leaves 0.52 between the margins, so int(0.52 / 0.17) + 1 = 4 columns,
    // about 0.173 apart. A plate narrower than its margins still gets one.
    int nx = std::max(1, int(w / spacing) + 1), nz = std::max(1, int(d / spacing) + 1);
    Vector3 c = b.center();
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // A single column goes to the centre, which also avoids dividing by nx - 1 = 0.
            float x = nx == 1 ? c.x : b.min.x + margin + w * float(i) / float(nx - 1);
            float z = nz == 1 ? c.z : b.min.z + margin + d * float(k) / float(nz - 1);
            Vector3 surface;
            // The ray starts 0.3 above the trigger and ends 0.3 below it, so the plate is found
            // even if it lies somewhat outside the volume.
            if (!SurfaceBelow(Vector3(x, b.max.y + 0.3f, z), b.max.y - b.min.y + 0.6f, surface)) continue;
            if (!forThrow && !Droppable(surface)) continue;
            bool taken = false;
            for (GrabObject* g : cooking_) {
                Vector3 q = g->transform().position() - surface;
                // Only the distance along the plate matters, not how high the item's origin sits.
                q.y = 0;
                if (q.magnitude() < kSpotRadius) taken = true;
            }
            if (!taken) out.push_back(surface);
        }
    // The near side of the plate first: the hands reach only so far over a counter.
    PlayerController* player = PlayerController::instance;
    // A throw has no need of reach, so its spots are sorted from the middle of the plate outwards.
    Vector3 me = player && !forThrow ? player->transform().position() : c;
    std::sort(out.begin(), out.end(), [&](const Vector3& a, const Vector3& b2) {
        Vector3 da = a - me, db = b2 - me;
        da.y = db.y = 0;
        return da.magnitude() < db.magnitude();
    });
    return out;
}

// Tries the most exact answer first: the bun position, then the surface under the trigger's
// centre, then the trigger's bottom. The object's own position is left for a station without a
// trigger.
Vector3 BotKitchen::StationPoint(const CraftingStation& s) {
    if (Transform* pos = s.bunPos.get()) return pos->position();
    Collider* t = TriggerOf(s.gameObject());
    if (!t) return s.transform().position();
    Aabb b = t->bounds();
    Vector3 surface;
    if (SurfaceBelow(Vector3(b.center().x, b.max.y + 0.3f, b.center().z), b.max.y - b.min.y + 0.6f, surface)) return surface;
    return Vector3(b.center().x, b.min.y, b.center().z);
}

Vector3 BotKitchen::BinPoint(const TriggerObject& bin) {
    Collider* t = TriggerOf(bin.gameObject());
    // Without a trigger, the box around the bin's other colliders serves instead; the point
    // returned is the middle of its top.
    Aabb b = t ? t->bounds() : Bounds(bin.gameObject(), false);
    return Vector3(b.center().x, b.max.y, b.center().z);
}

// Tries rings around near, 0.15 apart, and keeps points on a flat, free surface at about the same
// height and within reach. The result is sorted best first and may be empty.
std::vector<Vector3> BotKitchen::ParkSpots(const Vector3& near, const Vector3& from) const {
    std::vector<Vector3> out;
    for (float r = 0; r <= 1.5f; r += 0.15f) {
        // Points on a ring stand about 0.15 apart, but there are at least 8: radius 0.15 would
        // give 6 and gets 8, radius 0.6 gets 25.
        int n = r == 0 ? 1 : std::max(8, int(2 * Mathf::PI * r / 0.15f));
        for (int i = 0; i < n; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(n);
            Vector3 p = near + Vector3(std::sin(a) * r, 0.5f, std::cos(a) * r);
            Vector3 surface;
            Collider* on = nullptr;
            if (!SurfaceBelow(p, 1.2f, surface, &on)) continue;
            // Counter tops only: not the floor where the player walks, nor the top of a box.
            if (std::fabs(surface.y - near.y) > 0.15f) continue;
            if (on && on->gameObject().GetComponentInParent<Interactable>()) continue;
            if (InStationVolume(surface + Vector3(0, 0.05f, 0))) continue;
            bool clear = true;
            // The sphere floats 0.02 above the surface so that it does not touch the counter top
            // itself.
            for (Collider* c : Physics::OverlapSphere(surface + Vector3(0, kSpotRadius + 0.02f, 0), kSpotRadius, Physics::AllLayers,
                                                      QueryTriggerInteraction::Collide)) {
                if (!c->enabled()) continue;
                // Triggers and loose bodies take the spot; fixed colliders do not.
                if (c->isTrigger || !Solid(c)) {
                    clear = false;
                    break;
                }
            }
            // Not at a counter's edge either: the item must come to rest on it.
            for (const Vector3& off : {Vector3(0.1f, 0, 0), Vector3(-0.1f, 0, 0), Vector3(0, 0, 0.1f), Vector3(0, 0, -0.1f)}) {
                Vector3 s2;
                // All four neighbours must have a surface within 0.01 of this height: around a
                // spot at 1.00, one at 0.98 rules it out.
                if (!SurfaceBelow(surface + off + Vector3(0, 0.1f, 0), 0.2f, s2) || std::fabs(s2.y - surface.y) > 0.01f) clear = false;
            }
            if (clear && Droppable(surface)) out.push_back(surface);
        }
    }
    auto score = [&](const Vector3& p) {
        Vector3 a = p - from, b = p - near;
        a.y = b.y = 0;
        // The way from the starting point counts in full, the distance to near by half. A spot 1.0
        // and 0.4 away scores 1.2 and goes before one at 0.9 and 0.8, which scores 1.3.
        return a.magnitude() + 0.5f * b.magnitude();
    };
    std::sort(out.begin(), out.end(), [&](const Vector3& a, const Vector3& b) { return score(a) < score(b); });
    // Cutting after the sort keeps the best spots.
    if (out.size() > kMaxParkSpots) out.resize(kMaxParkSpots);
    return out;
}
