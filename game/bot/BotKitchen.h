#pragma once
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Aabb.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/GrabObject.h"

class BotNavigator;
class CoffeeCapsule;
class CoffeeStation;
class Collider;
class CraftingStation;
class FryerBasket;
class Grill;
class Interactable;
class TriggerObject;

// What the bot sees of the kitchen: the items lying about and where they are, the grills, the
// assembly stations, the bins and the boxes that hand out ingredients. Read once per decision;
// the bot plans with it and acts only through the player's inputs.
class BotKitchen {
public:
    // A box that hands the player a fresh item when pressed.
    struct Source {
        Ref<Interactable> box;
        int id = -1;
        // The box hands out raw eggs.
        bool egg = false;
    };

    void Refresh();
    // Forgets the scene (after a scene change).
    void Reset();
    // The legs tell which places the hands can reach over.
    void SetLegs(BotNavigator* legs) { legs_ = legs; }

    // Grab objects in the scene that the player could pick up now (not held, not fixed to a dish).
    const std::vector<GrabObject*>& loose() const { return loose_; }
    // Grab objects lying on a grill, also those that cannot be picked up until they are done.
    const std::vector<GrabObject*>& cooking() const { return cooking_; }
    const std::vector<Grill*>& grills() const { return grills_; }
    const std::vector<CraftingStation*>& stations() const { return stations_; }
    const std::vector<TriggerObject*>& bins() const { return bins_; }
    const std::vector<FryerBasket*>& baskets() const { return baskets_; }
    const std::vector<CoffeeStation*>& coffeeMachines() const { return coffeeMachines_; }
    // The capsule slot that loads `machine`, or null.
    CoffeeCapsule* CapsuleSlotOf(const CoffeeStation& machine) const;
    const std::vector<Source>& sources() const { return sources_; }
    GrabObject* held() const;

    // The nearest loose item with identifier `id` that `accept` likes, or null.
    template <class F> GrabObject* Nearest(int id, const Vector3& from, F accept) const;
    // A box handing out `id`, the nearest first.
    Interactable* SourceOf(int id, const Vector3& from) const;
    // Whether `id` can be had at all: from a box or lying about.
    bool Obtainable(int id) const;

    bool OnGrill(const GrabObject& g) const;
    Grill* GrillUnder(const GrabObject& g) const;
    // The assembly station holding `g` as its base, or null.
    CraftingStation* StationHolding(const GrabObject& g) const;
    // Whether a loose `g` lies in an assembly station's volume without being its base.
    bool LyingOnStation(const GrabObject& g) const;

    // Free places on a grill's plate, where nothing lies yet: for dropping, those the hands
    // reach over, the nearest to the player first; for throwing, all of them, the middle first.
    std::vector<Vector3> GrillSpots(const Grill& grill, bool forThrow = false) const;
    // Where a base comes to rest on the station.
    static Vector3 StationPoint(const CraftingStation& s);
    // Free places on a counter near `near`, for putting things aside, the handiest from `from`
    // first.
    std::vector<Vector3> ParkSpots(const Vector3& near, const Vector3& from) const;
    // The top of a bin's opening.
    static Vector3 BinPoint(const TriggerObject& bin);

    static Aabb Bounds(const SceneObject& o, bool triggers);
    // The first solid surface below `p` within `depth`; false when there is none.
    static bool SurfaceBelow(const Vector3& p, float depth, Vector3& hit, Collider** on = nullptr);
    static Collider* TriggerOf(const SceneObject& o);

private:
    void FullScan();
    void Remember(GrabObject* g);
    bool InStationVolume(const Vector3& p) const;
    // Whether something can be let fall onto `p` from the hands.
    bool Droppable(const Vector3& p) const;

    BotNavigator* legs_ = nullptr;

    std::vector<std::pair<const GrabObject*, Ref<GrabObject>>> items_;
    std::unordered_set<const GrabObject*> known_;
    std::vector<Ref<Grill>> grillRefs_;
    std::vector<Ref<CraftingStation>> stationRefs_;
    std::vector<Ref<TriggerObject>> binRefs_;
    std::vector<Ref<FryerBasket>> basketRefs_;
    std::vector<Ref<CoffeeStation>> machineRefs_;
    std::vector<Ref<CoffeeCapsule>> slotRefs_;
    bool scanned_ = false;
    double lastScan_ = 0;
    std::vector<GrabObject*> loose_;
    std::vector<GrabObject*> cooking_;
    std::vector<Grill*> grills_;
    std::vector<CraftingStation*> stations_;
    // Their trigger volumes, in the same order, measured once a look-over: every item is tested
    // against every one of them, and the fixtures never move.
    std::vector<std::optional<Aabb>> grillVolumes_, stationVolumes_;
    std::vector<TriggerObject*> bins_;
    std::vector<FryerBasket*> baskets_;
    std::vector<CoffeeStation*> coffeeMachines_;
    std::vector<Source> sources_;
};

template <class F> GrabObject* BotKitchen::Nearest(int id, const Vector3& from, F accept) const {
    GrabObject* best = nullptr;
    float bestD = 1e9f;
    for (GrabObject* g : loose_) {
        if (g->grabObjectID != id || !accept(*g)) continue;
        float d = Vector3::Distance(from, g->transform().position());
        if (d < bestD) bestD = d, best = g;
    }
    return best;
}
