/*
 * Builds the location and text of load errors. The nested scopes of a read keep the path as
 * tokens, and it is joined into a JSON pointer only when asked for.
 */
#include "engine/data/LoadContext.h"

#include <nlohmann/json.hpp>

std::string LoadContext::pointer() const {
    std::string p;
    for (auto& t : tokens) {
        p += '/';
        for (char ch : t) {
            // Escaped in one pass, so an added '~' is not escaped again: the tokens "a/b" and "0"
            // give "/a~1b/0".
            if (ch == '~') p += "~0";
            else if (ch == '/') p += "~1";
            else p += ch;
        }
    }
    return p.empty() ? "/" : p;
}

bool LoadContext::Fail(const std::string& what) { return FailAt(pointer(), what); }

bool LoadContext::FailAt(const std::string& ptr, const std::string& what) {
    // Later failures are ignored; false is returned regardless, so readers can write `return
    // ctx.Fail(...)`.
    if (error.empty()) error = file + ": " + ptr + ": " + what;
    return false;
}

std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}
