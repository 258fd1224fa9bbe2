// Interning and re-finding names: HOLVA_STRING_TABLE against
// std::unordered_set<std::string>, on the same names in the same run.
#include "holva_string_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Builds the name list for each count once and caches it in a static map, so every benchmark with
// the same count works on the same vector; the returned reference stays valid because map nodes
// never move. Each name is distinct through its bracketed index, while the core number repeats
// every 97: i = 100 gives "top|core_3|alu|sum_reg[100]".
const std::vector<std::string>& names(size_t count)
{
    static std::map<size_t, std::vector<std::string>> cache;
    std::vector<std::string>& list = cache[count];
    if (list.empty()) {
        list.reserve(count);
        // Hierarchical net names of the usual shapes and lengths.
        for (size_t i = 0; i < count; ++i)
            list.push_back("top|core_" + std::to_string(i % 97) + "|alu|sum_reg[" + std::to_string(i) + "]");
    }
    return list;
}

// Creates a fresh table in each iteration, so every name is a first insertion and the table's
// construction and teardown fall inside the timed loop; one item is counted per name.
void intern_holva(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto table = std::make_unique<HOLVA_STRING_TABLE>();
        for (const std::string& name : list)
            benchmark::DoNotOptimize(table->find_string(name.data(), name.size()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// Mirrors intern_holva on the standard side: the set is rebuilt each iteration and insert copies
// each name into it.
void intern_unordered_set(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_set<std::string> table;
        for (const std::string& name : list)
            benchmark::DoNotOptimize(table.insert(name).first->c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// Fills the table before the timed loop, so the loop repeats the same lookups on a table already
// holding every name and measures finding rather than inserting.
void refind_holva(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    for (const std::string& name : list)
        table->find_string(name.data(), name.size());
    for (auto _ : state) {
        for (const std::string& name : list)
            benchmark::DoNotOptimize(table->find_string(name.data(), name.size()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// The bucket hash alone over the same names: the part of a re-find that the
// fixed hash decides, one multiply per byte in a strict chain.
void hash_holva(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& name : list)
            benchmark::DoNotOptimize(HOLVA_STRING_TABLE::hash(name.data(), name.size()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// The standard library's hash alone, for the same split on its side.
void hash_unordered_set(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    const std::hash<std::string> hasher;
    for (auto _ : state) {
        for (const std::string& name : list)
            benchmark::DoNotOptimize(hasher(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// Every looked-up name was put in the set at construction, so find never returns end and
// dereferencing its result is valid.
void refind_unordered_set(benchmark::State& state)
{
    const auto& list = names(static_cast<size_t>(state.range(0)));
    std::unordered_set<std::string> table(list.begin(), list.end());
    for (auto _ : state) {
        for (const std::string& name : list)
            benchmark::DoNotOptimize(table.find(name)->c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// Five repetitions each; the summary keeps the best (least disturbed) one.
BENCHMARK(intern_holva)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(intern_unordered_set)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(refind_holva)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(refind_unordered_set)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(hash_holva)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(hash_unordered_set)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps every run's time so the ratios can be printed after the usual table.
class RATIO_REPORTER : public benchmark::ConsoleReporter
{
public:
    // Keeps, for each "function/args" key, the lowest CPU time across repetitions. Aggregate rows
    // such as mean and median, and failed runs, are skipped. The runs are then handed to the
    // console reporter unchanged, so the usual table still prints.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            // The time comes in the unit each benchmark registered, milliseconds here.
            const double time = run.GetAdjustedCPUTime();
            const auto it = m_times.find(name);
            if (it == m_times.end() || time < it->second)
                m_times[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Pairs results by building keys like "intern_holva/100000" and "intern_unordered_set/100000";
    // a pair with either side absent, for example when a filter left one out, is skipped.
    void print_ratios() const
    {
        std::printf("\n%-8s %9s %12s %12s %8s\n", "op", "names", "holva ms", "set ms", "ratio");
        for (const char* op : {"intern", "refind", "hash"}) {
            for (const char* count : {"100000", "1000000"}) {
                auto holva = m_times.find(std::string(op) + "_holva/" + count);
                auto peer = m_times.find(std::string(op) + "_unordered_set/" + count);
                if (holva == m_times.end() || peer == m_times.end())
                    continue;
                std::printf("%-8s %9s %12.2f %12.2f %8.2f\n", op, count, holva->second, peer->second,
                            holva->second / peer->second);
            }
        }
        std::printf("(ratio = holva time / unordered_set time; below 1 means the table is faster)\n");
        // What the hash alone takes of a re-find, on each side.
        for (const char* count : {"100000", "1000000"}) {
            // The count strings double as map keys and as the divisor for per-name figures.
            const double names = std::stod(count);
            const auto find = [&](const std::string& name) {
                const auto it = m_times.find(name + "/" + count);
                // Converts milliseconds to nanoseconds per name: 50 ms over 1,000,000 names gives
                // 50 * 1e6 / 1e6 = 50 ns. A missing run yields 0.
                return it == m_times.end() ? 0.0 : it->second * 1e6 / names;
            };
            const double holva_hash = find("hash_holva"), holva_refind = find("refind_holva");
            const double set_hash = find("hash_unordered_set"), set_refind = find("refind_unordered_set");
            // Lines whose re-find times are absent are skipped, because those times are the
            // divisors in the percentages; an absent hash time only shows as 0.
            if (holva_refind == 0 || set_refind == 0)
                continue;
            std::printf("%s names, ns per name: holva hash %.1f of re-find %.1f (%.0f%%); unordered_set hash %.1f of "
                        "find %.1f (%.0f%%); the gap %.1f, of which the hashes' difference %.1f\n",
                        count, holva_hash, holva_refind, 100 * holva_hash / holva_refind, set_hash, set_refind,
                        100 * set_hash / set_refind, holva_refind - set_refind, holva_hash - set_hash);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

// The custom reporter must be passed to RunSpecifiedBenchmarks to collect the times, and
// print_ratios can only run after all benchmarks have reported.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RATIO_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
