#include "game/ui/MenuLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/Reflect.h"
#include "engine/platform/Links.h"

NG_RECORD(MenuLinks) {
    t.Field("x", &MenuLinks::x);
    t.Field("itchIo", &MenuLinks::itchIo);
    t.Field("steamPage", &MenuLinks::steamPage);
}

bool MenuLinks::Load(const std::string& file, MenuLinks& out, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    std::string text, readError;
    if (!Content::ReadFile(file, text, &readError)) return fail(readError);
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail(file + ": not valid JSON");

    LoadContext ctx;
    ctx.file = file;
    MenuLinks read;
    if (!FieldCodec<MenuLinks>::Read(read, j, ctx)) return fail(ctx.error);
    const std::pair<const char*, const std::string*> links[] = {{"x", &read.x}, {"itchIo", &read.itchIo}, {"steamPage", &read.steamPage}};
    for (auto& [key, url] : links) {
        if (url->empty()) return fail(file + ": /" + key + ": missing link");
        if (std::string why = Links::Check(*url); !why.empty()) return fail(file + ": /" + key + ": " + why);
    }
    out = read;
    return true;
}

const MenuLinks& MenuLinks::Shipped() {
    static const MenuLinks links = [] {
        MenuLinks l;
        std::string error;
        if (!Load(Content::Path(kFile), l, &error)) Debug::LogError(error);
        return l;
    }();
    return links;
}
