#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Task.h"

class CanvasGroup;
class TextGraphic;

// The full-screen overlay of the interface controller and its one line of text, as the screens
// that cover the view use it: alpha, pointer blocking, the line, and letters typed onto it and
// erased from it one letter time apart. Every call is skipped while there is no controller.
class FadeScreen {
public:
    static CanvasGroup* group();
    static TextGraphic* line();

    static float alpha();
    static void SetAlpha(float alpha);
    // While blocking, the menus under the overlay cannot be clicked.
    static void SetBlocking(bool b);
    static std::string text();
    static void SetText(const std::string& text);

    // Twice the dialogs' letter speed; waited in real time so that a paused clock cannot hold it.
    static float LetterTime();
    // Appends one character at a time, showing each step with a letter tick.
    static Task TypeText(std::string text);
    // Removes the last character `count` times, with a letter tick each.
    static Task EraseText(size_t count);

    // Shows `text` whole and rolls it up across the screen over `seconds` of game time, from just
    // below the bottom edge until it has left past the top; the line is put back afterwards.
    static Task RollText(std::string text, float seconds);
    // Where the rolling line stands after `elapsed` of `seconds`: its offset from the middle of a
    // screen `screenHeight` high for a text `textHeight` high, in canvas units.
    static float RollOffset(float elapsed, float seconds, float screenHeight, float textHeight);

    // The frame's share of a 0.4 s fade that has run for `elapsed` seconds, clamped to 0..1.
    static float FadeFraction(float elapsed);
    static constexpr float kFadeTime = 0.4f;
};
