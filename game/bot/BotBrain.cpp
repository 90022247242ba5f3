/*
 * Decides what the cooking bot does next and carries it out as a chain of tasks, one at a time.
 * When no task is left, Think rescans the kitchen, reads the open order and matches dishes to it;
 * then HandleHeld finds a place for what is in the hand, or ChooseWork picks something to fetch. A
 * fetch leaves an intent behind that HandleHeld uses up once the thing is held, so getting and
 * placing are separate decisions. Failures are remembered per object and make the bot leave it
 * alone or put it down elsewhere.
 */
#include "game/bot/BotBrain.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/bot/BotFetchTask.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/bot/BotPlaceTask.h"
#include "game/bot/BotRecipe.h"
#include "game/bot/BotServeTask.h"
#include "game/bot/BotUseTask.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/Cup.h"
#include "game/kitchen/Egg.h"
#include "game/kitchen/Fries.h"
#include "game/kitchen/FryerBasket.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/PancakeMix.h"
#include "game/kitchen/SauceBottle.h"

namespace {
// How many of the next dishes without a base already get their meat on the grill.
constexpr int kLookahead = 2;
// Done meat is taken off the grill when it would burn within this many seconds.
constexpr float kBurnMargin = 6;
// A task that failed this often on one thing makes the bot leave it alone for a while.
constexpr int kFailuresToIgnore = 2;
constexpr float kIgnoreSeconds = 20;
// Drops onto a station's base or plate, above what is already there.
constexpr float kOntoBase = 0.05f;
constexpr float kPauseAfterFailure = 0.4f;
// Left lying this long, spare food is thrown away when there is nothing else to do.
constexpr float kTidyAfter = 20;
// Placing the same held thing failed this often: put it aside, and then simply let it fall.
constexpr int kPlaceFailuresToPark = 2;
constexpr int kPlaceFailuresToFloor = 4;
// Batter poured closer than this to a pancake pours none; spots for a pour keep this far apart.
constexpr float kPancakeGap = 0.42f;
// How long the aim rests on each spot of a pour: the bottle wants one second.
constexpr float kPourSeconds = 1.4f;
constexpr int kMaxPancakesAPour = 3;
// A cup or a lid is thrown at this height above its place on the coffee machine.
constexpr float kUnderTheHead = 0.05f;
// A bun takes 41 frames of aiming for its sauce; this is plenty more.
constexpr float kSqueezeSeconds = 2.5f;
// A container is used at the basket for this long at most.
constexpr float kScoopSeconds = 0.6f;

using Id = BotRecipe::Id;

bool IsBase(int id) { return id == Id::BurgerBun || id == Id::HotdogBun || id == Id::Bowl || id == Id::Plate; }
// What cooks on the grill and then goes onto a dish.
bool IsMeatId(int id) { return id == Id::Patty || id == Id::Sausage || id == Id::FriedEgg || id == Id::Pancake; }

// Counts every live pancake, wherever it is and however well cooked. The pour in HandleHeld takes
// this number beforehand and waits for it to rise.
int Pancakes() {
    int n = 0;
    for (GrabObject* g : Registered<GrabObject>::Live())
        if (g->GetComponent<Pancake>()) ++n;
    return n;
}

// Anything without a Meat component gives None, so a test for Raw, Done or Burned also rules out
// whatever does not cook.
Bun::MeatType CookState(const GrabObject& g) {
    if (const Meat* m = g.GetComponent<Meat>()) return m->meatType;
    return Bun::MeatType::None;
}

}  // namespace

BotBrain::Intent::Intent(Aim a, CraftingStation* s) : aim(a), station(s) {}

BotBrain::Intent BotBrain::Intent::Serving(SceneObject* customer) {
    Intent i(Aim::Serve);
    i.customer = customer;
    return i;
}

BotBrain::Intent BotBrain::Intent::For(Aim a, TriggerObject* device) {
    Intent i(a);
    i.device = device;
    return i;
}

// Leaves `back`, the place the bottle returns to, for the caller to fill in, as CompleteDish does
// before each fetch.
BotBrain::Intent BotBrain::Intent::Saucing(CraftingStation* s, Bun* bun, int sauce) {
    Intent i(Aim::Sauce, s);
    i.bun = bun;
    i.sauce = sauce;
    return i;
}

// Drops the plan, the running task and all memory of failures. The served counts, the practice
// list and clock_ stay. The clock may run on because every time stamp compared with it is cleared
// here.
void BotBrain::Reset() {
    task_.reset();
    queue_.clear();
    intent_ = Intent{};
    intentFor_.reset();
    intentForBox_ = false;
    ignored_.Clear();
    failures_.Clear();
    restingSince_.Clear();
    heldFailures_.Clear();
    ignoredTimes_.Clear();
    untouched_.Clear();
    pause_ = 0;
    customer_.reset();
    customerReady_ = false;
    open_.clear();
    idle_ = 0;
}

void BotBrain::ResetCounts() {
    served_ = 0;
    servedByDish_.clear();
}

// An empty list switches practice mode off again. In practice mode dishes are made and kept rather
// than served to a customer.
void BotBrain::SetPractice(std::vector<OrdedItemNew> items) {
    practice_ = std::move(items);
    practiceMode_ = !practice_.empty();
    practiceDone_ = false;
}

std::string BotBrain::doing() const { return task_ ? task_->name() : std::string("nothing"); }

// The entry is not removed when its time is up; it simply stops counting once clock_ has passed
// it.
bool BotBrain::Ignored(const Object* o) const {
    const float* until = ignored_.Find(o);
    return until && *until > clock_;
}

void BotBrain::Push(std::unique_ptr<BotTask> task) { queue_.push_back(std::move(task)); }

void BotBrain::ReadOrder() {
    open_.clear();
    customer_.reset();
    customerReady_ = false;
    // Practice leaves customer_ empty and customerReady_ false, so the rules have to ask for
    // practiceMode_ before they think of serving.
    if (practiceMode_) {
        for (size_t i = 0; i < practice_.size(); ++i)
            if (!practice_[i].orderDone) open_.push_back({practice_[i], int(i), nullptr});
        return;
    }
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
    if (!c)
        for (Customer* x : Registered<Customer>::LiveInHierarchyOrder())
            if (x->DidOrder() && x->canInteract) c = x;
    // The order counts once it is up on the whiteboard, as it does for a person.
    if (!c || !c->DidOrder() || c->followPlayer) return;
    customer_ = &c->gameObject();
    // Kept apart from the order itself: a customer who has ordered but cannot be interacted with
    // yet still gets cooked for, and only the serving waits.
    customerReady_ = c->canInteract;
    for (size_t i = 0; i < c->endlessOrder.size(); ++i)
        if (!c->endlessOrder[i].orderDone) open_.push_back({c->endlessOrder[i], int(i), nullptr});
}

