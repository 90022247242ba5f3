/*
 * Builds a fresh object in the current world on each call, sets its controller's fonts by
 * FontLibrary name and returns the component.
 */
#pragma once
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "game/ui/LanguageController.h"

// The language controller as the diner carries it, with the shipped fonts of every script.
inline LanguageController* AddLanguageController() {
    auto* lc = World::Get().CreateObject("LanguageController")->AddComponent<LanguageController>();
    lc->normalFont = FontLibrary::Get("default");
    lc->serbianFont = FontLibrary::Get("cyrillic");
    lc->japFont = FontLibrary::Get("japanese");
    lc->chinesseFont = FontLibrary::Get("chinese");
    lc->korFont = FontLibrary::Get("korean");
    lc->arabicFont = FontLibrary::Get("arabic");
    lc->markerFont = FontLibrary::Get("marker");
    // Order matters: starting from an empty list, the repeated ui-default fills indices 0 and 1,
    // so ui-japanese lands at 2 and ui-arabic at 7.
    for (const char* n : {"ui-default", "ui-default", "ui-japanese", "ui-chinese", "ui-korean", "ui-cyrillic", "ui-marker", "ui-arabic"})
        lc->uiFonts.push_back(FontLibrary::Get(n));
    return lc;
}
