#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/data/SceneBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

// Builds a scene from its JSON text, as a designer writes it, and makes it the active scene.
inline ::testing::AssertionResult OpenSceneText(const std::string& file, const std::string& text, const std::string& name,
                                                int buildIndex = 0) {
    auto builder = SceneBuilder::FromText(file, text, name, buildIndex);
    if (!builder->RunToEnd()) return ::testing::AssertionFailure() << builder->error();
    World::Get().ReplaceActiveSceneNow(builder->TakeScene());
    return ::testing::AssertionSuccess();
}