bool BotBrain::Spoiled(const GrabObject& g) const {
    return g.isStinky() || CookState(g) == Bun::MeatType::Burned;
}

// Looks ahead kBurnMargin seconds at the grill's speed. With a grillSpeed of 1 and a burn value of
// 20, done meat counts as burning from a cook value of 14, since 14 + 1 * 6 reaches 20. Raw meat,
// meat off the grill and a game mode where nothing burns give false.
bool BotBrain::Burning(BotContext& ctx, const GrabObject& g) const {
    const Meat* m = g.GetComponent<Meat>();
    Grill* grill = ctx.kitchen.GrillUnder(g);
    if (!m || !grill || m->meatType != Bun::MeatType::Done) return false;
    GameManager* gm = GameManager::instance;
    if (gm && !gm->canBurnStuff) return false;
    float cook = 0;
    if (const Burger* b = dynamic_cast<const Burger*>(m)) cook = b->cookValue;
    else if (const Hotdog* h = dynamic_cast<const Hotdog*>(m)) cook = h->cookValue;
    else if (const FriedEgg* e = dynamic_cast<const FriedEgg*>(m)) cook = e->cookValue;
    else if (const Pancake* p = dynamic_cast<const Pancake*>(m)) cook = p->cookValue;
    return cook + grill->grillSpeed * kBurnMargin >= m->GetBurnValue();
}

// Gives each open order line at most one dish. What stands on the stations claims first, finished
// or not; loose things then get the remaining lines, but only if they are already complete. A
// half-made dish lying elsewhere therefore holds no line, and a new base can be fetched for it.
void BotBrain::AssignDishes(BotContext& ctx) {
    std::vector<bool> used(open_.size(), false);
    auto claim = [&](GrabObject* g, bool finishedOnly) {
        // The first pass looks for a line the object already satisfies, the second for one it can
        // still grow into. Otherwise a complete dish could be tied to an earlier line that wants
        // more on it and not be recognised as finished.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < open_.size(); ++i) {
                if (used[i]) continue;
                bool fits = pass == 0 ? BotRecipe::Satisfies(*g, open_[i].item)
                                      : !finishedOnly && BotRecipe::LeadsTo(*g, open_[i].item);
                if (!fits) continue;
                used[i] = true;
                open_[i].dish = g;
                return;
            }
    };
    for (CraftingStation* s : ctx.kitchen.stations())
        if (GrabObject* x = s->currentCraftingObj.get()) claim(x, false);
    for (GrabObject* g : ctx.kitchen.loose())
        if (!ctx.kitchen.StationHolding(*g) && !g->isStinky()) claim(g, true);
}

// Counts the pieces of one meat that the open lines still lack. A dish already begun counts all it
// misses; of the lines without a dish only the first kLookahead with a base count. With four open
// burgers of one patty each and none begun, the demand is 2, so the grill is not filled for dishes
// far down the list.
int BotBrain::MeatDemand(int id) const {
    int demand = 0, ahead = 0;
    for (const Open& o : open_) {
        BotRecipe r = BotRecipe::For(o.item);
        if (!r.makeable) continue;
        if (o.dish) {
            if (BotRecipe::NeedsMeat(*o.dish) && r.meat == id) ++demand;
            for (int m : BotRecipe::Missing(*o.dish, o.item))
                if (m == id) ++demand;
            continue;
        }
        if (ahead >= kLookahead || r.base < 0) continue;
        ++ahead;
        if (r.meat == id) ++demand;
        for (int s : r.solids)
            if (s == id) ++demand;
    }
    return demand;
}

// What is on its way to meet MeatDemand: unspoiled meat cooking at any stage, and done meat lying
// elsewhere. Raw meat off the grill does not count, since FillGrill still has to put it on.
int BotBrain::MeatSupply(BotContext& ctx, int id) const {
    int supply = 0;
    for (GrabObject* g : ctx.kitchen.cooking())
        if (g->grabObjectID == id && !Spoiled(*g)) ++supply;
    for (GrabObject* g : ctx.kitchen.loose()) {
        // Things on a grill are skipped here because the loop above deals with the cooking ones;
        // counting them twice would leave the grill short.
        if (g->grabObjectID != id || Spoiled(*g) || Ignored(g) || ctx.kitchen.LyingOnStation(*g) || ctx.kitchen.OnGrill(*g)) continue;
        if (CookState(*g) == Bun::MeatType::Done) ++supply;
    }
    return supply;
}

// The filter does not leave out done meat still on the grill, so a dish can be supplied straight
// from there.
GrabObject* BotBrain::ReadyMeat(BotContext& ctx, int id) const {
    return ctx.kitchen.Nearest(id, BotNavigator::Feet(), [&](GrabObject& g) {
        return CookState(g) == Bun::MeatType::Done && !g.isStinky() && !Ignored(&g) && !ctx.kitchen.LyingOnStation(g);
    });
}

// Only queues the task; the object is not in the hand yet. The intent is stored together with the
// object, and HandleHeld applies it only if that same object was picked up. False means nothing
// was started, so a rule can try its next choice.
bool BotBrain::Fetch(BotContext& ctx, GrabObject* item, Intent intent) {
    if (!item || Ignored(item)) return false;
    intent_ = intent;
    intentFor_ = item;
    intentForBox_ = false;
    Push(std::make_unique<BotFetchTask>(item));
    queue_.back()->reason = why_;
    return true;
}

// For fixtures that are operated rather than carried. No intent is left, as nothing ends up in the
// hand; `done` tells the task when the press has had its effect.
bool BotBrain::Press(Interactable* fixture, std::function<bool()> done) {
    if (!fixture || Ignored(fixture)) return false;
    intent_ = Intent{};
    intentFor_.reset();
    intentForBox_ = false;
    Push(std::make_unique<BotFetchTask>(fixture, std::move(done)));
    queue_.back()->reason = why_;
    return true;
}

