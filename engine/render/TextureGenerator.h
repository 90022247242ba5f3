#pragma once
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

// Small procedural pictures for the diner's surfaces, made at load time. Every generator is
// deterministic in its parameters (a seed where there is randomness) and tiles seamlessly.
class TextureGenerator {
public:
    static Image Solid(int size, Color c);
    static Image Checker(int size, int cells, Color a, Color b);
    // Square tiles separated by grout lines `grout` pixels wide, each tile's shade varied a little.
    static Image Tiles(int size, int tiles, Color tile, Color alt, Color grout, int groutWidth, uint32_t seed);
    // Planks with rings and grain running along the width.
    static Image Wood(int size, Color light, Color dark, int planks, float grain, uint32_t seed);
    // Brushed metal: streaks along the width, a few scratches.
    static Image Metal(int size, Color base, float streaks, int scratches, uint32_t seed);
    // Value noise blended between two colours, `scale` cells across.
    static Image Noise(int size, Color a, Color b, float scale, int octaves, uint32_t seed);
    static Image Gradient(int size, Color bottom, Color top);
    // Capital letters, digits and a little punctuation in a 5x7 pixel font, centred, each font pixel
    // `pixel` texels wide; characters without a glyph are left blank.
    static Image Label(int width, int height, const std::string& text, Color ink, Color paper, int pixel);
};
