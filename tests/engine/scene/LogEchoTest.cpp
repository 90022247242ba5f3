#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/support/EngineScope.h"

namespace {

bool Printed(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

// A test that silences the log must not silence the tests after it, nor inherit silence from
// the ones before.
TEST(LogEcho, EveryScopeStartsAndEndsWithTheLogOnStandardOutput) {
    {
        EngineScope quiet;
        Debug::SetEcho(false);
    }
    ::testing::internal::CaptureStdout();
    Debug::Log("after a quiet scope");
    Debug::SetEcho(false);
    {
        EngineScope next;
        Debug::Log("in a scope begun quiet");
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Printed(out, "after a quiet scope")) << out;
    EXPECT_TRUE(Printed(out, "in a scope begun quiet")) << out;
}

}  // namespace
