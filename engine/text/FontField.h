#pragma once
// Lets components keep a font as a field: content names it ("font": "japanese").
#include "engine/data/Reflect.h"
#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"

template <> struct FieldCodec<Font*> {
    static bool Read(Font*& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) return ctx.Fail("expected a font name, found " + JsonTypeName(j));
        std::string name = j.get<std::string>();
        if (!FontLibrary::Has(name)) return ctx.Fail("no font named \"" + name + "\" in fonts.json");
        v = FontLibrary::Get(name);
        if (!v) return ctx.Fail("the font \"" + name + "\" cannot be opened");
        return true;
    }
    static void Copy(Font*& d, Font* const& s, CopyContext&) { d = s; }
};