// The item does not exist until the box hands it out, so it cannot be named in intentFor_.
// intentForBox_ makes HandleHeld apply the intent to whatever is held next.
bool BotBrain::FetchFresh(BotContext& ctx, int id, Intent intent, const Vector3& near) {
    Interactable* box = ctx.kitchen.SourceOf(id, near);
    if (!box || Ignored(box)) return false;
    intent_ = intent;
    intentFor_.reset();
    intentForBox_ = true;
    Push(std::make_unique<BotFetchTask>(box));
    queue_.back()->reason = why_;
    return true;
}

// Starts the way to one more piece of this meat on a grill, with lying food preferred to a fresh
// one from a box. Without a free spot it gives up before fetching, as the piece would only have to
// be put aside again.
bool BotBrain::PutOnGrill(BotContext& ctx, int id) {
    bool spot = false;
    for (Grill* g : ctx.kitchen.grills())
        if (!ctx.kitchen.GrillSpots(*g, id == Id::FriedEgg).empty()) spot = true;
    if (!spot) return false;
    Intent toGrill(Aim::Grill);
    const Vector3 me = BotNavigator::Feet();
    if (id == Id::Pancake) {
        // Pancakes are poured from the batter bottle.
        Grill* grill = nullptr;
        // A free spot is not enough for batter: it also has to be kPancakeGap away from the
        // pancakes already there.
        if (PourSpots(ctx, 1, grill).empty()) return false;
        GrabObject* bottle = ctx.kitchen.Nearest(Id::PancakeMix, me, [&](GrabObject& g) { return !Ignored(&g); });
        if (bottle) return Fetch(ctx, bottle, Intent(Aim::Pour));
        return FetchFresh(ctx, Id::PancakeMix, Intent(Aim::Pour), me);
    }
    if (id == Id::FriedEgg) {
        // A fried egg comes from an egg broken over the grill.
        GrabObject* best = nullptr;
        float bestD = 1e9f;
        for (GrabObject* g : ctx.kitchen.loose()) {
            if (!g->GetComponent<Egg>() || Ignored(g)) continue;
            float d = Vector3::Distance(me, g->transform().position());
            if (d < bestD) bestD = d, best = g;
        }
        if (best) return Fetch(ctx, best, toGrill);
        // The box is found by its egg flag and asked for its own id, because what it hands out is
        // an egg and not yet the fried egg that was requested.
        for (const BotKitchen::Source& s : ctx.kitchen.sources())
            if (s.egg && s.box) return FetchFresh(ctx, s.id, toGrill, me);
        return false;
    }
    GrabObject* raw = ctx.kitchen.Nearest(id, me, [&](GrabObject& g) {
        return CookState(g) == Bun::MeatType::Raw && !ctx.kitchen.OnGrill(g) && !g.isStinky() && !Ignored(&g) &&
               !ctx.kitchen.LyingOnStation(g);
    });
    if (raw) return Fetch(ctx, raw, toGrill);
    return FetchFresh(ctx, id, toGrill, me);
}

// Finished dishes go out first.
bool BotBrain::ServeFinished(BotContext& ctx) {
    for (Open& o : open_) {
        if (!o.dish || !BotRecipe::Satisfies(*o.dish, o.item)) continue;
        if (practiceMode_) return Fetch(ctx, o.dish, Intent(Aim::Keep));
        if (customerReady_ && Fetch(ctx, o.dish, Intent::Serving(customer_.get()))) return true;
    }
    return false;
}

// Meat on the grill that has burned, or soon would, comes off it.
bool BotBrain::RescueFromGrill(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    for (GrabObject* g : k.loose()) {
        if (!IsMeatId(g->grabObjectID) || !k.OnGrill(*g) || Ignored(g)) continue;
        if (Spoiled(*g)) return Fetch(ctx, g, Intent(Aim::Bin));
        if (Burning(ctx, *g)) {
            // Meat about to burn is left where it is when a dish on a station waits for that kind:
            // MeatForDish, a later rule, carries it straight over. Parking it first would cost a
            // second trip.
            bool wanted = false;
            for (Open& o : open_)
                if (o.dish && k.StationHolding(*o.dish) && BotRecipe::NeedsMeat(*o.dish) &&
                    BotRecipe::For(o.item).meat == g->grabObjectID)
                    wanted = true;
            if (!wanted) return Fetch(ctx, g, Intent(Aim::Park));
        }
    }
    return false;
}

// A station holding what nobody ordered, or littered with what it refused, is cleared.
bool BotBrain::ClearStations(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    // Without this test a dish begun for the next customer would be thrown away whenever no order
    // is open, since nothing is assigned then.
    if (!open_.empty()) {
        for (CraftingStation* s : k.stations()) {
            GrabObject* x = s->currentCraftingObj.get();
            if (!x) continue;
            bool assigned = false;
            for (Open& o : open_)
                if (o.dish == x) assigned = true;
            if (!assigned && Fetch(ctx, x, Intent(Aim::Bin))) return true;
        }
    }
    for (GrabObject* g : k.loose()) {
        if (!k.LyingOnStation(*g)) {
            restingSince_.Erase(g);
            continue;
        }
        // A thing just dropped gets a second in which the station can accept it. After that it
        // counts as refused and is picked up with an empty intent, so HandleHeld judges it afresh.
        // Leaving the station erases the time, and the wait starts over.
        if (!restingSince_.Find(g)) restingSince_[g] = clock_;
        if (clock_ - *restingSince_.Find(g) > 1.0f && Fetch(ctx, g, Intent())) return true;
    }
    return false;
}

// Cooked meat goes onto the dish waiting for it.
bool BotBrain::MeatForDish(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    for (Open& o : open_) {
        if (!o.dish) continue;
        CraftingStation* s = k.StationHolding(*o.dish);
        if (!s) continue;
        BotRecipe r = BotRecipe::For(o.item);
        // Holds the dish's main meat if it is still missing, followed by any meat among its other
        // missing parts. The first one that is ready and can be fetched is taken.
        std::vector<int> wants;
        if (BotRecipe::NeedsMeat(*o.dish)) wants.push_back(r.meat);
        for (int m : BotRecipe::Missing(*o.dish, o.item))
            if (IsMeatId(m)) wants.push_back(m);
        for (int m : wants)
            if (GrabObject* meat = ReadyMeat(ctx, m); meat && Fetch(ctx, meat, Intent(Aim::Station, s))) return true;
    }
    return false;
}

