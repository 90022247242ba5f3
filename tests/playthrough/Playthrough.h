#pragma once
// Headless runs of the shipped game, read back from the state snapshots the executable writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ng-play-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game with `args` and returns its snapshot at exit; the log is kept in `log`.
    nlohmann::json Play(const std::string& args) {
        std::string cmd = std::string(NG_GAME_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --dump-state " + State() + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        log.clear();
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) log.append(buf.data(), n);
        int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Tail();
        return Read(State());
    }
    // The numbered snapshot that --dump-state-on wrote (from 1).
    nlohmann::json Snapshot(int n) const { return Read((dir / ("state-" + std::to_string(n) + ".json")).string()); }
    // The end of the log, for failure messages.
    std::string Tail() const { return log.substr(log.size() > 2000 ? log.size() - 2000 : 0); }

    std::filesystem::path dir;
    std::string log;

private:
    std::string State() const { return (dir / "state.json").string(); }
    static nlohmann::json Read(const std::string& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    }
};
