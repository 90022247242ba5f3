/*
 * Reads web links from a JSON settings file and keeps those that pass the link check. Load uses
 * one table of keys and members twice, first to spot unknown keys and then to read each link, and
 * collects problems instead of stopping at the first bad link. Shipped runs Load once, logs what
 * was collected and returns the same object on each call.
 */
#include "game/ui/MenuLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Links.h"

NG_RECORD(MenuLinks) {
    t.Field("x", &MenuLinks::x);
    t.Field("itchIo", &MenuLinks::itchIo);
    t.Field("steamPage", &MenuLinks::steamPage);
}

bool MenuLinks::Load(const std::string& file, MenuLinks& out, std::vector<std::string>& problems) {
    problems.clear();
    nlohmann::json j;
    if (std::string readError; !ContentJson::Load(file, j, readError)) {
        problems.push_back(readError);
        return false;
    }
    // A root that is not an object ends the load with `out` untouched, since the steps below look
    // links up by key.
    if (!j.is_object()) {
        problems.push_back(file + ": /: expected an object with \"x\", \"itchIo\" and \"steamPage\", found " + JsonTypeName(j));
        return false;
    }
    const std::pair<const char*, std::string MenuLinks::*> links[] = {
        {"x", &MenuLinks::x}, {"itchIo", &MenuLinks::itchIo}, {"steamPage", &MenuLinks::steamPage}};
    // An unknown key makes the result false too, but the known links are still read.
    for (const auto& item : j.items()) {
        bool known = false;
        for (auto& link : links) known = known || item.key() == link.first;
        if (!known)
            problems.push_back(file + ": /" + item.key() + ": unknown field \"" + item.key() + "\" (x, itchIo or steamPage)");
    }
    // Each link stands alone: a bad one is not opened, the others still are.
    for (auto& [key, field] : links) {
        const std::string where = file + ": /" + key + ": ";
        if (!j.contains(key)) {
            problems.push_back(where + "missing link");
            continue;
        }
        LoadContext ctx;
        ctx.file = file;
        LoadContext::Scope scope(ctx, key);
        // Read into a local first, so the member in `out` changes only after both the decoding and
        // the link check succeed.
        std::string url;
        if (!FieldCodec<std::string>::Read(url, j[key], ctx)) problems.push_back(ctx.error);
        else if (std::string why = Links::Check(url); !why.empty()) problems.push_back(where + why);
        else out.*field = url;
    }
    return problems.empty();
}

const MenuLinks& MenuLinks::Shipped() {
    static const MenuLinks links = [] {
        MenuLinks l;
        std::vector<std::string> problems;
        Load(Content::Path(kFile), l, problems);
        for (const std::string& p : problems) Debug::LogWarning(p + " (that link is not opened)");
        return l;
    }();
    return links;
}
