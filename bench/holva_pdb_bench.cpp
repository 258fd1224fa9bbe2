// Saving and loading a port list of 200,000 ports, each an 8-element array of
// 9-state logic, through the reference persistence service: throughput in
// MB/s of stored image and the peak heap memory each direction needs.
//
// Saving writes the whole graph into the in-memory image (header, checksum,
// payload); loading takes an image (moved in, as reading a file does),
// checks its header and checksum and rebuilds the graph. Writing the image to
// a file and reading it back is one block move each, and is left out so that
// the disk does not set the figures; so is freeing the image or the loaded
// model afterwards. Memory is the most the heap held during one save or load
// beyond what it held before (the loaded model included), counted by the
// replaced global allocation functions below.
#include "holva_port_info.h"
#include "holva_host/pdb.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// --- heap accounting ----------------------------------------------------------

namespace {
std::atomic<long long> g_live_bytes{0};
std::atomic<long long> g_peak_bytes{0};

void* counted_alloc(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    const long long live = g_live_bytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak_bytes.load();
    while (live > peak && !g_peak_bytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void counted_free(void* p)
{
    if (p == nullptr)
        return;
    g_live_bytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
} // namespace

// These replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

constexpr unsigned PORT_COUNT = 200000;

std::unique_ptr<HOLVA_PORT_LIST> make_model()
{
    auto list = std::make_unique<HOLVA_PORT_LIST>(true, false);
    for (unsigned i = 0; i < PORT_COUNT; ++i) {
        auto* type = new HOLVA_ARRAY_CONSTRAINT(7, 0, false, new HOLVA_LOGIC_CONSTRAINT(9), false);
        list->add_port(new HOLVA_PORT("data_bus_" + std::to_string(i), i % 2 ? HOLVA_PORT_INPUT : HOLVA_PORT_OUTPUT,
                                      type, true, nullptr));
    }
    return list;
}

long long g_model_bytes = 0;

const HOLVA_PORT_LIST& model()
{
    static const std::unique_ptr<HOLVA_PORT_LIST> list = [] {
        const long long before = g_live_bytes.load();
        std::unique_ptr<HOLVA_PORT_LIST> made = make_model();
        g_model_bytes = g_live_bytes.load() - before;
        return made;
    }();
    return *list;
}

const std::vector<uint8_t>& stored_image()
{
    static const std::vector<uint8_t> image = [] {
        PDB_WRITE_SEGMENT writer;
        if (!writer.write(&model())) {
            std::fprintf(stderr, "the model cannot be stored: %s\n", writer.error().c_str());
            std::exit(1);
        }
        return writer.image();
    }();
    return image;
}

// The heap's high-water mark during f beyond what it held before.
template <class F>
long long peak_during(F f)
{
    const long long before = g_live_bytes.load();
    g_peak_bytes = before;
    f();
    return g_peak_bytes.load() - before;
}

std::map<std::string, long long> g_peaks;

void save(benchmark::State& state)
{
    const HOLVA_PORT_LIST& list = model();
    for (auto _ : state) {
        auto writer = std::make_unique<PDB_WRITE_SEGMENT>();
        writer->write(&list);
        benchmark::DoNotOptimize(writer->image().data());
        state.PauseTiming();
        writer.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored_image().size()));
    g_peaks["save"] = peak_during([&] {
        PDB_WRITE_SEGMENT writer;
        writer.write(&list);
    });
}

void load(benchmark::State& state)
{
    const std::vector<uint8_t>& image = stored_image();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> copy = image;
        state.ResumeTiming();
        auto reader = std::make_unique<PDB_READ_SEGMENT>(std::move(copy));
        std::unique_ptr<HOLVA_PORT_LIST> list(reader->read<HOLVA_PORT_LIST>());
        state.PauseTiming();
        if (list == nullptr || list->num_ports() != PORT_COUNT)
            state.SkipWithError(("the stored model does not load: " + reader->error()).c_str());
        list.reset();
        reader.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    // The loaded model itself is part of what loading needs.
    g_peaks["load"] = peak_during([&] {
        std::vector<uint8_t> copy = image;
        PDB_READ_SEGMENT reader(std::move(copy));
        std::unique_ptr<HOLVA_PORT_LIST> list(reader.read<HOLVA_PORT_LIST>());
    });
}

BENCHMARK(save)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(load)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the best (least disturbed) repetition of each run for the summary.
class SUMMARY_REPORTER : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes == run.counters.end())
                continue;
            double& best = m_rates[run.run_name.function_name];
            if (bytes->second.value > best)
                best = bytes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_summary() const
    {
        const double image_mb = static_cast<double>(stored_image().size()) / 1e6;
        std::printf("\nmodel: %u ports, each an 8-element array of 9-state logic; %.1f MB on the heap, image %.1f MB\n",
                    PORT_COUNT, static_cast<double>(g_model_bytes) / 1e6, image_mb);
        std::printf("| direction | MB/s | ms | peak heap MB | peak / image |\n|---|---:|---:|---:|---:|\n");
        for (const char* direction : {"save", "load"}) {
            const auto rate = m_rates.find(direction);
            const auto peak = g_peaks.find(direction);
            if (rate == m_rates.end() || peak == g_peaks.end())
                continue;
            const double mb_per_s = rate->second / 1e6;
            const double peak_mb = static_cast<double>(peak->second) / 1e6;
            std::printf("| %s | %.0f | %.1f | %.1f | %.2f |\n", direction, mb_per_s, 1e3 * image_mb / mb_per_s,
                        peak_mb, peak_mb / image_mb);
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SUMMARY_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary();
    benchmark::Shutdown();
    return 0;
}
