/*
 * Defines a four-float colour value with named constants, per-channel arithmetic and blending.
 * Operators leave channels as computed, so sums and products can go outside 0..1; ToHex clamps its
 * output but not the colour itself. The constants are declared in the struct and defined after it,
 * because Color is still an incomplete type inside its own body.
 */
#pragma once

#include <string>
#include <string_view>

// Linear RGBA, each channel nominally 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Any index other than 0, 1 or 2 gives alpha, including negative ones.
    constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    static Color Lerp(Color from, Color to, float t);
    // Extrapolates when t is outside 0..1: from 0 to 1 with t = 1.5 gives 1.5. Lerp clamps t
    // first.
    static constexpr Color LerpUnclamped(Color from, Color to, float t)
    {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // Accepts "#RRGGBB" and "#RRGGBBAA" (hex digits in either case); on failure `out` is left unchanged.
    static bool FromHex(std::string_view hex, Color& out);
    // "#RRGGBBAA" in upper case, channels clamped to 0..1 and rounded to bytes.
    std::string ToHex(bool withAlpha = true) const;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Green is 235 / 255 and blue 4 / 255, so ToHex gives #FFEB04FF, not #FFFF00FF.
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Alpha is added like the other channels: two opaque colours sum to alpha 2.
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Alpha is scaled too, so white * 0.5f is half-transparent grey.
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
// Compares exactly, so colours that differ only by rounding are unequal.
constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }
