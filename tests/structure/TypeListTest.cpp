/*
 * Checks, layer by layer, that each type described by a macro in the layer's folder is also
 * registered in that layer's list file. The list is read into a set of identifiers first, then the
 * folder's sources are scanned and each identifier found is looked up in it. The check runs one
 * way: a registered identifier that nothing describes passes. Both scans go line by line, so a
 * macro and its identifier must share a line to be seen.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/structure/SourceTree.h"

namespace {

struct Layer {
    const char* folder;
    const char* list;  // the file of its type list
};

// The identifiers that NG_TYPE, NG_RECORD and NG_ENUM describe in one file.
std::vector<std::string> DescribedIds(const std::string& text) {
    // The parenthesis must follow the keyword directly, so the _NAMED forms fall through to the
    // next two patterns.
    static const std::regex plain(R"(^\s*NG_(?:TYPE|RECORD|ENUM)\(\s*([A-Za-z_][A-Za-z0-9_]*))");
    // The identifier is the third argument here, after the base: PSX::Fog, VolumeComponent,
    // PSX_Fog gives PSX_Fog.
    static const std::regex named(R"(^\s*NG_TYPE_NAMED\([^,]+,[^,]+,\s*([A-Za-z_][A-Za-z0-9_]*))");
    // Records and enums take no base, so the identifier comes second.
    static const std::regex namedOther(R"(^\s*NG_(?:RECORD|ENUM)_NAMED\([^,]+,\s*([A-Za-z_][A-Za-z0-9_]*))");
    std::vector<std::string> ids;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, plain) || std::regex_search(line, m, named) ||
            std::regex_search(line, m, namedOther))
            ids.push_back(m[1]);
    }
    return ids;
}

std::set<std::string> ListedIds(const std::string& text) {
    // Only whitespace may come before the macro, so a commented-out registration does not count.
    static const std::regex line(R"(^\s*NG_REGISTER\(([A-Za-z_][A-Za-z0-9_]*)\);)");
    std::set<std::string> ids;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) ids.insert(m[1]);
    }
    return ids;
}

class TypeLists : public ::testing::TestWithParam<Layer> {};

TEST_P(TypeLists, NameEveryTypeTheLayerDescribes) {
    std::set<std::string> listed = ListedIds(ReadSource(GetParam().list));
    ASSERT_FALSE(listed.empty()) << GetParam().list << " lists no type";
    int described = 0;
    for (auto& f : SourcesUnder(GetParam().folder))
        for (auto& id : DescribedIds(f.text)) {
            ++described;
            EXPECT_TRUE(listed.count(id)) << f.path << " describes " << id << ", which " << GetParam().list
                                          << " does not register: add NG_REGISTER(" << id << ");";
        }
    // Without this, a folder where the patterns match nothing would pass unchecked.
    EXPECT_GT(described, 0);
}

INSTANTIATE_TEST_SUITE_P(Layers, TypeLists,
                         ::testing::Values(Layer{"engine", "engine/EngineTypes.cpp"}, Layer{"game", "game/GameTypes.cpp"},
                                           Layer{"app", "app/AppTypes.cpp"}),
                         [](const auto& info) { return std::string(info.param.folder); });

TEST(TypeLists, ReadTheDescriptionsTheWayTheMacrosWriteThem) {
    const std::string text = "NG_TYPE(Grill, Behaviour) {\n"
                             "NG_TYPE_NAMED(PSX::Fog, VolumeComponent, PSX_Fog, \"Fog\") {\n"
                             "NG_RECORD_NAMED(MakingStation::ObjectPosition, MakingStation_ObjectPosition, \"ObjectPosition\") {\n"
                             "NG_ENUM_NAMED(Bun::MeatType, Bun_MeatType, {{\"None\", 0}});\n"
                             "NG_ENUM(GameModes, {{\"All\", 0}});\n"
                             "// NG_TYPE(Commented, Behaviour) is no description when it is not at a line's start\n";
    EXPECT_EQ(DescribedIds(text), (std::vector<std::string>{"Grill", "PSX_Fog", "MakingStation_ObjectPosition",
                                                            "Bun_MeatType", "GameModes"}));
}

}  // namespace
