#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotTask.h"
#include "game/flow/OrdedItemNew.h"

class Bun;
class CraftingStation;
class FryerBasket;
class GrabObject;
class Grill;
class Interactable;
class SceneObject;
class TriggerObject;

// Decides what the bot does next. It reads the order of the customer at the counter (or a list
// of dishes to make when nobody is there), looks at what lies on the stations and the grill and
// picks one task at a time by going down a table of named rules (serve what is finished, rescue
// meat before it burns, bring the meat to its bun, keep the grill filled for the next dishes,
// add what a dish still lacks, set down the next base ...). Whatever ends up in the hands is then
// taken where it belongs.
class BotBrain {
public:
    // Logs every task as it starts (for following a run by its log).
    static inline bool trace = false;

    void Think(BotContext& ctx, float dt);
    void Reset();

    // Dishes to make with nobody to serve; each finished one is kept in the hands.
    void SetPractice(std::vector<OrdedItemNew> items);
    bool practiceDone() const { return practiceDone_; }

    // Dishes thrown at customers and taken by them, since the counts were reset.
    int dishesServed() const { return served_; }
    // The same, by the served item's identifier.
    const std::map<int, int>& servedByDish() const { return servedByDish_; }
    void ResetCounts();
    // What the bot is busy with, for the log and for tests.
    std::string doing() const;

private:
    // Fry: into a fryer basket; Scoop: a container filled at a lifted basket; Brew: a cup, a
    // capsule or a lid onto the coffee machine; Pour: batter from the bottle onto the grill.
    enum class Aim { None, Serve, Station, Grill, Sauce, Park, Bin, Return, Keep, Fry, Scoop, Brew, Pour };
    struct Intent {
        Aim aim = Aim::None;
        Ref<CraftingStation> station;
        Ref<Bun> bun;
        Ref<SceneObject> customer;
        // The fryer basket or the coffee machine the held thing is for.
        Ref<TriggerObject> device;
        int sauce = -1;
        Vector3 back;

        Intent() = default;
        explicit Intent(Aim a) : aim(a) {}
        Intent(Aim a, CraftingStation* s);
        static Intent Serving(SceneObject* customer);
        static Intent Saucing(CraftingStation* s, Bun* bun, int sauce);
        static Intent For(Aim a, TriggerObject* device);
    };
    struct Open {
        OrdedItemNew item;
        int index = 0;
        // The station dish or the loose dish that is becoming or has become this item.
        GrabObject* dish = nullptr;
    };

    void ReadOrder();
    void AssignDishes(BotContext& ctx);
    bool ChooseWork(BotContext& ctx);

    // One named way of finding work; it returns whether it started a task.
    struct WorkRule {
        const char* name;
        bool (BotBrain::*apply)(BotContext&);
    };
    static const std::vector<WorkRule>& workRules();
    bool ServeFinished(BotContext& ctx);
    bool RescueFromGrill(BotContext& ctx);
    bool ClearStations(BotContext& ctx);
    bool MeatForDish(BotContext& ctx);
    bool EmptyBurnedBasket(BotContext& ctx);
    bool WorkFryer(BotContext& ctx);
    bool MakeCoffee(BotContext& ctx);
    bool FillGrill(BotContext& ctx);
    bool CompleteDish(BotContext& ctx);
    bool NextBase(BotContext& ctx);
    bool ServeAsFound(BotContext& ctx);
    bool TidyUp(BotContext& ctx);
    void HandleHeld(BotContext& ctx, GrabObject& held);
    bool Fetch(BotContext& ctx, GrabObject* item, Intent intent);
    // Presses a fixture with empty hands until `done` holds.
    bool Press(Interactable* fixture, std::function<bool()> done);
    // Free places on a grill for `n` pancakes, apart from each other and from those there.
    std::vector<Vector3> PourSpots(BotContext& ctx, int n, Grill*& grill) const;
    bool FetchFresh(BotContext& ctx, int id, Intent intent, const Vector3& near);
    void Push(std::unique_ptr<BotTask> task);
    bool Ignored(const Object* o) const;

    // Meat that the dishes on the stations and the next items still need, by identifier.
    int MeatDemand(int id) const;
    int MeatSupply(BotContext& ctx, int id) const;
    GrabObject* ReadyMeat(BotContext& ctx, int id) const;
    bool PutOnGrill(BotContext& ctx, int id);
    bool Spoiled(const GrabObject& g) const;
    bool Burning(BotContext& ctx, const GrabObject& g) const;

    std::unique_ptr<BotTask> task_;
    std::deque<std::unique_ptr<BotTask>> queue_;
    Intent intent_;
    Ref<GrabObject> intentFor_;
    bool intentForBox_ = false;
    // What the bot remembers about one object; forgotten once the object is gone, so that a
    // new object in its memory is never taken for it.
    template <class T>
    struct PerObject {
        std::unordered_map<const Object*, std::pair<Ref<Object>, T>> map;
        const T* Find(const Object* o) const {
            auto it = map.find(o);
            return it != map.end() && it->second.first.get() == o ? &it->second.second : nullptr;
        }
        T& operator[](Object* o) {
            auto& e = map[o];
            if (e.first.get() != o) e = {Ref<Object>(o), T{}};
            return e.second;
        }
        void Erase(const Object* o) { map.erase(o); }
        void Clear() { map.clear(); }
    };
    PerObject<float> ignored_;
    PerObject<int> failures_;
    PerObject<float> restingSince_;
    PerObject<int> heldFailures_;
    PerObject<int> ignoredTimes_;
    PerObject<std::pair<Vector3, float>> untouched_;
    float pause_ = 0;
    std::string why_;

    Ref<SceneObject> customer_;
    bool customerReady_ = false;
    std::vector<Open> open_;
    std::vector<OrdedItemNew> practice_;
    bool practiceMode_ = false;
    bool practiceDone_ = false;
    int served_ = 0;
    std::map<int, int> servedByDish_;
    // What the running serve throws.
    int serving_ = -1;
    float clock_ = 0;
    float idle_ = 0;
};