// Burned food in a fryer basket is lifted out and thrown away, so that the basket fries again.
bool BotBrain::EmptyBurnedBasket(BotContext& ctx) {
    for (FryerBasket* b : ctx.kitchen.baskets()) {
        if (!b->burned || !b->isClickable || Ignored(b)) continue;
        Ref<FryerBasket> basket(b);
        // The press is done when the basket's position has changed from what it was, so the same
        // test serves for lifting it and for lowering it again. It is read before the press
        // because the callback has nothing else to compare with.
        const bool lifted = b->canCollectFriedItems();
        return Press(b, [basket, lifted] { return basket && basket->canCollectFriedItems() != lifted; });
    }
    return false;
}

// Fries, onion rings and nuggets: a raw portion into a free basket, a done basket lifted, and the
// lifted portion scooped into an empty container, which is then served like any finished dish.
bool BotBrain::WorkFryer(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    // One counter per fried kind, indexed by the distance of its raw id from RawFries. This relies
    // on the three raw ids following each other in the same order as the values of
    // GetFryerObjectIndex.
    std::array<int, 3> wanted{};
    for (Open& o : open_)
        if (int raw = BotRecipe::For(o.item).fried; raw >= 0 && !o.dish) ++wanted[size_t(raw - Id::RawFries)];
    for (FryerBasket* b : k.baskets()) {
        const int kind = b->GetFryerObjectIndex();
        if (kind < 0 || kind > 2 || b->burned || wanted[size_t(kind)] == 0) continue;
        // A basket already holding this kind covers one wanted portion, even while it still fries
        // or is being ignored. With two portions wanted and one frying, the count drops to 1 and
        // the loop below starts just one more.
        --wanted[size_t(kind)];
        if (Ignored(b)) continue;
        if (b->canCollectFriedItems()) {
            Intent scoop = Intent::For(Aim::Scoop, b);
            GrabObject* box = k.Nearest(Id::FriesBox, me, [&](GrabObject& g) {
                const Fries* f = g.GetComponent<Fries>();
                return f && !f->filled() && !g.isStinky() && !Ignored(&g);
            });
            if (box && Fetch(ctx, box, scoop)) return true;
            if (FetchFresh(ctx, Id::FriesBox, scoop, me)) return true;
        } else if (b->isClickable) {
            Ref<FryerBasket> basket(b);
            if (Press(b, [basket] { return basket && basket->canCollectFriedItems(); })) return true;
        }
    }
    // What is left in `wanted` has no basket yet. A portion needs a basket that is empty, not
    // frying and not lifted.
    for (size_t kind = 0; kind < wanted.size(); ++kind) {
        if (wanted[kind] == 0) continue;
        for (FryerBasket* b : k.baskets()) {
            if (b->GetFryerObjectIndex() >= 0 || b->isFrying() || b->canCollectFriedItems() || Ignored(b)) continue;
            const int raw = Id::RawFries + int(kind);
            Intent fry = Intent::For(Aim::Fry, b);
            GrabObject* portion = k.Nearest(raw, me, [&](GrabObject& g) { return !Spoiled(g) && !Ignored(&g); });
            if (portion && Fetch(ctx, portion, fry)) return true;
            if (FetchFresh(ctx, raw, fry, me)) return true;
        }
    }
    return false;
}

// Coffee: a cup on the machine, a capsule in its slot, the lid once it has poured; the finished
// cup is taken off the machine and served.
bool BotBrain::MakeCoffee(BotContext& ctx) {
    bool wanted = false;
    for (Open& o : open_)
        if (!o.dish && o.item.objectID == Id::Coffee) wanted = true;
    if (!wanted) return false;
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    for (CoffeeStation* m : k.coffeeMachines()) {
        Cup* cup = m->currentCraftingObj.get();
        // The coffee is ready once the cup carries the Coffee id and can be picked up. While no
        // customer is ready, the cup stays on the machine and the next machine is looked at.
        if (cup && cup->grabObjectID == Id::Coffee && cup->canInteract) {
            if (cup->isStinky()) return Fetch(ctx, cup, Intent(Aim::Bin));
            if (practiceMode_) return Fetch(ctx, cup, Intent(Aim::Keep));
            if (customerReady_ && Fetch(ctx, cup, Intent::Serving(customer_.get()))) return true;
            continue;
        }
        // The next part depends on how far the machine is: poured wants the lid, brewing wants
        // nothing but time, then comes a missing cup and last a missing capsule. Brewing is tested
        // before the missing parts so that nothing is thrown at a running machine.
        int part = -1;
        if (cup && m->isPoured()) part = Id::Lid;
        else if (m->isBrewing()) continue;
        else if (!cup) part = Id::Cup;
        else if (!m->alreadyHasCoffeeCapsule()) part = Id::Capsule;
        if (part < 0) continue;
        Intent brew = Intent::For(Aim::Brew, m);
        GrabObject* g = k.Nearest(part, me, [&](GrabObject& x) { return !x.isStinky() && !Ignored(&x); });
        if (g && Fetch(ctx, g, brew)) return true;
        if (FetchFresh(ctx, part, brew, me)) return true;
    }
    return false;
}

// Picks up to n places for batter, all on one grill, because a single pour is aimed at one grill.
// `grill` is set only when at least one place is found, so callers must check the result before
// using it. It can return fewer than n.
std::vector<Vector3> BotBrain::PourSpots(BotContext& ctx, int n, Grill*& grill) const {
    BotKitchen& k = ctx.kitchen;
    std::vector<Vector3> spots;
    for (Grill* g : k.grills()) {
        for (const Vector3& p : k.GrillSpots(*g, true)) {
            bool clear = true;
            for (GrabObject* c : k.cooking())
                if (c->GetComponent<Pancake>() && Vector3::Distance(c->transform().position(), p) < kPancakeGap) clear = false;
            // New places also keep clear of each other. From candidates in a row at 0, 0.2, 0.4
            // and 0.6, with n at 2, it takes 0 and 0.6: the ones between are closer than 0.42 to
            // the first.
            for (const Vector3& s : spots)
                if (Vector3::Distance(s, p) < kPancakeGap) clear = false;
            if (clear) spots.push_back(p);
            if (int(spots.size()) >= n) break;
        }
        if (!spots.empty()) {
            grill = g;
            return spots;
        }
    }
    return spots;
}

