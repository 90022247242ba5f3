/*
 * Builds a tree of scene objects from JSON in small steps that a caller can spread over frames.
 * The first Step parses the document and queues its top objects; each later one builds a single
 * object and queues its children, and the last resolves the references collected on the way. The
 * queue points into doc_, so the document must stay unchanged until the queue is empty. Errors
 * gather in ctx_ with a pointer to the place in the file, and after the first one Step does
 * nothing more. A finished scene is handed over by TakeScene, while a template stays in its
 * holder.
 */
#include "engine/data/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentPrefetch.h"
#include "engine/data/Reflect.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"

namespace {
// "a Lamp" -> "Lamp"
std::string Bare(const std::string& wanted) {
    if (wanted.rfind("a ", 0) == 0) return wanted.substr(2);
    if (wanted.rfind("an ", 0) == 0) return wanted.substr(3);
    return wanted;
}
}  // namespace

// Defined here, like the destructor, because the header only forward-declares the JSON type and
// Scene, and their unique_ptr members need the complete types.
SceneBuilder::SceneBuilder() : doc_(std::make_unique<nlohmann::json>()) {}

SceneBuilder::~SceneBuilder() {
    // A small document frees faster than a hand-over; a scene's takes milliseconds.
    constexpr size_t kFreedAside = 16;
    // total_ is 0 until Parse has counted the objects, so a builder dropped before that frees its
    // document here.
    if (total_ >= kFreedAside) ContentPrefetch::Discard(std::move(doc_));
}

// Only sets up the builder. The file is first touched by Parse, so a missing one shows up as a
// failed Step and not here.
std::unique_ptr<SceneBuilder> SceneBuilder::ForScene(const std::string& file, const std::string& name, int buildIndex) {
    std::unique_ptr<SceneBuilder> b(new SceneBuilder());
    b->ctx_.file = file;
    b->scene_ = std::make_unique<Scene>(name, buildIndex, true);
    b->target_ = b->scene_.get();
    return b;
}

std::unique_ptr<SceneBuilder> SceneBuilder::ForTemplate(const std::string& file, Scene* holder, const std::string& text) {
    std::unique_ptr<SceneBuilder> b(new SceneBuilder());
    b->ctx_.file = file;
    b->text_ = text;
    b->isTemplate_ = true;
    // The holder is borrowed, not owned: it must outlive the builder's work, and scene_ stays
    // null, so TakeScene has nothing to give for a template.
    b->target_ = holder;
    return b;
}

std::unique_ptr<SceneBuilder> SceneBuilder::ForTemplate(const std::string& file, Scene* holder, nlohmann::json&& doc) {
    auto b = ForTemplate(file, holder);
    *b->doc_ = std::move(doc);
    // parsed_ stays false on purpose: Parse must still run to check the document's shape and fill
    // the queue.
    b->haveDoc_ = true;
    return b;
}

std::unique_ptr<SceneBuilder> SceneBuilder::FromText(const std::string& file, const std::string& text,
                                                     const std::string& name, int buildIndex) {
    auto b = ForScene(file, name, buildIndex);
    b->text_ = text;
    b->parsed_ = false;
    return b;
}

// Takes the document from the first source that has it: one handed in, text handed in, one
// prefetched for this file, then the file itself. The prefetch is asked only when no text was
// given, so explicit text wins over it.
bool SceneBuilder::Parse() {
    parsed_ = true;
    nlohmann::json& doc = *doc_;
    if (!haveDoc_ && text_.empty()) haveDoc_ = ContentPrefetch::Take(ctx_.file, doc);
    if (!haveDoc_) {
        if (text_.empty()) {
            std::string err;
            if (!Content::ReadFile(ctx_.file, text_, &err)) return ctx_.FailAt("/", err.substr(err.find(": ") + 2));
        }
        if (std::string parseError; !ContentJson::Parse(text_, ctx_.file, doc, parseError)) {
            if (ctx_.error.empty()) ctx_.error = parseError;
            return false;
        }
    }
    if (isTemplate_) {
        if (!doc.is_object()) return ctx_.FailAt("/", "a template is one object, found " + JsonTypeName(doc));
        // The empty pointer stands for the document's root, so a template's first child is
        // reported as /children/0 where a scene's would be /objects/0/children/0.
        queue_.push_back({&doc, nullptr, ""});
        total_ = CountObjects(doc);
        return true;
    }
    if (!doc.is_object()) return ctx_.FailAt("/", "a scene is an object {\"objects\": [...]}, found " + JsonTypeName(doc));
    // Checked before anything is queued, so a misspelt key stops the load instead of being
    // ignored.
    for (auto& [k, v] : doc.items())
        if (k != "objects") return ctx_.FailAt("/" + k, "unknown key (a scene has only \"objects\")");
    if (!doc.contains("objects") || !doc["objects"].is_array()) return ctx_.FailAt("/objects", "expected an array of objects");
    auto& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        queue_.push_back({&objs[i], nullptr, "/objects/" + std::to_string(i)});
        total_ += CountObjects(objs[i]);
    }
    return true;
}

