/*
 * Walks the JSON files in the content folders for templates and scenes and tries to load each by
 * its file name, so content added there is tested without a list to maintain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/support/GameScope.h"

namespace {

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    // Looks at this folder only, not its subfolders, and throws if the folder can't be opened;
    // "a/diner.json" yields "diner".
    for (auto& e : std::filesystem::directory_iterator(Content::Path(folder)))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // Directory iteration has no specified order, so sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ShippedContent, EveryTemplateLoads) {
    GameScope scope;
    for (const std::string& name : Names("templates")) {
        std::string error;
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every template that
        // fails.
        EXPECT_NE(TemplateLibrary::Get(name, &error), nullptr) << error;
    }
}

TEST(ShippedContent, EverySceneLoads) {
    GameScope scope;
    for (const std::string& name : Names("scenes")) {
        if (name == "build") continue;
        World::Get().Reset();
        auto builder = SceneBuilder::ForScene(Content::Path("scenes/" + name + ".json"), name, -1);
        EXPECT_TRUE(builder->RunToEnd()) << builder->error();
    }
}

}  // namespace
