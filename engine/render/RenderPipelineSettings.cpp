/*
 * Holds the one active set of render settings and fills it from JSON. Load reads the file and
 * passes its text to LoadText, which parses everything into local values and applies them only
 * when the whole text is valid. Features are built by type name through the TypeRegistry, get
 * their fields from the JSON, and end up in features_ through AddFeature.
 */
#include "engine/render/RenderPipelineSettings.h"

#include <nlohmann/json.hpp>

#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/Reflect.h"

RenderPipelineSettings& RenderPipelineSettings::active() {
    static RenderPipelineSettings s;
    return s;
}

void RenderPipelineSettings::SetRenderScale(float scale) { renderScale_ = Mathf::Clamp(scale, 0.05f, 2.0f); }

// Takes ownership and calls Create before the feature joins the list. The returned pointer stays
// valid until the features are cleared or replaced by a successful LoadText; a null feature is
// ignored.
ScriptableRendererFeature* RenderPipelineSettings::AddFeature(std::unique_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return nullptr;
    feature->Create();
    features_.push_back(std::move(feature));
    return features_.back().get();
}

bool RenderPipelineSettings::Load(std::string* error) {
    std::string file = Content::Path("shaders/RenderPipeline.json"), text, err;
    if (!Content::ReadFile(file, text, &err)) {
        if (error) *error = err;
        return false;
    }
    return LoadText(file, text, error);
}

bool RenderPipelineSettings::LoadText(const std::string& file, const std::string& text, std::string* error) {
    LoadContext ctx;
    ctx.file = file;
    auto fail = [&](const std::string& what) {
        ctx.Fail(what);
        if (error) *error = ctx.error;
        return false;
    };
    nlohmann::json j;
    if (std::string parseError; !ContentJson::Parse(text, file, j, parseError)) {
        if (error) *error = parseError;
        return false;
    }
    if (!j.is_object()) return fail("expected an object");
    // Starting from the current values lets a key missing from the text keep its setting. Features
    // differ: without that key the list ends up empty.
    float scale = renderScale_;
    Color outline = outlineColor;
    int width = outlineWidth;
    std::vector<std::unique_ptr<ScriptableRendererFeature>> made;
    const TypeInfo* base = TypeRegistry::Get().Find("ScriptableRendererFeature");
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx, k);
        bool ok = true;
        if (k == "renderScale") ok = FieldCodec<float>::Read(scale, v, ctx);
        else if (k == "outlineColor") ok = FieldCodec<Color>::Read(outline, v, ctx);
        else if (k == "outlineWidth") ok = FieldCodec<int>::Read(width, v, ctx);
        else if (k == "features") {
            if (!v.is_array()) return fail("expected a list of renderer features");
            for (size_t i = 0; i < v.size(); ++i) {
                LoadContext::Scope si(ctx, std::to_string(i));
                const auto& f = v[i];
                if (!f.is_object() || !f.contains("type") || !f["type"].is_string()) return fail("a feature needs a \"type\"");
                std::string type = f["type"].get<std::string>();
                const TypeInfo* ti = TypeRegistry::Get().Find(type);
                // The type must be registered, derive from the feature base and be creatable. The
                // static_cast further down relies on this check.
                if (!ti || !base || !ti->IsA(base) || !ti->create) {
                    LoadContext::Scope st(ctx, "type");
                    return fail("\"" + type + "\" is not a renderer feature type");
                }
                auto comp = ti->create();
                for (auto& [fk, fv] : f.items()) {
                    if (fk == "type") continue;
                    LoadContext::Scope sf(ctx, fk);
                    const FieldInfo* fi = ti->FindField(fk);
                    if (!fi) return fail("unknown field \"" + fk + "\" of " + type);
                    // Fields are set before AddFeature calls Create, so Create already sees the
                    // configured values.
                    if (!fi->read(static_cast<void*>(comp.get()), fv, ctx)) {
                        if (error) *error = ctx.error;
                        return false;
                    }
                }
                // Ownership moves into made, which frees the features built so far if a later
                // entry fails.
                made.emplace_back(static_cast<ScriptableRendererFeature*>(comp.release()));
            }
        } else {
            return fail("unknown key (expected renderScale, outlineColor, outlineWidth, features)");
        }
        if (!ok) {
            if (error) *error = ctx.error;
            return false;
        }
    }
    // Nothing can fail from here on. Out-of-range numbers are corrected, not rejected: a scale of
    // 3 becomes 2 and a width of -1 becomes 0.
    SetRenderScale(scale);
    outlineColor = outline;
    outlineWidth = width < 0 ? 0 : width;
    features_.clear();
    for (auto& f : made) AddFeature(std::move(f));
    return true;
}