// Gives progress() its total, counting an object and all its descendants: one with two childless
// children gives 3. An entry that is not an object still counts as 1 and is refused later by
// BuildObject.
size_t SceneBuilder::CountObjects(const nlohmann::json& j) {
    size_t n = 1;
    if (j.is_object() && j.contains("children") && j["children"].is_array())
        for (auto& c : j["children"]) n += CountObjects(c);
    return n;
}

// True means that another call is needed, not that an object was built: parsing takes a step of
// its own. A false return covers both success and failure, which done() and failed() tell apart.
bool SceneBuilder::Step() {
    if (done_ || failed()) return false;
    if (!parsed_) return Parse();
    if (!queue_.empty()) {
        // Copied before the pop, which destroys the queue's entry; BuildObject also pushes to the
        // front of the same queue.
        Work w = queue_.front();
        queue_.pop_front();
        return BuildObject(*w.json, w.parent, w.pointer);
    }
    // Reached only with an empty queue, when every object exists. All references are resolved in
    // this one step.
    if (!resolved_) {
        resolved_ = true;
        if (!Resolve()) return false;
    }
    done_ = true;
    return false;
}

bool SceneBuilder::RunToEnd() {
    while (Step()) {}
    return done_ && !failed();
}

bool SceneBuilder::BuildObject(const nlohmann::json& j, SceneObject* parent, const std::string& pointer) {
    // The tokens left by the previous object belong to another path, since building jumps around
    // the tree between steps.
    ctx_.tokens.clear();
    // Restore the pointer as tokens so that nested errors name the full path.
    for (size_t s = 1, e; s <= pointer.size(); s = e + 1) {
        e = pointer.find('/', s);
        if (e == std::string::npos) e = pointer.size();
        ctx_.tokens.push_back(pointer.substr(s, e - s));
    }
    if (!j.is_object()) return ctx_.Fail("expected an object, found " + JsonTypeName(j));
    ++doneUnits_;

    std::unique_ptr<SceneObject> owned;
    bool instance = j.contains("template");
    if (instance) {
        LoadContext::Scope s(ctx_, "template");
        if (!j["template"].is_string()) return ctx_.Fail("expected a template name");
        std::string err;
        SceneObject* tpl = TemplateLibrary::Get(j["template"].get<std::string>(), &err);
        if (!tpl) return ctx_.Fail("cannot use template: " + err);
        // The instance starts with the template's name and copied content; the keys read further
        // down then override them.
        owned = std::make_unique<SceneObject>(tpl->name);
        CopyContext copy;
        World::CopyTree(*tpl, *owned, copy, false);
    } else {
        owned = std::make_unique<SceneObject>("GameObject");
    }
    // Taken before owned is moved into the tree. From then on the parent or the target scene owns
    // the object, also when reading its properties fails.
    SceneObject* obj = owned.get();
    // Attached without activation: the scene runs only once it is activated.
    if (parent) {
        obj->parent_ = parent;
        obj->SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        target_->AddRoot(std::move(owned));
        if (isTemplate_) templateRoot_ = obj;
    }
    if (!ReadObjectProperties(j, *obj, instance)) return false;

    if (j.contains("children")) {
        const auto& ch = j["children"];
        if (!ch.is_array()) {
            LoadContext::Scope s(ctx_, "children");
            return ctx_.Fail("expected an array of objects, found " + JsonTypeName(ch));
        }
        // Depth first, in file order.
        for (size_t i = ch.size(); i-- > 0;) queue_.push_front({&ch[i], obj, pointer + "/children/" + std::to_string(i)});
    }
    return true;
}

bool SceneBuilder::ReadObjectProperties(const nlohmann::json& j, SceneObject& obj, bool instance) {
    // nlohmann::json keeps keys sorted, so they arrive alphabetically whatever the file's order:
    // components are read before name and position, and no branch may rely on a key that sorts
    // later.
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx_, k);
        // Both were or will be handled by BuildObject; they are skipped here so that they do not
        // count as unknown keys.
        if (k == "template" || k == "children") continue;
        if (k == "name") {
            if (!v.is_string()) return ctx_.Fail("expected a string, found " + JsonTypeName(v));
            obj.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) return ctx_.Fail("expected a string, found " + JsonTypeName(v));
            obj.tag = v.get<std::string>();
        } else if (k == "layer") {
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) return ctx_.Fail("expected a layer 0..31");
            obj.SetLayer(v.get<int>());
        } else if (k == "active") {
            if (!v.is_boolean()) return ctx_.Fail("expected a bool, found " + JsonTypeName(v));
            obj.activeSelf_ = v.get<bool>();
        } else if (k == "position") {
            Vector3 p;
            if (!FieldCodec<Vector3>::Read(p, v, ctx_)) return false;
            obj.transform().SetLocalPosition(p);
        } else if (k == "rotation") {
            Quaternion q;
            if (!FieldCodec<Quaternion>::Read(q, v, ctx_)) return false;
            obj.transform().SetLocalRotation(q);
        } else if (k == "scale") {
            Vector3 sc;
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (v.is_number()) sc = Vector3(v.get<float>(), v.get<float>(), v.get<float>());
            else if (!FieldCodec<Vector3>::Read(sc, v, ctx_)) return false;
            obj.transform().SetLocalScale(sc);
        } else if (k == "components") {
            if (!v.is_array()) return ctx_.Fail("expected an array of components, found " + JsonTypeName(v));
            for (size_t i = 0; i < v.size(); ++i) {
                LoadContext::Scope si(ctx_, std::to_string(i));
                if (!ReadComponent(v[i], obj, instance)) return false;
            }
        } else {
            return ctx_.Fail("unknown key (an object has name, tag, layer, active, position, rotation, scale, "
                             "components, children or template)");
        }
    }
    return true;
}

