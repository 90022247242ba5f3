/*
 * Builds an input-action asset from JSON and answers lookups over its maps, actions, bindings and
 * control schemes. FromJson reads each map's actions before its bindings, because a binding names
 * its action and is stored as an index in both places. Structural errors abort the load with a
 * message that points to the spot in the document, whereas a composite or control that cannot be
 * resolved costs only that binding and a warning. The asset owns its maps, and the pointers handed
 * out by the lookups are borrowed from them.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/LoadContext.h"

namespace {
using json = nlohmann::json;

// Typed field access for the loader. Each method returns false once it has recorded an error in
// the context, so calls can be chained with || and stop at the first failure. One Reader serves
// the whole document, as it also remembers the ids seen.
class Reader {
public:
    explicit Reader(LoadContext& ctx) : ctx_(ctx) {}

    // A required string field; `nonEmpty` refuses "".
    bool Str(const json& obj, const char* key, std::string& out, bool required, bool nonEmpty = false) {
        auto it = obj.find(key);
        // A missing field is reported at the enclosing object, since the scope for the key is
        // opened only afterwards; a wrong type is reported at the field itself. A missing optional
        // field leaves out as the caller set it.
        if (it == obj.end()) return required ? ctx_.Fail(std::string("missing field \"") + key + "\"") : true;
        LoadContext::Scope s(ctx_, key);
        if (!it->is_string()) return ctx_.Fail("expected a string, found " + JsonTypeName(*it));
        out = it->get<std::string>();
        if (nonEmpty && out.empty()) return ctx_.Fail("must not be empty");
        return true;
    }
    bool Bool(const json& obj, const char* key, bool& out) {
        auto it = obj.find(key);
        // An absent flag keeps the caller's default.
        if (it == obj.end()) return true;
        LoadContext::Scope s(ctx_, key);
        if (!it->is_boolean()) return ctx_.Fail("expected a bool, found " + JsonTypeName(*it));
        out = it->get<bool>();
        return true;
    }
    bool Array(const json& obj, const char* key, const json*& out, bool required) {
        auto it = obj.find(key);
        // out is null after success only when an optional array is absent, so callers that pass
        // required = true may dereference it. It points into the parsed document and is valid only
        // as long as that is.
        out = nullptr;
        if (it == obj.end()) return required ? ctx_.Fail(std::string("missing field \"") + key + "\"") : true;
        if (!it->is_array()) {
            LoadContext::Scope s(ctx_, key);
            return ctx_.Fail("expected an array, found " + JsonTypeName(*it));
        }
        out = &*it;
        return true;
    }
    // Ids must be unique across the asset.
    bool Id(const std::string& id) {
        // Empty ids are exempt, so any number of entries may leave theirs blank.
        if (id.empty()) return true;
        std::string here = ctx_.pointer() + "/id";
        // emplace keeps the first entry on a duplicate, which lets the error name both places: the
        // current one and where the id was first used.
        auto [it, inserted] = ids_.emplace(id, here);
        if (!inserted) return ctx_.FailAt(here, "id \"" + id + "\" is already used at " + it->second);
        return true;
    }

private:
    LoadContext& ctx_;
    // Maps each id to the document position where it first appeared, for maps, actions and
    // bindings together.
    std::map<std::string, std::string> ids_;
};

bool SameNameCI(const std::string& a, const std::string& b) {
    // Sizes are compared first because std::equal takes its length from a alone and would read
    // past a shorter b. The casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Splits a composite path into a name and optional parameters and sets the composite kind and mode
// on b. On failure it returns false with error set, and the caller skips the binding.
bool ParseComposite(const std::string& path, InputBinding& b, std::string& error) {
    std::string name = path, params;
    size_t open = path.find('(');
    if (open != std::string::npos) {
        if (path.back() != ')') {
            error = "bad composite \"" + path + "\"";
            return false;
        }
        name = path.substr(0, open);
        // The 2 leaves out both parentheses: for 2DVector(mode=1), open is 8 and the size 16, so 6
        // characters from position 9 give mode=1.
        params = path.substr(open + 1, path.size() - open - 2);
    }
    if (SameNameCI(name, "2DVector") || SameNameCI(name, "Dpad")) {
        b.composite = InputBinding::Composite::Vector2D;
    } else if (SameNameCI(name, "1DAxis") || SameNameCI(name, "Axis")) {
        b.composite = InputBinding::Composite::Axis1D;
    } else {
        error = "unknown composite \"" + name + "\" (known: 2DVector, 1DAxis)";
        return false;
    }
    if (!params.empty()) {
        // The only parameter accepted is mode with a single digit from 0 to 2, and only on a
        // vector composite. mode=3 and mode=10 are both refused, the second by its length of 7.
        // Empty parentheses count as no parameters and leave the mode at its default.
        if (b.composite == InputBinding::Composite::Vector2D && params.rfind("mode=", 0) == 0 && params.size() == 6 &&
            params[5] >= '0' && params[5] <= '2') {
            b.compositeMode = params[5] - '0';
        } else {
            error = "bad composite parameters \"" + params + "\"";
            return false;
        }
    }
    return true;
}

// Part names are matched exactly, case included, unlike composite names. Evaluate relies on this
// check, because it takes a part name it does not recognise as positive.
bool PartNameFits(InputBinding::Composite c, const std::string& name) {
    if (c == InputBinding::Composite::Vector2D) return name == "up" || name == "down" || name == "left" || name == "right";
    return name == "negative" || name == "positive";
}
}  // namespace

// Disables the maps while they still exist; the members are destroyed only after this body has
// run.
InputActionAsset::~InputActionAsset() { Disable(); }

std::unique_ptr<InputActionAsset> InputActionAsset::Load(const std::string& contentPath, std::string* error) {
    std::string path = Content::Path(contentPath), text, err;
    if (!Content::ReadFile(path, text, &err)) {
        if (error) *error = err;
        return nullptr;
    }
    // The resolved path is passed on so that parse errors and warnings can name the file.
    return FromJson(text, path, error);
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& text, const std::string& file,
                                                             std::string* error) {
    LoadContext ctx;
    ctx.file = file;
    // Hands the context's message to the caller, so an error must be recorded in ctx before this
    // is called. Returning early also destroys the partly built asset.
    auto fail = [&]() -> std::unique_ptr<InputActionAsset> {
        if (error) *error = ctx.error;
        return nullptr;
    };
    json doc;
    if (std::string parseError; !ContentJson::Parse(text, file, doc, parseError)) {
        // A parse error is not recorded in the context, so it is copied out directly instead of
        // through fail.
        if (error) *error = parseError;
        return nullptr;
    }
    if (!doc.is_object()) {
        ctx.FailAt("/", "an input-action asset is an object, found " + JsonTypeName(doc));
        return fail();
    }
    Reader r(ctx);
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->file_ = file;
    const json* maps = nullptr;
    // Once this passes, maps is not null; it may still be an empty array, which gives an asset
    // without maps.
    if (!r.Str(doc, "name", asset->name_, true, true) || !r.Array(doc, "maps", maps, true)) return fail();

    for (size_t mi = 0; mi < maps->size(); ++mi) {
        // The scopes last for one iteration and build the document position that error messages
        // show, so each must be opened before the checks it describes.
        LoadContext::Scope sMaps(ctx, "maps");
        LoadContext::Scope sMap(ctx, std::to_string(mi));
        const json& jm = (*maps)[mi];
        if (!jm.is_object()) {
            ctx.Fail("expected an object, found " + JsonTypeName(jm));
            return fail();
        }
        std::string mapName, mapId;
        if (!r.Str(jm, "name", mapName, true, true) || !r.Str(jm, "id", mapId, true) || !r.Id(mapId)) return fail();
        // Only finished maps are in the asset here, so the current one cannot match itself. The
        // lookup ignores case and also tries ids, so Player clashes with player and with an
        // earlier map whose id is exactly Player.
        if (asset->FindActionMap(mapName)) {
            LoadContext::Scope s(ctx, "name");
            ctx.Fail("a second map named \"" + mapName + "\"");
            return fail();
        }
        auto map = std::make_unique<InputActionMap>(mapName, mapId);
        map->asset_ = asset.get();
        const json* actions = nullptr;
        const json* bindings = nullptr;
        // Both arrays must be present even when they are empty.
        if (!r.Array(jm, "actions", actions, true) || !r.Array(jm, "bindings", bindings, true)) return fail();

        {
            LoadContext::Scope sActs(ctx, "actions");
            for (size_t ai = 0; ai < actions->size(); ++ai) {
                LoadContext::Scope sAct(ctx, std::to_string(ai));
                const json& ja = (*actions)[ai];
                if (!ja.is_object()) {
                    ctx.Fail("expected an object, found " + JsonTypeName(ja));
                    return fail();
                }
                std::string name, id, type, expected, processors, interactions;
                bool initial = false;
                // The id is registered last, after the fields have been read, and an optional
                // field that is missing stays an empty string or false.
                if (!r.Str(ja, "name", name, true, true) || !r.Str(ja, "type", type, true) || !r.Str(ja, "id", id, true) ||
                    !r.Str(ja, "expectedControlType", expected, false) || !r.Str(ja, "processors", processors, false) ||
                    !r.Str(ja, "interactions", interactions, false) || !r.Bool(ja, "initialStateCheck", initial) || !r.Id(id))
                    return fail();
                InputActionType t;
                if (type == "Value") t = InputActionType::Value;
                else if (type == "Button") t = InputActionType::Button;
                else if (type == "PassThrough") t = InputActionType::PassThrough;
                else {
                    LoadContext::Scope s(ctx, "type");
                    ctx.Fail("unknown action type \"" + type + "\" (expected Value, Button or PassThrough)");
                    return fail();
                }
                if (map->FindAction(name)) {
                    LoadContext::Scope s(ctx, "name");
                    ctx.Fail("a second action named \"" + name + "\" in map \"" + mapName + "\"");
                    return fail();
                }
                auto action = std::make_unique<InputAction>(name, id, t);
                // The interaction text is parsed into the action's list now, so a bad list fails
                // the load instead of surfacing when the action is used.
                if (std::string ierr; !InputInteraction::ParseList(interactions, action->interactionList, ierr)) {
                    LoadContext::Scope s(ctx, "interactions");
                    ctx.Fail(ierr);
                    return fail();
                }
                action->expectedControlType = expected;
                action->processors = processors;
                action->initialStateCheck = initial;
                std::string perr;
                if (!InputProcessor::ParseList(processors, action->processorList, perr)) {
                    LoadContext::Scope s(ctx, "processors");
                    ctx.Fail(perr);
                    return fail();
                }
                // A raw back pointer, needed by Evaluate to reach the bindings. It stays valid
                // when the map is later moved into the asset, because only the owning unique_ptr
                // moves and not the map object.
                action->map_ = map.get();
                map->actions_.push_back(std::move(action));
            }
        }

        // Bindings come second because each one looks up its action in the map filled above.
        LoadContext::Scope sBinds(ctx, "bindings");
        int compositeAt = -1;  // index of the composite the next parts belong to
        bool skippingParts = false;  // the composite before was skipped, and its parts go with it
        // A binding for a device or composite this game does not have is left out with a
        // warning; the rest of the asset still works.
        auto skip = [&](const std::string& why) {
            Debug::LogWarning(file + ": " + ctx.pointer() + "/path: binding skipped: " + why);
        };
        for (size_t bi = 0; bi < bindings->size(); ++bi) {
            LoadContext::Scope sB(ctx, std::to_string(bi));
            const json& jb = (*bindings)[bi];
            if (!jb.is_object()) {
                ctx.Fail("expected an object, found " + JsonTypeName(jb));
                return fail();
            }
            InputBinding b;
            // The id is registered even if the binding is skipped further down, so a duplicate is
            // still an error.
            if (!r.Str(jb, "name", b.name, false) || !r.Str(jb, "id", b.id, true) || !r.Str(jb, "path", b.path, true) ||
                !r.Str(jb, "interactions", b.interactions, false) || !r.Str(jb, "processors", b.processors, false) ||
                !r.Str(jb, "groups", b.groups, false) || !r.Str(jb, "action", b.action, true) ||
                !r.Bool(jb, "isComposite", b.isComposite) || !r.Bool(jb, "isPartOfComposite", b.isPartOfComposite) ||
                !r.Id(b.id))
                return fail();
            if (b.isComposite && b.isPartOfComposite) {
                ctx.Fail("a binding cannot be both a composite and a part of one");
                return fail();
            }
            if (std::string ierr; !InputInteraction::ParseList(b.interactions, b.interactionList, ierr)) {
                LoadContext::Scope s(ctx, "interactions");
                ctx.Fail(ierr);
                return fail();
            }
            InputAction* action = map->FindAction(b.action);
            // An unknown action is an error and not a skip, even for a binding whose control would
            // not have resolved.
            if (!action) {
                LoadContext::Scope s(ctx, "action");
                ctx.Fail("no action \"" + b.action + "\" in map \"" + mapName + "\"");
                return fail();
            }
            std::string err;
            // A skipped composite's parts have had their fields, id, interactions and action
            // checked by now, but they are dropped before their control is resolved, so the log
            // gets one warning for the group and not one for each part.
            if (b.isPartOfComposite && skippingParts) continue;
            // Anything other than such a part ends the skipped group.
            skippingParts = false;
            if (b.isComposite) {
                if (!ParseComposite(b.path, b, err)) {
                    skip(err);
                    skippingParts = true;
                    continue;
                }
                // This is the index the composite will get when it is pushed below. Nothing
                // between here and the push skips it; a processor error ends the whole load.
                compositeAt = int(map->bindings_.size());
            } else {
                if (b.isPartOfComposite) {
                    if (compositeAt < 0) {
                        ctx.Fail("a composite part with no composite before it");
                        return fail();
                    }
                    const InputBinding& comp = map->bindings_[compositeAt];
                    // A composite and its parts must feed the same action, because Evaluate finds
                    // the parts through that action's own index list. A part naming another action
                    // would land in a different list, away from its composite.
                    if (comp.action != b.action) {
                        LoadContext::Scope s(ctx, "action");
                        ctx.Fail("a part of the composite for \"" + comp.action + "\" names action \"" + b.action + "\"");
                        return fail();
                    }
                    if (!PartNameFits(comp.composite, b.name)) {
                        LoadContext::Scope s(ctx, "name");
                        ctx.Fail("\"" + b.name + "\" is not a part of composite \"" + comp.path + "\"");
                        return fail();
                    }
                } else {
                    // A plain binding closes the group, so a part that follows it without a new
                    // composite is refused.
                    compositeAt = -1;
                }
                // A part that does not resolve is left out alone, and the composite keeps its
                // other parts. With none left, Evaluate passes over the composite.
                if (!InputControl::Resolve(b.path, b.control, err)) {
                    skip(err);
                    continue;
                }
            }
            if (!InputProcessor::ParseList(b.processors, b.processorList, err)) {
                LoadContext::Scope s(ctx, "processors");
                ctx.Fail(err);
                return fail();
            }
            // The index is taken before the push, so it is the slot the binding is about to fill.
            // A vector composite at slot 3 with four parts adds 3, 4, 5, 6 and 7 to its action,
            // which keeps the parts right behind it as Evaluate expects. Indices are stored
            // instead of pointers because the vector may reallocate as it grows.
            action->bindings_.push_back(int(map->bindings_.size()));
            map->bindings_.push_back(std::move(b));
        }
        // The map joins the asset only when complete, which ends the use of the local pointer in
        // this iteration.
        asset->maps_.push_back(std::move(map));
    }
    const json* schemes = nullptr;
    // Control schemes are optional: the pointer stays null when the field is absent, and the asset
    // then has none.
    if (!r.Array(doc, "controlSchemes", schemes, false)) return fail();
    if (schemes) {
        LoadContext::Scope sS(ctx, "controlSchemes");
        for (size_t si = 0; si < schemes->size(); ++si) {
            LoadContext::Scope s(ctx, std::to_string(si));
            const json& js = (*schemes)[si];
            if (!js.is_object()) {
                ctx.Fail("expected an object, found " + JsonTypeName(js));
                return fail();
            }
            InputControlScheme cs;
            const json* devices = nullptr;
            // The scheme name must not be empty, while the binding group has to be present but may
            // be an empty string. A missing device list leaves the scheme without requirements.
            if (!r.Str(js, "name", cs.name, true, true) || !r.Str(js, "bindingGroup", cs.bindingGroup, true) ||
                !r.Array(js, "devices", devices, false))
                return fail();
            if (devices) {
                LoadContext::Scope sd(ctx, "devices");
                for (size_t di = 0; di < devices->size(); ++di) {
                    LoadContext::Scope sdi(ctx, std::to_string(di));
                    const json& jd = (*devices)[di];
                    if (!jd.is_object()) {
                        ctx.Fail("expected an object, found " + JsonTypeName(jd));
                        return fail();
                    }
                    InputControlScheme::DeviceRequirement req;
                    // Both flags keep their defaults when absent; the device path is required and
                    // must not be empty.
                    if (!r.Str(jd, "devicePath", req.controlPath, true, true) || !r.Bool(jd, "isOptional", req.isOptional) ||
                        !r.Bool(jd, "isOR", req.isOR))
                        return fail();
                    cs.deviceRequirements.push_back(req);
                }
            }
            asset->schemes_.push_back(std::move(cs));
        }
    }
    return asset;
}

// Names ignore case but ids must match exactly. The first map that fits wins, and the returned
// pointer belongs to the asset.
InputActionMap* InputActionAsset::FindActionMap(const std::string& nameOrId) const {
    for (auto& m : maps_)
        if (SameNameCI(m->name(), nameOrId) || m->id() == nameOrId) return m.get();
    return nullptr;
}

InputAction* InputActionAsset::FindAction(const std::string& nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // Splits at the first slash: Player/Jump looks for Jump in the map Player alone. A map that is
    // not found leaves the result null and does not fall back to the other maps.
    size_t slash = nameOrId.find('/');
    if (slash != std::string::npos) {
        if (InputActionMap* m = FindActionMap(nameOrId.substr(0, slash))) found = m->FindAction(nameOrId.substr(slash + 1));
    } else {
        // Without a slash the maps are searched in document order, so when two maps have an action
        // of the same name, the earlier one is returned.
        for (auto& m : maps_)
            if ((found = m->FindAction(nameOrId))) break;
    }
    // Despite the parameter's name, a miss is logged as an error and null is still returned, so
    // callers have to check the result either way.
    if (!found && throwIfNotFound) Debug::LogError("Cannot find action '" + nameOrId + "' in '" + name_ + "'");
    return found;
}

// Finds the first binding that matches the mask, going by map, then action, then the action's
// binding order. On a miss it returns -1 and leaves action null.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (auto& m : maps_)
        for (auto& a : m->actions())
            for (int i : a->bindingIndices())
                if (m->bindings()[i].Matches(mask)) {
                    action = a.get();
                    auto& idx = a->bindingIndices();
                    // Converts the map-wide index into a position within the action's own list:
                    // with indices 4, 5 and 6, a match on 5 returns 1.
                    return int(std::find(idx.begin(), idx.end(), i) - idx.begin());
                }
    return -1;
}

// Ignores case, returns the first match, and gives -1 for an unknown name, so check before
// indexing.
int InputActionAsset::FindControlSchemeIndex(const std::string& name) const {
    for (size_t i = 0; i < schemes_.size(); ++i)
        if (SameNameCI(schemes_[i].name, name)) return int(i);
    return -1;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    for (auto& m : maps_)
        for (auto& a : m->actions())
            if (a.get() == action) return true;
    return false;
}

// The vector is built anew on each call, but the actions in it remain owned by their maps.
std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (auto& m : maps_)
        for (auto& a : m->actions()) out.push_back(a.get());
    return out;
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> out;
    for (auto& m : maps_)
        for (auto& b : m->bindings()) out.push_back(&b);
    return out;
}

void InputActionAsset::Enable() {
    for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}
