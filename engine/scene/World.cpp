/*
 * Runs the life of scene objects: creating and copying them, calling their Awake, OnEnable, Start
 * and update hooks, and taking them down again. Step drives a frame in a fixed order, from starts
 * through fixed steps, updates, delayed calls, animation and rendering to destruction and the
 * scene swap. Hooks may create, destroy or disable objects, so lists are walked by index or from a
 * snapshot, and dead entries are nulled or flagged first and removed later. Behaviours remember
 * their index in behaviours_ as slot_, which Compact renews.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeInfo.h"

World& World::Get() {
    // Never destroyed at exit: other libraries' registries may already be gone by then, and the
    // process hands everything back anyway. Shutdown code calls Reset() while they still exist.
    static World* w = new World();
    return *w;
}

World::World() { Reset(); }

void World::Reset() {
    // Systems first, while every other system they may reach is still whole.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnReset();
    // active_ is still null when the constructor calls this. The lists are cleared only after the
    // teardown, because its hooks may still add to them.
    if (active_) {
        TearDownRoots(*active_);
        TearDownRoots(*persistent_);
    }
    TaskScheduler::Get().Clear();
    active_ = std::make_unique<Scene>("Untitled", -1, true);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
    templates_ = std::make_unique<Scene>("Templates", -1, false);
    pendingScene_.reset();
    behaviours_.clear();
    toStart_.clear();
    destroys_.clear();
    invokes_.clear();
    liveCount_ = 0;
    accumulator_ = 0;
    Time::Mutable() = Time::State{};
    Time::Mutable().fixedDeltaTime = fixedDeltaTime;
}

void World::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---- lifecycle -------------------------------------------------------------------------------

void World::OnComponentAttached(Component& c) {
    auto b = dynamic_cast<Behaviour*>(&c);
    if (b && c.gameObject().activeInHierarchy()) EnterBehaviour(*b);
}

// Awake runs once, even on a disabled behaviour; OnEnable waits for enabled_. Each flag is set
// before its hook, so a hook that leads back here does not run twice. A behaviour switched off and
// on before its Start is queued twice, and RunStarts drops the second entry by started_.
void World::EnterBehaviour(Behaviour& b) {
    if (!b.awoken_) {
        b.awoken_ = true;
        b.slot_ = int(behaviours_.size());
        behaviours_.push_back(&b);
        ++liveCount_;
        b.Awake();
        if (!b.gameObject().activeInHierarchy()) return;  // Awake may switch its own object off
    }
    if (b.enabled_ && !b.enableCalled_) {
        b.enableCalled_ = true;
        b.OnEnable();
        if (!b.started_) toStart_.emplace_back(&b);
    }
}

// OnDisable is paired with an earlier OnEnable, so a behaviour that was never enabled gets
// neither.
void World::LeaveBehaviour(Behaviour& b) {
    if (b.enableCalled_) {
        b.enableCalled_ = false;
        b.OnDisable();
    }
}

void World::OnActivated(SceneObject& obj) {
    auto& comps = obj.components_;
    for (size_t i = 0; i < comps.size() && obj.activeInHierarchy(); ++i)
        if (auto b = dynamic_cast<Behaviour*>(comps[i].get())) EnterBehaviour(*b);
}

void World::OnDeactivated(SceneObject& obj) {
    auto& comps = obj.components_;
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto b = dynamic_cast<Behaviour*>(comps[i].get())) {
            LeaveBehaviour(*b);
            // Switching off the object stops its tasks; disabling just the behaviour goes through
            // OnBehaviourEnabled, which does not call StopAll.
            TaskScheduler::Get().StopAll(b);
        }
}

void World::OnBehaviourEnabled(Behaviour& b, bool enabled) {
    if (!b.gameObject().activeInHierarchy()) return;
    if (enabled) EnterBehaviour(b);
    else LeaveBehaviour(b);
}

// ---- the frame -------------------------------------------------------------------------------

void World::RunStarts() {
    // Starting may create objects whose own Start must come before their first Update.
    while (!toStart_.empty()) {
        auto batch = std::move(toStart_);
        toStart_.clear();
        for (auto& r : batch) {
            Behaviour* b = r.get();
            // Gone, already started or disabled since it was queued. A disabled one is queued
            // again when it is next enabled.
            if (!b || b->started_ || !b->enableCalled_) continue;
            b->started_ = true;
            b->Start();
        }
    }
}

void World::Step(double realDt) {
    stepping_ = true;
    auto& t = Time::Mutable();
    t.fixedDeltaTime = fixedDeltaTime;
    // The cap keeps one long stall from causing a burst of fixed steps; realtime below takes the
    // uncapped value.
    float unscaled = float(std::min(realDt, double(Time::kMaxDeltaTime)));
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;
    t.realtime += realDt;
    ++t.frameCount;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

    RunStarts();

    accumulator_ += t.deltaTime;
    // Whole fixed steps are taken and the rest is carried over: at 0.02 a step, a deltaTime of
    // 0.05 gives two steps and leaves 0.01. The small tolerance lets a sum that rounding left just
    // short of a step still count.
    while (accumulator_ >= fixedDeltaTime - 1e-7) {
        accumulator_ -= fixedDeltaTime;
        t.inFixedStep = true;
        t.fixedTime += fixedDeltaTime;
        // Behaviours added during the walk lie beyond n and have not had Start, so they wait for a
        // later frame. Destroyed ones leave null in their slot.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->enableCalled_ && b->started_) b->FixedUpdate();
        }
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(fixedDeltaTime);
        TaskScheduler::Get().ResumeFixedUpdate();
        t.inFixedStep = false;
    }

    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->enableCalled_ && b->started_) b->Update();
        }
    }
    // Tasks and delayed calls come after the Update walk, so a zero-delay Invoke made in Update
    // runs in the same frame.
    TaskScheduler::Get().ResumeFrame();
    ProcessInvokes();

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AnimationStep();
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->enableCalled_ && b->started_) b->LateUpdate();
        }
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

    TaskScheduler::Get().ResumeEndOfFrame();
    // An object passed to Destroy earlier in the frame has lasted through Render. The swap
    // follows, so due destructions are done before the old scene is torn down.
    ProcessDestroys(false);
    if (pendingScene_) SwapScene();
    // Cleared before Compact, which does nothing while it is set.
    stepping_ = false;
    Compact();
    retired_.clear();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

void World::Compact() {
    // Never while the frame walks the behaviour list: the walk reads it by index.
    if (!needsCompact_ || stepping_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    // slot_ must match the new index, or TearDownComponent would not find the behaviour to null
    // it.
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = int(i);
}

// ---- creation and copies ---------------------------------------------------------------------

SceneObject* World::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    if (parent) {
        SceneObject& p = parent->gameObject();
        raw->parent_ = &p;
        raw->SetSceneRecursive(p.scene());
        p.children_.push_back(std::move(obj));
        raw->RefreshActive(p.activeInHierarchy());
    } else {
        active_->AddRoot(std::move(obj));
        raw->RefreshActive(active_->live());
    }
    return raw;
}

// dst must not yet hang in the tree of src, or the walk would reach the copy itself; Instantiate
// attaches it afterwards. Name and parent of dst are left to the caller.
void World::CopyTree(const SceneObject& src, SceneObject& dst, CopyContext& ctx, bool clone) {
    // First pass: the objects and empty components, so that every reference can be remapped.
    struct Pair { const Component* from; Component* to; const TypeInfo* type; };
    std::vector<Pair> pairs;
    std::function<void(const SceneObject&, SceneObject&)> build = [&](const SceneObject& s, SceneObject& d) {
        ctx.map[&s] = &d;
        ctx.map[&s.transform()] = &d.transform();
        d.tag = s.tag;
        d.layer_ = s.layer_;
        d.activeSelf_ = s.activeSelf_;
        d.transform().SetLocalPosition(s.transform().localPosition());
        d.transform().SetLocalRotation(s.transform().localRotation());
        d.transform().SetLocalScale(s.transform().localScale());
        for (auto& c : s.components_) {
            if (dynamic_cast<const Transform*>(c.get())) continue;
            const TypeInfo* ti = c->typeInfo();
            // A skipped component gets no entry in ctx.map, so Remap leaves references to it as
            // they are.
            if (!ti || !ti->create) {
                Debug::LogError("Instantiate: component " + std::string(typeid(*c).name()) + " on " + s.name +
                                " is not registered and was not copied");
                continue;
            }
            auto copy = ti->create();
            if (auto sb = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour*>(copy.get())->enabled_ = sb->enabled_;
            Component* raw = copy.get();
            raw->owner_ = &d;
            // Added straight to the list without OnComponentAttached, so Awake does not run before
            // the fields are copied.
            d.components_.push_back(std::move(copy));
            ctx.map[c.get()] = raw;
            pairs.push_back({c.get(), raw, ti});
        }
        for (auto& ch : s.children_) {
            auto child = std::make_unique<SceneObject>(ch->name);
            SceneObject* raw = child.get();
            raw->parent_ = &d;
            raw->scene_ = d.scene_;
            d.children_.push_back(std::move(child));
            build(*ch, *raw);
        }
    };
    build(src, dst);
    for (auto& p : pairs) {
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = p.type; t; t = t->base) chain.push_back(t);
        // The chain was collected from derived to base and is walked backwards, so base fields are
        // copied before derived ones.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (auto& f : (*it)->fields)
                if (f.copy) f.copy(static_cast<void*>(p.to), static_cast<const void*>(p.from), ctx);
    }
    (void)clone;
}

// Under a parent the copy keeps the original's local pose; as a root it takes the world position
// and rotation but still the local scale. An original at local (1,0,0) under an unrotated,
// unscaled parent at (5,0,0) gives a root at (6,0,0).
SceneObject* World::Instantiate(const SceneObject& original, Transform* parent) {
    CopyContext ctx;
    auto obj = std::make_unique<SceneObject>(original.name + "(Clone)");
    SceneObject* raw = obj.get();
    Scene* scene = parent ? parent->gameObject().scene() : active_.get();
    raw->scene_ = scene;
    CopyTree(original, *raw, ctx, true);
    raw->SetSceneRecursive(scene);
    if (parent) {
        SceneObject& p = parent->gameObject();
        raw->parent_ = &p;
        p.children_.push_back(std::move(obj));
        if (p.inInterface_) raw->MarkInterface();  // placed before it had its parent
        raw->RefreshActive(p.activeInHierarchy());
    } else {
        // A copy of a child becomes a root where the original stands in the world.
        raw->transform().SetLocalPosition(original.transform().position());
        raw->transform().SetLocalRotation(original.transform().rotation());
        scene->AddRoot(std::move(obj));
        raw->RefreshActive(scene->live());
    }
    return raw;
}

SceneObject* World::Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    CopyContext ctx;
    auto obj = std::make_unique<SceneObject>(original.name + "(Clone)");
    SceneObject* raw = obj.get();
    Scene* scene = parent ? parent->gameObject().scene() : active_.get();
    raw->scene_ = scene;
    CopyTree(original, *raw, ctx, true);
    raw->SetSceneRecursive(scene);
    if (parent) {
        SceneObject& p = parent->gameObject();
        raw->parent_ = &p;
        p.children_.push_back(std::move(obj));
        if (p.inInterface_) raw->MarkInterface();  // placed before it had its parent
    } else {
        scene->AddRoot(std::move(obj));
    }
    // World values, so the parent link must exist already. RefreshActive follows, so that Awake
    // sees the final pose.
    raw->transform().SetPosition(position);
    raw->transform().SetRotation(rotation);
    raw->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : scene->live());
    return raw;
}

void world_detail::LogMissingOriginal() { Debug::LogError("Instantiate: the object to copy is missing"); }

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    if (!original) {
        world_detail::LogMissingOriginal();
        return nullptr;
    }
    return World::Get().Instantiate(*original, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
    if (!original) {
        world_detail::LogMissingOriginal();
        return nullptr;
    }
    return World::Get().Instantiate(*original, parent);
}

// ---- destruction -----------------------------------------------------------------------------

void World::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        // Due at this frame's end whatever clock reads now: the physics clock may run a hair ahead.
        obj->destroyRequested_ = true;
        // -1 lies below any game time. The handle is queued in place of the pointer, so an object
        // freed before its turn can be skipped.
        destroys_.push_back({obj->handle(), -1.0});
        return;
    }
    // destroyRequested_ is not set for a delayed request.
    destroys_.push_back({obj->handle(), Time::time() + delay});
}

void World::DestroyImmediate(Object* obj) {
    if (obj) DestroyNow(obj);
}

void World::ProcessDestroys(bool all) {
    size_t n = destroys_.size();
    // Due targets are taken out first because DestroyNow runs hooks that may call Destroy and grow
    // destroys_; such new requests wait for the next pass.
    std::vector<std::shared_ptr<ObjectHandle>> due;
    for (size_t i = 0; i < n; ++i) {
        if (all || destroys_[i].due <= Time::time() + Time::kDueSlack) {
            due.push_back(destroys_[i].target);
            destroys_[i].target.reset();
        }
    }
    std::erase_if(destroys_, [](auto& d) { return !d.target; });
    // An earlier entry may have taken this one with it, as a parent does its child.
    for (auto& h : due)
        if (h->ptr) DestroyNow(h->ptr);
}

// Runs OnDisable, then OnDestroy, but frees nothing; the caller does that. A behaviour that never
// woke gets no OnDestroy.
void World::TearDownComponent(Component& c) {
    if (auto b = dynamic_cast<Behaviour*>(&c)) {
        LeaveBehaviour(*b);
        // Once only: an object of a scene swapped out this frame may still be destroyed.
        if (b->awoken_ && b->slot_ >= 0) {
            b->OnDestroy();
            // Checked again because OnDestroy may itself have torn this component down. The slot
            // is nulled, not erased, since Step may be walking the list by index.
            if (b->slot_ >= 0 && size_t(b->slot_) < behaviours_.size() && behaviours_[size_t(b->slot_)] == b) {
                behaviours_[size_t(b->slot_)] = nullptr;
                needsCompact_ = true;
                --liveCount_;
            }
            b->slot_ = -1;
        }
        TaskScheduler::Get().StopAll(b);
    }
    // Flagged only: ProcessInvokes may be in the middle of this list.
    for (auto& inv : invokes_)
        if (inv.target && inv.target->ptr == &c) inv.cancelled = true;
}

void World::TearDown(SceneObject& obj) {
    // Children first, then this object's components from the last to the first.
    for (size_t i = 0; i < obj.children_.size(); ++i) TearDown(*obj.children_[i]);
    for (size_t i = obj.components_.size(); i-- > 0;) TearDownComponent(*obj.components_[i]);
    obj.activeInHierarchy_ = false;
    obj.NoteChange();
}

void World::TearDownRoots(Scene& scene) {
    // By index: an OnDestroy may still add roots to the scene going away, and they go with it.
    auto& roots = scene.roots_;
    for (size_t i = 0; i < roots.size(); ++i) TearDown(*roots[i]);
}

void World::DestroyNow(Object* obj) {
    if (auto so = dynamic_cast<SceneObject*>(obj)) {
        so->destroyRequested_ = true;
        TearDown(*so);
        if (auto p = so->parentObject()) {
            auto& ch = p->children_;
            // Searched for after TearDown, since its hooks may have changed the list. The erase
            // frees the object, so NoteChange comes before it.
            auto it = std::find_if(ch.begin(), ch.end(), [&](auto& u) { return u.get() == so; });
            so->NoteChange();
            if (it != ch.end()) ch.erase(it);
        } else if (so->scene()) {
            so->scene()->DetachRoot(so);  // the returned owner frees it here
        }
        return;
    }
    if (auto c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroy: a transform cannot be removed from its object");
            return;
        }
        TearDownComponent(*c);
        auto& comps = c->gameObject().components_;
        auto it = std::find_if(comps.begin(), comps.end(), [&](auto& u) { return u.get() == c; });
        c->gameObject().NoteChange();
        if (it != comps.end()) comps.erase(it);
    }
}

// Scenes own whole trees through their roots, so the root moves with everything below it, even if
// obj is a deep child.
void World::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    SceneObject* root = &obj->transform().root()->gameObject();
    if (root->scene() == persistent_.get()) return;
    if (!root->scene()) return;
    auto owned = root->scene()->DetachRoot(root);
    if (owned) persistent_->AddRoot(std::move(owned));
}

// ---- scenes ----------------------------------------------------------------------------------

void World::ReplaceActiveScene(std::unique_ptr<Scene> scene) { pendingScene_ = std::move(scene); }

// The scene must not be null, since SwapScene uses it at once. ReplaceActiveScene instead waits
// for the end of Step, and a later call before then replaces the waiting scene.
void World::ReplaceActiveSceneNow(std::unique_ptr<Scene> scene) {
    pendingScene_ = std::move(scene);
    SwapScene();
    Compact();
}

void World::SwapScene() {
    auto next = std::move(pendingScene_);
    TearDownRoots(*active_);
    // Pending destructions of the old scene's objects are void with it.
    std::erase_if(destroys_, [&](auto& d) {
        auto so = d.target->ptr ? dynamic_cast<SceneObject*>(d.target->ptr) : nullptr;
        auto c = d.target->ptr ? dynamic_cast<Component*>(d.target->ptr) : nullptr;
        Scene* s = so ? so->scene() : (c ? c->gameObject().scene() : nullptr);
        return !d.target->ptr || s == active_.get();
    });
    // Torn down now, freed once no hook of this frame can still be running on them.
    retired_.push_back(std::move(active_));
    active_ = std::move(next);
    SceneObject::NoteInterfaceChange();
    if (!stepping_) retired_.clear();
    Compact();
    // Awake may move a root to the kept scene (DontDestroyOnLoad) or add roots: walk a snapshot.
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : active_->roots()) roots.emplace_back(r.get());
    // The reference and its scene are read afresh because the Awake of an earlier root may have
    // destroyed or moved this one.
    for (auto& r : roots)
        if (r) r->RefreshActive(r->scene() && r->scene()->live());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneChanged();
}

// ---- named delayed calls ---------------------------------------------------------------------

void World::Invoke(Component* target, const std::string& method, float delay, float repeatRate) {
    if (!target) return;
    const TypeInfo* ti = target->typeInfo();
    if (!ti || !ti->FindMethod(method)) {
        Debug::LogError("Invoke: " + (ti ? ti->name : std::string("component")) + " has no method named " + method);
        return;
    }
    // The name was checked above, so a wrong one is reported at the call, and it is looked up
    // again when due. Negative delays count as 0; a repeatRate of 0 or less gives a single call.
    invokes_.push_back({target->handle(), method, Time::time() + std::max(0.0f, delay), repeatRate});
}

void World::CancelInvoke(const Component* target, const std::string* method) {
    for (auto& inv : invokes_)
        if (inv.target && inv.target->ptr == target && (!method || inv.method == *method)) inv.cancelled = true;
}

bool World::IsInvoking(const Component* target, const std::string* method) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.target && inv.target->ptr == target && (!method || inv.method == *method)) return true;
    return false;
}

void World::ProcessInvokes() {
    size_t n = invokes_.size();
    // Calls added by a called method lie beyond n and wait for the next pass. The size is checked
    // too because a method may shrink the list, as Reset does.
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].target || !invokes_[i].target->ptr) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].due > Time::time() + Time::kDueSlack) continue;
        auto* c = static_cast<Component*>(invokes_[i].target->ptr);
        std::string method = invokes_[i].method;
        // Advanced before the call, so the method can cancel its own repeat. Counting from the
        // last due time avoids drift: due 1.0 with repeat 0.5, called at 1.1, comes next at 1.5.
        // An entry is called at most once a pass.
        if (invokes_[i].repeat > 0) invokes_[i].due += invokes_[i].repeat;
        else invokes_[i].cancelled = true;
        const TypeInfo* ti = c->typeInfo();
        if (auto m = ti ? ti->FindMethod(method) : nullptr) m->call(c, MethodArg{});
    }
    std::erase_if(invokes_, [](auto& inv) { return inv.cancelled; });
}
