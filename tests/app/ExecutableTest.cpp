// Runs the real executable the way a player or a script would and checks what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {
struct Result {
    int code;
    std::string out;
};

Result RunGame(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + NG_GAME_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ng-exe-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content/scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::string Env() const { return "NIGHTGRILL_CONTENT=" + (dir / "content").string(); }
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
    fs::path dir;
};

TEST_F(Executable, DemoRunsFiveSecondsAndSnapshotsItsState) {
    auto r = RunGame("--headless --scene Demo --max-seconds 5 --dump-state - --bench" + DataDir());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Demo: Spinner tick 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("answered its delayed call"), std::string::npos);
    auto brace = r.out.find("{\n");
    auto end = r.out.rfind("}\n");
    ASSERT_NE(brace, std::string::npos);
    auto j = nlohmann::json::parse(r.out.substr(brace, end - brace + 1));
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["frame"], 300);
    EXPECT_NEAR(double(j["realTime"]), 5.0, 1e-6);
    EXPECT_EQ(j["objects"], 3);
    EXPECT_NE(r.out.find("frame-ms median="), std::string::npos);
    EXPECT_NE(r.out.find("frames=300"), std::string::npos);
}

TEST_F(Executable, SameSeedSameRun) {
    auto a = RunGame("--headless --scene Demo --max-frames 90 --seed 4 --dump-state -" + DataDir());
    auto b = RunGame("--headless --scene Demo --max-frames 90 --seed 4 --dump-state -" + DataDir());
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
}

TEST_F(Executable, BadSwitchExitsTwoWithUsage) {
    auto r = RunGame("--headless --max-frames lots");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("usage: nightgrill"), std::string::npos);
}

TEST_F(Executable, BadContentExitsOneWithOneLineNamingFileAndPointer) {
    Write("content/scenes/build.json", R"({"scenes": ["Broken"]})");
    Write("content/scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    auto r = RunGame("--headless --max-frames 1" + DataDir(), Env());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchThing\""),
              std::string::npos)
        << r.out;
}

TEST_F(Executable, MissingBuildListIsReported) {
    auto r = RunGame("--headless --max-frames 1" + DataDir(), Env());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("build.json"), std::string::npos) << r.out;
}
}  // namespace
