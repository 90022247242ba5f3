/*
 * Blends colours and converts them to and from hex text, treating a channel as a byte divided by
 * 255 in both directions.
 */
#include "engine/core/Color.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::Lerp(Color from, Color to, float t)
{
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

bool Color::FromHex(std::string_view hex, Color& out)
{
    if (hex.empty() || hex[0] != '#') return false;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1 because the six-digit form never fills that slot.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]);
        int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Reached only once every digit has parsed, which is what keeps `out` intact on failure.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string Color::ToHex(bool withAlpha) const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = "#";
    const float channels[4] = {r, g, b, a};
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        // Without the clamp a channel of 1.5 would give 383, and 383 >> 4 = 23 lies past the end
        // of kDigits.
        int byte = static_cast<int>(std::lround(Mathf::Clamp01(channels[i]) * 255.0f));
        s += kDigits[byte >> 4];
        s += kDigits[byte & 15];
    }
    return s;
}
