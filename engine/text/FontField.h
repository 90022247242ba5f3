#pragma once
// Lets components keep a font as a field: content names it ("font": "japanese").
#include "engine/data/Reflect.h"
#include "engine/text/Font.h"

template <> struct FieldCodec<Font*> {
    static bool Read(Font*& v, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(Font*& d, Font* const& s, CopyContext&) { d = s; }
};
