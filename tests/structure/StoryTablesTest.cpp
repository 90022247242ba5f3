// The lists the story script derives from its nights, worked out for small tables of nights: the
// telephone's calls (read by night index) and the recipe book's unlock nights.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ScriptRun {
    int status;
    std::string out;
};

// Runs `statement` with tools/content/story.py's nights replaced by `nights` (Python literals over
// story's own helpers), returning its exit status and what it printed.
ScriptRun WithNights(const std::string& nights, const std::string& statement) {
    const std::string cmd = "python3 -c \"import json, sys; sys.path.insert(0, '" + std::string(NG_SOURCE_DIR) +
                            "/tools/content'); import story; from story import *; story.NIGHTS = " + nights + "; " +
                            statement + "\" 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ScriptRun r{0, ""};
    std::array<char, 512> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    r.status = pclose(p);
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r;
}

// What story.`call` returns for `nights`, as JSON.
std::string Evaluate(const std::string& nights, const std::string& call) {
    ScriptRun r = WithNights(nights, "print(json.dumps(story." + call + "))");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

std::string Night(const char* call, const char* visits = "[]") {
    return std::string("dict(call=") + call + ", visits=" + visits + ")";
}

TEST(StoryTables, ThePhoneListHasOneEntryANightAndMarksTheNightsWithoutACall) {
    const std::string a = "dialog(0, 'a', [], phone=True)", b = "dialog(-1, 'b', [], phone=True)",
                      c = "dialog(-2, 'c', [], phone=True)";
    struct Case {
        std::string nights;
        const char* phone;
    } cases[] = {
        {"[" + Night(a.c_str()) + "," + Night(b.c_str()) + "," + Night(c.c_str()) + "]", "[0, -1, -2]"},
        // a quiet night in the middle keeps the later calls on their own nights
        {"[" + Night(a.c_str()) + "," + Night("None") + "," + Night(c.c_str()) + "]", "[0, 999, -2]"},
        {"[" + Night("None") + "," + Night(b.c_str()) + "]", "[999, -1]"},
        {"[" + Night(a.c_str()) + "," + Night("None") + "]", "[0, 999]"},
    };
    for (const Case& k : cases) EXPECT_EQ(Evaluate(k.nights, "start_phone_numbers()"), k.phone) << k.nights;
}

TEST(StoryTables, EachRecipePageOpensOnTheFirstNightThatOrdersOneOfItsDishes) {
    auto orders = [](const char* items) { return Night("None", (std::string("[visit('Hank', 1, [") + items + "], [], [])]").c_str()); };
    struct Case {
        std::string nights;
        const char* unlock;  // coffee, salad, eggs, pancakes, fried
    } cases[] = {
        {"[" + orders("item(COFFEE), item(SALAD)") + "," + orders("item(EGGS), item(PANCAKES)") + "," + orders("item(FRIES)") +
             "]",
         "[0, 0, 1, 1, 2]"},
        // a later order of a dish does not move its page; nuggets open the fried page too
        {"[" + orders("item(NUGGETS), item(EGGS)") + "," + orders("item(PANCAKES), item(EGGS)") + "," +
             orders("item(SALAD), item(COFFEE), item(FRIES)") + "]",
         "[2, 2, 0, 1, 0]"},
    };
    for (const Case& k : cases) EXPECT_EQ(Evaluate(k.nights, "unlock_days()"), k.unlock) << k.nights;
    // A page whose dish no night orders has no night to open on.
    ScriptRun r = WithNights("[" + orders("item(BURGER)") + "]", "story.unlock_days()");
    EXPECT_NE(r.status, 0) << "a recipe no night orders went unnoticed";
    EXPECT_NE(r.out.find("no night orders Coffee"), std::string::npos) << r.out;
}

}  // namespace