// The grill is kept busy with what the next dishes need.
bool BotBrain::FillGrill(BotContext& ctx) {
    for (int id : {int(Id::Patty), int(Id::Sausage), int(Id::FriedEgg), int(Id::Pancake)})
        if (MeatDemand(id) > MeatSupply(ctx, id) && PutOnGrill(ctx, id)) return true;
    return false;
}

// The rest of what a dish on a station lacks.
bool BotBrain::CompleteDish(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    for (Open& o : open_) {
        if (!o.dish) continue;
        CraftingStation* s = k.StationHolding(*o.dish);
        // The main meat goes on before anything else. Until then the dish is left to MeatForDish,
        // and no sauce or topping is fetched for it.
        if (!s || BotRecipe::NeedsMeat(*o.dish)) continue;
        for (int n : BotRecipe::Missing(*o.dish, o.item)) {
            if (IsMeatId(n)) continue;
            if (n == Id::Ketchup || n == Id::Mustard) {
                Bun* bun = o.dish->GetComponent<Bun>();
                if (!bun) continue;
                GrabObject* bottle = k.Nearest(n, me, [&](GrabObject& g) { return g.GetComponent<SauceBottle>() && !Ignored(&g); });
                Intent sauce = Intent::Saucing(s, bun, n);
                if (bottle) {
                    // Back where it stood, unless that was the floor.
                    sauce.back = bottle->transform().position();
                    // More than 0.3 below the station's point is taken for the floor. With the
                    // station at height 1.0, a bottle standing at 0.8 goes back to its place,
                    // while one found at 0.1 is brought to the station.
                    if (sauce.back.y < BotKitchen::StationPoint(*s).y - 0.3f) sauce.back = BotKitchen::StationPoint(*s);
                    if (Fetch(ctx, bottle, sauce)) return true;
                }
                sauce.back = BotKitchen::StationPoint(*s);
                if (FetchFresh(ctx, n, sauce, me)) return true;
                continue;
            }
            GrabObject* part = k.Nearest(n, me, [&](GrabObject& g) {
                // Leaving out what a station holds keeps the bot from taking one dish apart to
                // complete another.
                return !Spoiled(g) && !Ignored(&g) && !k.OnGrill(g) && !k.LyingOnStation(g) && !k.StationHolding(g);
            });
            if (part && Fetch(ctx, part, Intent(Aim::Station, s))) return true;
            if (FetchFresh(ctx, n, Intent(Aim::Station, s), me)) return true;
        }
    }
    return false;
}

// A free station gets the base of the next dish.
bool BotBrain::NextBase(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    for (CraftingStation* s : k.stations()) {
        if (s->currentCraftingObj) continue;
        for (Open& o : open_) {
            // Lines with a dish, lines that cannot be made and lines without a base are passed
            // over, so the station gets the base of the earliest line that still needs one.
            if (o.dish) continue;
            BotRecipe r = BotRecipe::For(o.item);
            if (!r.makeable || r.base < 0) continue;
            // A clean base: nothing on it yet, and a bun without its meat.
            GrabObject* base = k.Nearest(r.base, me, [&](GrabObject& g) {
                const Bun* bun = g.GetComponent<Bun>();
                return g.additions.empty() && !Spoiled(g) && !Ignored(&g) && !k.LyingOnStation(g) &&
                       (!bun || bun->meatType == Bun::MeatType::None);
            });
            if (base && Fetch(ctx, base, Intent(Aim::Station, s))) return true;
            if (FetchFresh(ctx, r.base, Intent(Aim::Station, s), me)) return true;
            // Only that earliest line is tried for this station. If its base cannot be had, the
            // bot does not begin a later one here.
            break;
        }
    }
    return false;
}

// What is served just as it is found.
bool BotBrain::ServeAsFound(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    for (Open& o : open_) {
        BotRecipe r = BotRecipe::For(o.item);
        if (o.dish || r.base >= 0 || !r.makeable) continue;
        Intent out = practiceMode_ ? Intent(Aim::Keep) : Intent::Serving(customer_.get());
        if (!practiceMode_ && !customerReady_) continue;
        GrabObject* item = k.Nearest(o.item.objectID, me, [&](GrabObject& g) { return !Spoiled(g) && !Ignored(&g); });
        if (item && Fetch(ctx, item, out)) return true;
        if (FetchFresh(ctx, o.item.objectID, out, me)) return true;
    }
    return false;
}

// Nothing else to do: food left lying about that a box hands out fresh goes into the bin.
bool BotBrain::TidyUp(BotContext& ctx) {
    BotKitchen& k = ctx.kitchen;
    const Vector3 me = BotNavigator::Feet();
    if (k.bins().empty()) return false;
    for (GrabObject* g : k.loose()) {
        if (Ignored(g) || k.OnGrill(*g) || k.StationHolding(*g) || g->GetComponent<SauceBottle>()) continue;
        bool food = IsBase(g->grabObjectID) || IsMeatId(g->grabObjectID) || g->GetComponent<Egg>() ||
                    g->grabObjectID == Id::Cheddar || g->grabObjectID == Id::Lettuce || g->grabObjectID == Id::Topping23 ||
                    g->grabObjectID == Id::Topping25 || g->grabObjectID == Id::EggsAndSausages;
        // Food that is still good is thrown away only if some box can replace it; what cannot be
        // had again stays, unless it is spoiled.
        if (!food || (!Spoiled(*g) && !k.SourceOf(g->grabObjectID, me))) continue;
        bool wanted = false;
        // Good food is spared when it is an assigned dish, when a dish on a station lacks it, or
        // when it is a meat in demand. Spoiled food gets no such protection.
        for (Open& o : open_) {
            if (o.dish == g) wanted = true;
            if (!o.dish || !k.StationHolding(*o.dish)) continue;
            for (int m : BotRecipe::Missing(*o.dish, o.item))
                if (m == g->grabObjectID) wanted = true;
            if (BotRecipe::NeedsMeat(*o.dish) && BotRecipe::For(o.item).meat == g->grabObjectID) wanted = true;
        }
        if (IsMeatId(g->grabObjectID) && MeatDemand(g->grabObjectID) > 0) wanted = true;
        if (wanted && !Spoiled(*g)) continue;
        // The time starts when the thing is first seen lying here, and again whenever it has moved
        // more than 0.05. Food pushed about or just put down thus gets the full kTidyAfter seconds
        // each time.
        if (!untouched_.Find(g)) untouched_[g] = {g->transform().position(), clock_};
        auto& [at, since] = untouched_[g];
        if (Vector3::Distance(at, g->transform().position()) > 0.05f) {
            at = g->transform().position();
            since = clock_;
        }
        if (clock_ - since > kTidyAfter && Fetch(ctx, g, Intent(Aim::Bin))) return true;
    }
    return false;
}

