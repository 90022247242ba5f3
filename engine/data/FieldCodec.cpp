/*
 * Turns single JSON values into the basic C++ kinds that field codecs are built from: bools,
 * integers, floating-point numbers, strings, enums and arrays. Each reader writes its output and
 * returns true when the value fits, or reports through the LoadContext and returns false, so a
 * caller can stop at once. Arrays hand their items back to the caller's callback, which is how
 * nested types recurse.
 */
#include "engine/data/FieldCodec.h"

#include <nlohmann/json.hpp>

namespace reflect_detail {

// The integers 0 and 1 count as false and true; 2 or 1.0 is an error.
bool ReadBool(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_boolean()) { v = j.get<bool>(); return true; }
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) { v = j.get<int>() == 1; return true; }
    return ctx.Fail("expected a bool, found " + JsonTypeName(j));
}

bool ReadInteger(long long& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) { v = j.get<long long>(); return true; }
    // The round trip through long long drops the fraction, so 3.0 compares equal and gives 3,
    // while 3.5 becomes 3, differs and is refused.
    if (j.is_number_float() && j.get<double>() == double(static_cast<long long>(j.get<double>()))) {
        v = static_cast<long long>(j.get<double>());
        return true;
    }
    return ctx.Fail("expected an integer, found " + JsonTypeName(j));
}

bool ReadNumber(double& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number()) { v = j.get<double>(); return true; }
    return ctx.Fail("expected a number, found " + JsonTypeName(j));
}

bool ReadString(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) { v = j.get<std::string>(); return true; }
    return ctx.Fail("expected a string, found " + JsonTypeName(j));
}

bool ReadEnum(int& v, const nlohmann::json& j, const EnumNameList& names, LoadContext& ctx) {
    // An integer is taken as it stands, without looking it up in `names`.
    if (j.is_number_integer()) { v = j.get<int>(); return true; }
    if (j.is_string()) {
        for (auto& [n, val] : names)
            if (n == j.get<std::string>()) { v = val; return true; }
        std::string list;
        // Builds "A, B, C" for the message; with no names registered the whole "expected one of"
        // part is left out.
        for (auto& [n, val] : names) list += (list.empty() ? "" : ", ") + n;
        return ctx.Fail("unknown value \"" + j.get<std::string>() + "\"" + (list.empty() ? "" : " (expected one of " + list + ")"));
    }
    return ctx.Fail("expected an enum name or integer, found " + JsonTypeName(j));
}

bool ReadArray(const nlohmann::json& j, LoadContext& ctx, size_t maxItems, const std::function<void(size_t)>& resize,
               const std::function<bool(size_t, const nlohmann::json&)>& item) {
    // size_t(-1) stands for no limit. With a limit, fewer items are accepted and only more are
    // refused.
    const bool bounded = maxItems != size_t(-1);
    if (!j.is_array() || (bounded && j.size() > maxItems))
        return ctx.Fail(bounded ? "expected an array of at most " + std::to_string(maxItems) + " items, found " + JsonTypeName(j)
                                : "expected an array, found " + JsonTypeName(j));
    // Runs before any item is read, since the item callbacks write into elements that must already
    // exist.
    resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, std::to_string(i));
        if (!item(i, j[i])) return false;
    }
    return true;
}

bool IsNull(const nlohmann::json& j) { return j.is_null(); }

}  // namespace reflect_detail
