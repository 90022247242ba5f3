/*
 * Loads the C math library to test function lookup by name, first one function at a time and then
 * as a table filled by a callback. Errors are expected to name the library and the first function
 * that was not found, and a table is handed out only when its lookups succeeded.
 */
#include "engine/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cosf = float (*)(float);

TEST(SharedLibrary, FindsFunctionsAndNamesTheFirstThingMissing) {
    struct Case {
        const char* file;
        std::vector<const char*> functions;
        std::string error;  // empty: everything found
    };
    // The second row asks for two absent functions; the error must keep the first name and not be
    // overwritten by the second.
    const Case cases[] = {
        {"libm.so.6", {"cosf", "sinf"}, ""},
        {"libm.so.6", {"cosf", "ng_no_such_function", "ng_nor_this"}, "libm.so.6: no function ng_no_such_function"},
        {"libng-not-installed.so.1", {"cosf"}, "cannot load libng-not-installed.so.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SharedLibrary lib(c.file);
        std::vector<Cosf> found(c.functions.size());
        for (size_t i = 0; i < c.functions.size(); ++i) lib.Find(c.functions[i], found[i]);
        EXPECT_EQ(lib.ok(), c.error.empty());
        // Compares only the expected beginning, since a load error may go on with the loader's own
        // text. For an empty expectation this compares nothing, and ok() above decides.
        EXPECT_EQ(lib.error().substr(0, c.error.size()), c.error) << lib.error();
        if (c.error.empty()) {
            ASSERT_NE(found[0], nullptr);
            // cos(0) is 1 while sin(0) is 0, so a mix-up of the two functions would show.
            EXPECT_FLOAT_EQ(found[0](0.0f), 1.0f) << "the pointer is the library's function";
        }
    }
}

struct MathTable {
    Cosf cosf = nullptr;
};

TEST(SharedLibrary, ATableIsGivenOnlyWhenComplete) {
    const LoadedFunctions<MathTable> complete("libm.so.6", [](SharedLibrary& lib, MathTable& t) { lib.Find("cosf", t.cosf); });
    std::string why = "untouched";
    const MathTable* table = complete.Get(&why);
    ASSERT_NE(table, nullptr);
    EXPECT_FLOAT_EQ(table->cosf(0.0f), 1.0f);
    EXPECT_EQ(why, "untouched");

    const LoadedFunctions<MathTable> missing("libm.so.6", [](SharedLibrary& lib, MathTable& t) { lib.Find("ng_cosf", t.cosf); });
    EXPECT_EQ(missing.Get(&why), nullptr);
    EXPECT_EQ(why, "libm.so.6: no function ng_cosf");
    // The reason is optional: a caller that does not want it passes null.
    EXPECT_EQ(missing.Get(nullptr), nullptr);
}

}  // namespace