// The table is built once and shared. To add a rule, write a member that queues a task and returns
// true, or returns false with nothing queued, and place it where its urgency belongs. The name
// appears in the trace as the reason for the task.
const std::vector<BotBrain::WorkRule>& BotBrain::workRules() {
    // In order of priority: the first rule that starts a task wins.
    static const std::vector<WorkRule> rules = {
        {"finished dish", &BotBrain::ServeFinished},
        {"off the grill", &BotBrain::RescueFromGrill},
        {"clearing the station", &BotBrain::ClearStations},
        {"meat for the dish", &BotBrain::MeatForDish},
        {"burned food out of the fryer", &BotBrain::EmptyBurnedBasket},
        {"fryer", &BotBrain::WorkFryer},
        {"coffee", &BotBrain::MakeCoffee},
        {"for the grill", &BotBrain::FillGrill},
        {"for the dish", &BotBrain::CompleteDish},
        {"base of the next dish", &BotBrain::NextBase},
        {"served as it is", &BotBrain::ServeAsFound},
        {"tidying up", &BotBrain::TidyUp},
    };
    return rules;
}

bool BotBrain::ChooseWork(BotContext& ctx) {
    for (const WorkRule& rule : workRules()) {
        // Set before the rule runs, because Fetch, FetchFresh and Press copy it into the task they
        // queue.
        why_ = rule.name;
        if ((this->*rule.apply)(ctx)) return true;
    }
    return false;
}