// Adds a component or, on a template instance, changes the one already there, so an instance lists
// only the fields that differ.
bool SceneBuilder::ReadComponent(const nlohmann::json& j, SceneObject& obj, bool instance) {
    if (!j.is_object()) return ctx_.Fail("expected a component object, found " + JsonTypeName(j));
    if (!j.contains("type") || !j["type"].is_string()) return ctx_.Fail("a component needs a \"type\" string");
    std::string type = j["type"].get<std::string>();
    const TypeInfo* ti = TypeRegistry::Get().Find(type);
    if (!ti) {
        LoadContext::Scope s(ctx_, "type");
        return ctx_.Fail("unknown component type \"" + type + "\"");
    }
    if (ti->type == std::type_index(typeid(Transform))) {
        LoadContext::Scope s(ctx_, "type");
        return ctx_.Fail("\"Transform\" cannot be placed: every object has one, set by its position, rotation and scale");
    }
    Component* comp = nullptr;
    if (instance) comp = reflect_detail::FindComponentByName(&obj, type);  // override the template's
    if (!comp) {
        if (!ti->create) {
            LoadContext::Scope s(ctx_, "type");
            return ctx_.Fail("\"" + type + "\" cannot be placed (it is abstract or the transform)");
        }
        comp = obj.Attach(ti->create());
    }
    // Fields are looked up on the type of the component in hand, not on ti, because it may have
    // come from the template and not from ti->create.
    const TypeInfo* actual = comp->typeInfo();
    for (auto& [k, v] : j.items()) {
        if (k == "type") continue;
        LoadContext::Scope s(ctx_, k);
        // Handled ahead of the field table, so a registered field of this name would never be
        // reached.
        if (k == "enabled") {
            auto b = dynamic_cast<Behaviour*>(comp);
            if (!b || !v.is_boolean()) return ctx_.Fail("\"enabled\" is a bool of behaviours");
            b->enabled_ = v.get<bool>();
            continue;
        }
        const FieldInfo* f = actual->FindField(k);
        if (!f) return ctx_.Fail("unknown field \"" + k + "\" of " + actual->name);
        // comp is a Component* here, which is what the readers made by TypeBuilder::Field expect
        // behind the void*. Casting from a derived pointer would break them.
        if (!f->read(static_cast<void*>(comp), v, ctx_)) return false;
    }
    return true;
}

// Inside a template, paths start at its own root, and "" or "." means the root itself. In a scene
// they are looked up from the scene.
SceneObject* SceneBuilder::ResolvePath(const std::string& path) const {
    if (isTemplate_) {
        if (!templateRoot_) return nullptr;
        if (path.empty() || path == ".") return templateRoot_;
        return templateRoot_->Find(path);
    }
    return target_->Find(path);
}

// References wait until now because a field may name an object that stands later in the file:
// /objects/0 can point at something under /objects/5.
bool SceneBuilder::Resolve() {
    for (auto& r : ctx_.refs) {
        SceneObject* t = nullptr;
        if (!r.templ.empty()) {
            std::string err;
            // The field is bound to the library's own template object; no copy is made here.
            t = TemplateLibrary::Get(r.templ, &err);
            if (!t) return ctx_.FailAt(r.pointer, "cannot use template: " + err);
        } else {
            t = ResolvePath(r.path);
            if (!t) return ctx_.FailAt(r.pointer, "no object at path \"" + r.path + "\"");
        }
        if (!r.assign(t, r.component)) {
            std::string named = r.templ.empty() ? "\"" + r.path + "\"" : "template \"" + r.templ + "\"";
            // Splits two mistakes: the named component exists but has the wrong type, or there is
            // none. With no component named, the wanted type fills in, so "a Lamp" gives: "Door"
            // has no Lamp.
            if (!r.component.empty() && reflect_detail::FindComponentByName(t, r.component))
                return ctx_.FailAt(r.pointer, named + ": " + r.component + " is not " + r.wanted);
            return ctx_.FailAt(r.pointer, named + " has no " + (r.component.empty() ? Bare(r.wanted) : r.component));
        }
    }
    ctx_.refs.clear();
    return true;
}

// Leaves scene_ empty, so a second call returns null. Take it only once done() is true, because
// references are unset before that.
std::unique_ptr<Scene> SceneBuilder::TakeScene() { return std::move(scene_); }
