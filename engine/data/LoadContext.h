#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class Object;
class SceneObject;

// A reference met while reading a field, resolved once the whole tree exists.
struct DeferredRef {
    std::string pointer;    // where it was written, for the error line
    std::string path;       // {"ref": path}, relative to the root being loaded
    std::string templ;      // {"template": name}
    std::string component;  // optional component type name
    std::string wanted;     // what the field holds, for the error line
    // Takes the object the reference names and stores what the field wants from it; false when
    // that object does not have it.
    std::function<bool(SceneObject* target, const std::string& component)> assign;
};

// State of one content read: the file, where in it we are, the first error, and references
// waiting for resolution.
class LoadContext {
public:
    std::string file;
    std::vector<std::string> tokens;
    std::vector<DeferredRef> refs;
    std::string error;

    bool failed() const { return !error.empty(); }
    std::string pointer() const;
    // Records the first error: "<file>: <pointer>: <what>".
    bool Fail(const std::string& what);
    bool FailAt(const std::string& pointer, const std::string& what);

    struct Scope {
        LoadContext& c;
        Scope(LoadContext& ctx, std::string token) : c(ctx) { c.tokens.push_back(std::move(token)); }
        ~Scope() { c.tokens.pop_back(); }
    };
};

std::string JsonTypeName(const nlohmann::json& j);