// First settles on an aim, from the intent of the fetch or from what the object is; then replaces
// aims that are no longer possible; then queues the task for it. A case that returns has dealt
// with the object. One that leaves the switch falls through to the code at the end, which puts it
// on a counter, in a bin or on the floor.
void BotBrain::HandleHeld(BotContext& ctx, GrabObject& held) {
    BotKitchen& k = ctx.kitchen;
    Intent in;
    if ((intentFor_ && intentFor_.get() == &held) || intentForBox_) in = intent_;
    // Used up at once. If the placing fails, the next call finds no intent and decides from the
    // object and the orders as they are then.
    intent_ = Intent{};
    intentFor_.reset();
    intentForBox_ = false;
    const int id = held.grabObjectID;
    const std::string what = held.gameObject().name;
    const int placeFailures = heldFailures_.Find(&held) ? *heldFailures_.Find(&held) : 0;
    // The last resort against trying for ever: after four misses the thing is let go where the bot
    // stands. The count is erased, so picking it up later starts from zero.
    if (placeFailures >= kPlaceFailuresToFloor) {
        heldFailures_.Erase(&held);
        Push(std::make_unique<BotPlaceTask>(BotNavigator::Feet(), BotPlaceTask::Mode::Here, what));
        return;
    }

    // Whatever the plan was, a finished dish is served and a spoiled one thrown away.
    bool finished = false;
    for (Open& o : open_)
        if (BotRecipe::Satisfies(held, o.item)) finished = true;
    // An aim is worked out when the fetch left none, and also when the object turns out to be a
    // finished dish on its way to something else. Serve and Keep already suit a finished dish and
    // are left alone.
    if (in.aim == Aim::None || (in.aim != Aim::Serve && in.aim != Aim::Keep && finished)) {
        if (finished) in.aim = practiceMode_ ? Aim::Keep : Aim::Serve;
        else if (Spoiled(held) && held.GetComponent<Meat>()) in.aim = Aim::Bin;
        else if (CookState(held) == Bun::MeatType::Raw && (id == Id::Patty || id == Id::Sausage)) in.aim = Aim::Grill;
        else if (held.GetComponent<Egg>()) in.aim = MeatDemand(Id::FriedEgg) > MeatSupply(ctx, Id::FriedEgg) ? Aim::Grill : Aim::Park;
        else if (held.GetComponent<SauceBottle>() || held.GetComponent<PancakeMix>()) in.aim = Aim::Park;
        else {
            // Parking is the answer unless a dish on a station can use the thing now. While that
            // dish waits for its main meat, only done meat of that kind qualifies; afterwards any
            // missing part does.
            in.aim = Aim::Park;
            for (Open& o : open_) {
                if (!o.dish || !k.StationHolding(*o.dish)) continue;
                CraftingStation* s = k.StationHolding(*o.dish);
                bool needs = false;
                if (BotRecipe::NeedsMeat(*o.dish)) needs = BotRecipe::For(o.item).meat == id && CookState(held) == Bun::MeatType::Done;
                else
                    for (int m : BotRecipe::Missing(*o.dish, o.item))
                        if (m == id) needs = true;
                if (needs) {
                    in = Intent(Aim::Station, s);
                    break;
                }
            }
            if (in.aim == Aim::Park && IsBase(id))
                for (CraftingStation* s : k.stations())
                    if (!s->currentCraftingObj) {
                        bool wanted = false;
                        for (Open& o : open_)
                            if (!o.dish && BotRecipe::For(o.item).base == id) wanted = true;
                        if (wanted) in = Intent(Aim::Station, s);
                    }
        }
    }
    // These corrections run in order, and later ones see the result of earlier ones. A breakable
    // thing that missed twice first becomes Park here and is then turned into Bin by the next
    // step, if there is a bin and this is no practice.
    if (placeFailures >= kPlaceFailuresToPark && in.aim != Aim::Keep) in.aim = Aim::Park;
    // What breaks cannot be let fall far: after one miss it goes into the bin.
    if (held.breakable && placeFailures >= 1 && in.aim == Aim::Park && !k.bins().empty() && !practiceMode_) in.aim = Aim::Bin;
    // Customer, station, bun or device may have gone or changed while the bot was walking. The
    // cases below use them directly, so an aim that has lost its target must be replaced here.
    if (in.aim == Aim::Serve && (practiceMode_ || !customerReady_ || !customer_)) in.aim = practiceMode_ ? Aim::Keep : Aim::Park;
    if (in.aim == Aim::Station && !in.station) in.aim = Aim::Park;
    if (in.aim == Aim::Sauce && !in.bun) in.aim = Aim::Return;
    if ((in.aim == Aim::Fry || in.aim == Aim::Scoop || in.aim == Aim::Brew) && !in.device) in.aim = Aim::Park;

    switch (in.aim) {
    case Aim::Serve: {
        // Remembered because the dish is handed over by the time the task ends; Think then counts
        // the serving under this id.
        serving_ = id;
        Push(std::make_unique<BotServeTask>(customer_.get(), held.unheldMass()));
        return;
    }
    case Aim::Keep:
        // Ticks off the first practice line this dish satisfies. If that was the last one,
        // practice ends with the dish still in the hand and no task queued. Otherwise the dish is
        // parked to free the hands for the next.
        for (OrdedItemNew& p : practice_)
            if (!p.orderDone && BotRecipe::Satisfies(held, p)) {
                p.orderDone = true;
                bool all = std::all_of(practice_.begin(), practice_.end(), [](const OrdedItemNew& q) { return q.orderDone; });
                if (all) {
                    practiceDone_ = true;
                    return;
                }
                break;
            }
        in.aim = Aim::Park;
        break;
    case Aim::Station: {
        CraftingStation* s = in.station.get();
        GrabObject* base = s->currentCraftingObj.get();
        if (base) {
            // Aims over the middle of the base at the height of its highest part. With the origin
            // at 1.00 and the top of its bounds at 1.08 the target is 1.08, and kOntoBase is added
            // as the drop height. The larger of the two keeps the target from falling below the
            // origin.
            Vector3 top = BotKitchen::Bounds(base->gameObject(), false).max;
            Vector3 at = base->transform().position();
            Push(std::make_unique<BotPlaceTask>(Vector3(at.x, std::max(top.y, at.y), at.z), BotPlaceTask::Mode::Catch,
                                                s->gameObject().name, kOntoBase));
        } else {
            Push(std::make_unique<BotPlaceTask>(BotKitchen::StationPoint(*s), BotPlaceTask::Mode::Catch, s->gameObject().name, 0.03f));
        }
        return;
    }
    case Aim::Grill: {
        // An egg is thrown to break on the plate, well inside its edges.
        bool egg = held.GetComponent<Egg>() != nullptr;
        // The free spots of all grills are collected, so the task is not tied to one grill.
        // `grill` is the first that had any and only supplies the name.
        std::vector<Vector3> spots;
        Grill* grill = nullptr;
        for (Grill* g : k.grills())
            for (const Vector3& p : k.GrillSpots(*g, egg)) {
                spots.push_back(egg ? p + Vector3(0, 0.04f, 0) : p);
                if (!grill) grill = g;
            }
        if (!grill) {
            in.aim = Aim::Park;
            break;
        }
        Push(std::make_unique<BotPlaceTask>(spots, egg ? BotPlaceTask::Mode::Throw : BotPlaceTask::Mode::Drop,
                                            grill->gameObject().name, 0.03f));
        return;
    }
    case Aim::Fry: {
        // Tossed in: the basket sits too far over the counter to be reached over.
        Push(std::make_unique<BotPlaceTask>(BotKitchen::Bounds(in.device->gameObject(), true).center(),
                                            BotPlaceTask::Mode::Throw, in.device->gameObject().name, 0.03f));
        return;
    }
    case Aim::Scoop: {
        Fries* container = held.GetComponent<Fries>();
        Ref<FryerBasket> basket(dynamic_cast<FryerBasket*>(in.device.get()));
        // The container may have been filled, or the basket lost, since it was fetched. Parking it
        // lets the next decision start from what is there now.
        if (!container || container->filled() || !basket) {
            in.aim = Aim::Park;
            break;
        }
        Ref<Fries> box(container);
        Push(std::make_unique<BotUseTask>(&basket->gameObject(), std::vector<Vector3>{},
                                          [box] { return box && box->filled(); }, "scoop the basket", kScoopSeconds));
        return;
    }
    case Aim::Brew: {
        auto* machine = dynamic_cast<CoffeeStation*>(in.device.get());
        Cup* cup = machine ? machine->currentCraftingObj.get() : nullptr;
        CoffeeCapsule* slot = machine ? k.CapsuleSlotOf(*machine) : nullptr;
        if (machine && id == Id::Capsule && slot && !machine->alreadyHasCoffeeCapsule()) {
            // The slot on top of the machine takes what falls into it.
            Push(std::make_unique<BotPlaceTask>(BotKitchen::Bounds(slot->gameObject(), true).center(), BotPlaceTask::Mode::Catch,
                                                slot->gameObject().name, 0.03f));
            return;
        }
        // A cup goes to the machine's own place, but a lid goes to the point on the cup, and only
        // after the coffee has poured. If the machine has moved on in the meantime, neither
        // applies and the part is parked.
        Transform* at = nullptr;
        if (machine && id == Id::Cup && !cup) at = machine->cupPos.get();
        else if (machine && id == Id::Lid && cup && machine->isPoured()) at = cup->lidPosition.get();
        if (!at) {
            in.aim = Aim::Park;
            break;
        }
        // Tossed under the machine's head, which hangs over the cup's place.
        Push(std::make_unique<BotPlaceTask>(at->position() + Vector3(0, kUnderTheHead, 0), BotPlaceTask::Mode::Throw,
                                            machine->gameObject().name, 0.03f));
        return;
    }
    case Aim::Pour: {
        Grill* grill = nullptr;
        // At least one, since the bottle is already in the hand, and at most kMaxPancakesAPour. A
        // demand of 5 with a supply of 1 asks for 3; a demand met in the meantime still pours 1.
        const int n = std::clamp(MeatDemand(Id::Pancake) - MeatSupply(ctx, Id::Pancake), 1, kMaxPancakesAPour);
        std::vector<Vector3> spots = held.GetComponent<PancakeMix>() ? PourSpots(ctx, n, grill) : std::vector<Vector3>{};
        if (spots.empty()) {
            in.aim = Aim::Park;
            break;
        }
        // With 2 pancakes about and 3 spots to pour on, the task is finished when 5 exist. It uses
        // the spots really found, which may be fewer than asked for.
        const int want = Pancakes() + int(spots.size());
        Push(std::make_unique<BotUseTask>(&grill->gameObject(), spots, [want] { return Pancakes() >= want; },
                                          "pour pancakes", kPourSeconds));
        return;
    }
    case Aim::Sauce: {
        Ref<Bun> bun = in.bun;
        const int sauce = in.sauce;
        Push(std::make_unique<BotUseTask>(&bun->gameObject(), std::vector<Vector3>{},
                                          [bun, sauce] { return bun && (sauce == Id::Ketchup ? bun->hasKetchup : bun->hasMustard); },
                                          sauce == Id::Ketchup ? "squeeze ketchup" : "squeeze mustard", kSqueezeSeconds));
        // Back to about where the bottle stood.
        std::vector<Vector3> home = k.ParkSpots(in.back, BotNavigator::Feet());
        // Queued behind the squeeze, so it runs without a new decision once the sauce is on. If
        // the squeeze fails, Think clears the queue and the bottle is judged again like any held
        // thing.
        if (!home.empty()) Push(std::make_unique<BotPlaceTask>(home, BotPlaceTask::Mode::Drop, "where the bottle was", 0.02f));
        return;
    }
    case Aim::Return: {
        std::vector<Vector3> home = k.ParkSpots(in.back, BotNavigator::Feet());
        if (!home.empty()) {
            Push(std::make_unique<BotPlaceTask>(home, BotPlaceTask::Mode::Drop, "where it was", 0.02f));
            return;
        }
        in.aim = Aim::Park;
        break;
    }
    case Aim::Bin:
        if (!k.bins().empty()) {
            TriggerObject* bin = k.bins().front();
            float bestD = 1e9f;
            // Takes the bin nearest to the bot; the first one is only the starting value.
            for (TriggerObject* b : k.bins()) {
                float d = Vector3::Distance(b->transform().position(), BotNavigator::Feet());
                if (d < bestD) bestD = d, bin = b;
            }
            Push(std::make_unique<BotPlaceTask>(BotKitchen::BinPoint(*bin), BotPlaceTask::Mode::Catch, bin->gameObject().name, 0.1f));
            return;
        }
        in.aim = Aim::Park;
        break;
    default:
        in.aim = Aim::Park;
        break;
    }

    // Put aside on a counter near the work.
    Vector3 near = BotNavigator::Feet() + Vector3(0, 0.9f, 0);
    // The place to put things down is sought near the first station, or near the first grill if
    // there is no station. With neither, it is sought 0.9 above the bot's feet, about counter
    // height.
    if (!k.stations().empty()) near = BotKitchen::StationPoint(*k.stations().front());
    else if (!k.grills().empty()) near = k.grills().front()->transform().position();
    std::vector<Vector3> spots = k.ParkSpots(near, BotNavigator::Feet());
    if (!spots.empty()) {
        Push(std::make_unique<BotPlaceTask>(spots, BotPlaceTask::Mode::Drop, "a free counter", 0.02f));
        return;
    }
    // What would break on the floor goes into the bin rather.
    if (held.breakable && !k.bins().empty() && in.aim != Aim::Bin) {
        TriggerObject* bin = k.bins().front();
        Push(std::make_unique<BotPlaceTask>(BotKitchen::BinPoint(*bin), BotPlaceTask::Mode::Catch, bin->gameObject().name, 0.1f));
        return;
    }
    Debug::Log("Bot: nowhere to put " + what + " down");
    Push(std::make_unique<BotPlaceTask>(BotNavigator::Feet(), BotPlaceTask::Mode::Here, what));
}

