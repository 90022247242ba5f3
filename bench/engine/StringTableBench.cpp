#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/loc/Localization.h"
#include "engine/loc/StringTable.h"

namespace {

// The least any reader of the file must do: cut it into lines and comma-separated cells, with no
// quoting, checks or lookup index. The parse is measured against it in the same run.
size_t SplitCells(const std::string& text, std::vector<std::vector<std::string>>& rows) {
    rows.clear();
    rows.emplace_back(1);
    for (char c : text) {
        if (c == '\n') rows.emplace_back(1);
        else if (c == ',') rows.back().emplace_back();
        else rows.back().back().push_back(c);
    }
    return rows.size();
}

// The shipped string table, parsed as at start-up; "vsSplit" is its time over the plain split's.
void BM_StringTableParse(benchmark::State& state) {
    std::string text;
    Content::ReadFile(Content::Path("loc/LocTable.csv"), text, nullptr);
    const std::vector<std::string> locales = Localization::localeCodes();
    std::vector<std::vector<std::string>> rows;
    std::chrono::nanoseconds parse{0}, split{0};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        StringTable t;
        benchmark::DoNotOptimize(t.Parse("LocTable.csv", text, locales));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SplitCells(text, rows));
        const auto t2 = std::chrono::steady_clock::now();
        parse += t1 - t0;
        split += t2 - t1;
    }
    state.counters["vsSplit"] = double(parse.count()) / double(split.count());
    state.counters["parseUs"] = double(parse.count()) / 1000.0 / double(state.iterations());
}
BENCHMARK(BM_StringTableParse)->Unit(benchmark::kMicrosecond);

}  // namespace
