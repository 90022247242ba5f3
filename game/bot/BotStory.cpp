#include "game/bot/BotStory.h"

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/bot/BotFetchTask.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/bot/BotThrowTask.h"
#include "game/core/GrabObject.h"
#include "game/core/Interactable.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Knife.h"
#include "game/story/Clock.h"
#include "game/story/DialogController.h"
#include "game/story/ElectricBox.h"
#include "game/story/Gift.h"
#include "game/story/Phone.h"

namespace {
bool StoryNight() {
    const GameManager* gm = GameManager::instance;
    return gm && !gm->isEndlessOrRelaxMode();
}

bool CanPress(const Interactable& i) { return i.canInteract && i.gameObject().activeInHierarchy(); }

// The first fixture of type T that can be pressed now.
template <class T>
T* Fixture() {
    for (T* i : FindObjectsOfType<T>())
        if (CanPress(*i)) return i;
    return nullptr;
}

// Every fixture of type T in the scene, hidden ones too (the gift shows only at the end).
template <class T>
std::vector<Ref<Interactable>> Gather() {
    std::vector<Ref<Interactable>> out;
    for (T* i : FindObjectsOfType<T>(true)) out.emplace_back(i);
    return out;
}

Interactable* FirstPressable(const std::vector<Ref<Interactable>>& all) {
    for (const Ref<Interactable>& r : all)
        if (Interactable* i = r.get(); i && CanPress(*i)) return i;
    return nullptr;
}

// A black-out: some of the lamps that were on are off, as a person sees it.
bool Dark() {
    for (const Light* l : Light::registry())
        if (l->type == LightType::Point && !l->enabled() && l->gameObject().activeInHierarchy()) return true;
    return false;
}

// The customer who has turned killer and follows the cook.
Customer* Killer() {
    Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
    return c && c->followPlayer ? c : nullptr;
}

// The guest who has turned to the counter and waits to be pressed for the order.
Customer* Waiting() {
    Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
    return c && c->canInteract && c->isFollowingWithTheHead() && !c->DidOrder() && !c->followPlayer ? c : nullptr;
}
}  // namespace

BotStory::Ending BotStory::EndingNamed(const std::string& name) {
    if (name == "gift") return Ending::Gift;
    if (name == "none") return Ending::None;
    return Ending::Knife;
}

void BotStory::Reset() {
    task_.reset();
    target_.reset();
    readFor_ = 0;
    chasing_ = false;
    fixtures_ = {};
}

void BotStory::WhileBlocked(BotHands& hands, float dt) {
    const DialogController* dialogs = DialogController::instance;
    if (!dialogs || !dialogs->isDialogActive() || DialogController::blockSkipDialog) {
        readFor_ = 0;
        return;
    }
    readFor_ += dt;
    if (readFor_ < kReadSeconds) return;
    readFor_ = 0;
    hands.Click(BotHands::Button::Interact);
}

Interactable* BotStory::Chore(std::string& why) const {
    if (!StoryNight()) return nullptr;
    if (Interactable* gift = FirstPressable(fixtures_.gifts)) return why = "the story is over", gift;
    // During the chase only the gift ending wants the lights back: they would send him away.
    if (Dark() && (ending_ == Ending::Gift || !Killer()))
        if (Interactable* box = FirstPressable(fixtures_.boxes)) return why = "the lights are out", box;
    if (Interactable* phone = FirstPressable(fixtures_.phones)) return why = "the phone rings", phone;
    if (Interactable* clock = FirstPressable(fixtures_.clocks)) return why = "the night is over", clock;
    if (Customer* c = Waiting()) return why = "a guest waits to order", c;
    return nullptr;
}

void BotStory::GatherFixtures() {
    const GameManager* gm = GameManager::instance;
    bool current = fixtures_.of == gm;
    for (const auto* kind : {&fixtures_.gifts, &fixtures_.boxes, &fixtures_.phones, &fixtures_.clocks})
        for (const Ref<Interactable>& r : *kind) current = current && r;
    if (current) return;
    fixtures_ = {gm, Gather<Gift>(), Gather<ElectricBox>(), Gather<Phone>(), Gather<Clock>()};
}

bool BotStory::Think(BotContext& ctx, float dt) {
    GatherFixtures();
    Customer* killer = Killer();
    const bool chase = killer != nullptr;
    // The killer coming in drops whatever the bot was at (on its way to the lights, too, unless
    // that is the answer).
    if (chase != chasing_) {
        chasing_ = chase;
        task_.reset();
        target_.reset();
        ctx.hands.Stop();
        ctx.legs.Abandon();
    }
    if (task_) {
        BotTask::Status s = task_->Tick(ctx, dt);
        if (s == BotTask::Status::Running) return true;
        if (s == BotTask::Status::Failed) Debug::Log("Bot: " + task_->name() + " failed: " + task_->failure());
        task_.reset();
        target_.reset();
        ctx.hands.Stop();
        return true;
    }
    if (chase) {
        if (ending_ == Ending::None) return false;
        Answer(ctx, *killer);
        return true;
    }
    // Pressing with full hands would throw what they hold: the cooking puts it down first.
    if (ctx.kitchen.held()) return false;
    std::string why;
    Interactable* chore = Chore(why);
    if (!chore) return false;
    Press(ctx, chore, why);
    return true;
}

void BotStory::Answer(BotContext& ctx, Customer& killer) {
    GrabObject* held = ctx.kitchen.held();
    if (ending_ == Ending::Knife && dynamic_cast<const Knife*>(held)) {
        task_ = std::make_unique<BotThrowTask>(&killer.gameObject(), knifeMass_);
        task_->reason = "he is coming";
        return;
    }
    // Anything else in the hands is dropped where the cook stands: there is no time to put it away.
    if (held) {
        ctx.hands.Click(BotHands::Button::Drop);
        return;
    }
    // Without a knife at hand the lights are the way out.
    Knife* knife = ending_ == Ending::Knife ? Fixture<Knife>() : nullptr;
    if (knife) {
        Rigidbody* rb = knife->getMyRb();
        knifeMass_ = rb ? rb->mass : 0;
        Press(ctx, knife, "the knife");
    }
    else if (Interactable* box = Dark() ? FirstPressable(fixtures_.boxes) : nullptr) Press(ctx, box, "he is coming in the dark");
}

void BotStory::Press(BotContext& ctx, Interactable* target, const std::string& why) {
    target_ = target;
    Ref<Interactable> ref(target);
    const bool box = dynamic_cast<const ElectricBox*>(target) != nullptr;
    // A grab object is taken once it is in the hands; anything else is done once the press has
    // shown: a dialog or a screen holds the player, the fixture is spent, or the lights are back.
    BotFetchTask::Pressed pressed;
    if (!dynamic_cast<GrabObject*>(target))
        pressed = [ref, box] {
            if (PlayerController::blockGlobal || !ref || !ref->canInteract) return true;
            if (box) return !Dark();
            auto* c = dynamic_cast<Customer*>(ref.get());
            return c && c->DidOrder();
        };
    task_ = std::make_unique<BotFetchTask>(target, pressed);
    task_->reason = why;
    ctx.hands.Stop();
    ctx.legs.Abandon();
}