// Called once a frame while the bot may act. It gives the running task one tick, and looks for new
// work only when there is neither a task nor a queued one. clock_ advances only here, so the times
// for ignoring and tidying stand still while the bot is blocked.
void BotBrain::Think(BotContext& ctx, float dt) {
    clock_ += dt;
    if (practiceDone_) {
        ctx.hands.Stop();
        return;
    }

    if (pause_ > 0) {
        pause_ -= dt;
        ctx.hands.Stop();
        return;
    }
    // Follow-up tasks start without another look at the kitchen, so a chain such as squeezing and
    // putting the bottle back is not broken up by a new decision.
    if (!task_ && !queue_.empty()) {
        task_ = std::move(queue_.front());
        queue_.pop_front();
    }
    if (!task_) {
        // The kitchen is looked over only when there is something to decide.
        ctx.kitchen.Refresh();
        ReadOrder();
        AssignDishes(ctx);
        // A full hand comes first: everything ChooseWork starts needs the hand free.
        if (GrabObject* held = ctx.kitchen.held()) HandleHeld(ctx, *held);
        else if (!ChooseWork(ctx)) {
            idle_ += dt;
            ctx.hands.Stop();
            return;
        }
        idle_ = 0;
        // HandleHeld can finish without queuing anything, when the held dish completes the
        // practice.
        if (queue_.empty()) return;
        task_ = std::move(queue_.front());
        queue_.pop_front();
    }

    if (trace && !task_->started) {
        task_->started = true;
        std::string why = task_->reason.empty() ? "" : " (" + task_->reason + ")";
        Debug::Log("Bot: [" + std::to_string(int(Time::time())) + " s] " + task_->name() + why);
    }
    BotTask::Status st = task_->Tick(ctx, dt);
    if (st == BotTask::Status::Running) return;
    if (st == BotTask::Status::Failed) {
        Debug::Log("Bot: gave up on " + task_->name() + ": " + task_->failure());
        GrabObject* held = ctx.kitchen.held();
        // Failures are charged to whatever caused them: a failed fetch to the thing that was to be
        // fetched, any other failed task to the thing in the hand. The first leads to ignoring it,
        // the second to parking or dropping it in HandleHeld.
        if (dynamic_cast<BotFetchTask*>(task_.get())) {
            Object* key = intentFor_.get();
            if (key && ++failures_[key] >= kFailuresToIgnore) {
                // Each time it is left alone longer: what cannot be reached now rarely can later.
                int& times = ignoredTimes_[key];
                // The count is raised before the shift, so the first time lasts 20 * 2 = 40
                // seconds, the next 80, and from the sixth on 20 * 64 = 1280. Erasing the failures
                // gives the thing a full set of tries once the time is up.
                ignored_[key] = clock_ + kIgnoreSeconds * float(1 << std::min(++times, 6));
                failures_.Erase(key);
            }
        } else if (held) {
            ++heldFailures_[held];
        }
        // What followed the failed step no longer fits; think again after a breath.
        queue_.clear();
        ctx.legs.Abandon();
        pause_ = kPauseAfterFailure;
    } else if (dynamic_cast<BotServeTask*>(task_.get())) {
        // Counted only when the serving task reports success, under the id stored when it was
        // queued.
        ++served_;
        ++servedByDish_[serving_];
    }
    task_.reset();
    ctx.hands.Stop();
}
