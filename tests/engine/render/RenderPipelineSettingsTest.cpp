/*
 * Feeds faulty JSON texts to RenderPipelineSettings::LoadText and checks that each one is refused
 * with a message naming the file, the place and the reason. One parameterised body runs once per
 * table entry. It sets values of its own first, so a load that stored part of a bad text before
 * failing would show in the checks afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderPipelineSettings.h"
#include "tests/engine/data/ContentErrorCase.h"

namespace {

class BrokenPipelineSettings : public ::testing::TestWithParam<ContentErrorCase> {};

// A windowed start reads these settings; a broken file is named with its place and the
// settings the renderer already had stay as they were.
TEST_P(BrokenPipelineSettings, AreRefusedWithTheirPlaceAndChangeNothing) {
    const ContentErrorCase& c = GetParam();
    RenderPipelineSettings settings;
    // These differ from the numbers in the table's texts: the truncated text holds a valid
    // renderScale of 0.5 before its break, and would leave 0.5 here if applied as it was read.
    settings.SetRenderScale(0.75f);
    settings.outlineWidth = 3;
    std::string error;
    EXPECT_FALSE(settings.LoadText("shaders/RenderPipeline.json", c.text, &error));
    ExpectContentError(error, "shaders/RenderPipeline.json: " + c.where + ": ", c.what);
    EXPECT_EQ(settings.renderScale(), 0.75f);
    EXPECT_EQ(settings.outlineWidth, 3);
    EXPECT_TRUE(settings.rendererFeatures().empty());
}

// 1e400 overflows a double while the text is parsed. 5e38 fits a double but not a float, whose
// largest value is about 3.4e38, so it needs a check of its own.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPipelineSettings,
    ::testing::Values(
        ContentErrorCase{"Truncated", "{\"renderScale\": 0.5,\n  \"features\": [", "/", "bad JSON at line 2"},
        ContentErrorCase{"NumberOutOfRange", "{\"renderScale\": 1e400}", "/", "number overflow"},
        ContentErrorCase{"NumberPastAFloat", "{\"outlineWidth\": 1, \"renderScale\": 5e38}", "/", "5e38 is out of range"},
        ContentErrorCase{"NestedTooDeep", "{\"features\": " + std::string(300, '[') + std::string(300, ']') + "}", "/",
                         "nested deeper than 256 levels"},
        ContentErrorCase{"NotAnObject", "[0.5]", "/", "expected an object"},
        ContentErrorCase{"WrongType", "{\"renderScale\": \"half\"}", "/renderScale", "expected a number, found a string"},
        ContentErrorCase{"UnknownKey", "{\"renderScale\": 0.5, \"bloom\": true}", "/bloom", "unknown key"},
        ContentErrorCase{"FeaturesNotAList", "{\"features\": {}}", "/features", "expected a list of renderer features"},
        ContentErrorCase{"FeatureWithoutType", "{\"features\": [{\"intensity\": 1}]}", "/features/0",
                         "a feature needs a \"type\""},
        ContentErrorCase{"UnknownFeature", "{\"features\": [{\"type\": \"Bloom\"}]}", "/features/0/type",
                         "\"Bloom\" is not a renderer feature type"}),
    ContentErrorCaseName);

}  // namespace
