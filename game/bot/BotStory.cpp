#include "game/bot/BotStory.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/bot/BotFetchTask.h"
#include "game/bot/BotHands.h"
#include "game/bot/BotKitchen.h"
#include "game/bot/BotNavigator.h"
#include "game/core/Interactable.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogController.h"

namespace {
bool StoryNight() {
    const GameManager* gm = GameManager::instance;
    return gm && !gm->isEndlessOrRelaxMode();
}

// The story's fixtures are known to the bot by the names their types are registered under.
Interactable* Fixture(const char* typeName) {
    for (Interactable* i : FindObjectsOfType<Interactable>())
        if (i->canInteract && i->gameObject().activeInHierarchy() && i->typeInfo() && i->typeInfo()->name == typeName) return i;
    return nullptr;
}

// A black-out: some of the lamps that were on are off, as a person sees it.
bool Dark() {
    for (const Light* l : Light::registry())
        if (l->type == LightType::Point && !l->enabled() && l->gameObject().activeInHierarchy()) return true;
    return false;
}

// The guest who has turned to the counter and waits to be pressed for the order.
Customer* Waiting() {
    Customer* c = CustomersController::instance ? CustomersController::instance->GetCurrentCustomer() : nullptr;
    return c && c->canInteract && c->isFollowingWithTheHead() && !c->DidOrder() && !c->followPlayer ? c : nullptr;
}
}  // namespace

void BotStory::Reset() {
    task_.reset();
    target_.reset();
    readFor_ = 0;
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
    if (Interactable* gift = Fixture("Gift")) return why = "the story is over", gift;
    if (Dark())
        if (Interactable* box = Fixture("ElectricBox")) return why = "the lights are out", box;
    if (Interactable* phone = Fixture("Phone")) return why = "the phone rings", phone;
    if (Interactable* clock = Fixture("Clock")) return why = "the night is over", clock;
    if (Customer* c = Waiting()) return why = "a guest waits to order", c;
    return nullptr;
}

bool BotStory::Think(BotContext& ctx, float dt) {
    if (task_) {
        BotTask::Status s = task_->Tick(ctx, dt);
        if (s == BotTask::Status::Running) return true;
        if (s == BotTask::Status::Failed) Debug::Log("Bot: " + task_->name() + " failed: " + task_->failure());
        task_.reset();
        target_.reset();
        ctx.hands.Stop();
        return true;
    }
    // Pressing with full hands would throw what they hold: the cooking puts it down first.
    if (ctx.kitchen.held()) return false;
    std::string why;
    Interactable* chore = Chore(why);
    if (!chore) return false;
    target_ = chore;
    Ref<Interactable> target(chore);
    const bool box = chore->typeInfo() && chore->typeInfo()->name == "ElectricBox";
    // Done once the press has shown: a dialog or a screen holds the player, the fixture is spent,
    // or the lights are back.
    auto pressed = [target, box] {
        if (PlayerController::blockGlobal || !target || !target->canInteract) return true;
        if (box) return !Dark();
        auto* c = dynamic_cast<Customer*>(target.get());
        return c && c->DidOrder();
    };
    task_ = std::make_unique<BotFetchTask>(chore, pressed);
    task_->reason = why;
    ctx.hands.Stop();
    ctx.legs.Abandon();
    return true;
}
