/*
 * Reads a font field by name through FontLibrary; null clears the pointer, and every failure is
 * reported through the load context.
 */
#include "engine/text/FontField.h"

#include <nlohmann/json.hpp>

#include "engine/text/FontLibrary.h"

bool FieldCodec<Font*>::Read(Font*& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) return ctx.Fail("expected a font name, found " + JsonTypeName(j));
    std::string name = j.get<std::string>();
    // Asked first because Get returns null for unknown names and unopenable fonts alike.
    if (!FontLibrary::Has(name)) return ctx.Fail("no font named \"" + name + "\" in fonts.json");
    v = FontLibrary::Get(name);
    if (!v) return ctx.Fail("the font \"" + name + "\" cannot be opened");
    return true;
}
