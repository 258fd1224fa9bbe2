// holva-elab on generated designs of 1,000 to 100,000 instances: the netlist
// read from its JSON text and every instance elaborated (parameters, typed
// values, legality, attributes, ports, boundary pins, exported assignments),
// on both flows. The report is not printed. Peak memory is the process's.
//
// The designs have the shape Yosys's write_json gives after "hierarchy": a
// top over clusters over leaf cells, a derived module per parameter set,
// attributes on some cells, net names and connections.
#include "holva_elab_netlist.h"
#include "holva_elab_render.h"
#include "holva_elab_walk.h"

#include "holva_host/msg.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace {

std::string bits(unsigned long value, int width)
{
    std::string text(static_cast<size_t>(width), '0');
    for (int i = 0; i < width && i < 64; ++i)
        if ((value >> i) & 1u)
            text[static_cast<size_t>(width - 1 - i)] = '1';
    return text;
}

std::string port(const std::string& name, const char* direction, int width, int& next_bit)
{
    std::string text = "\"" + name + "\": {\"direction\": \"" + direction + "\", \"bits\": [";
    for (int i = 0; i < width; ++i)
        text += (i ? ", " : "") + std::to_string(next_bit++);
    return text + "]}";
}

std::string netname(const std::string& name, int first, int width)
{
    std::string text = "\"" + name + "\": {\"hide_name\": 0, \"bits\": [";
    for (int i = 0; i < width; ++i)
        text += (i ? ", " : "") + std::to_string(first + i);
    return text + "], \"attributes\": {\"src\": \"gen.v:3.10-3.20\"}}";
}

// A module with a clock, a reset, an input and output of width bits, and cells.
std::string module(const std::string& name, const std::string& attributes, const std::string& parameters, int width,
                   const std::string& cells)
{
    int bit = 2;
    std::string ports = port("clk", "input", 1, bit) + ", " + port("rst_n", "input", 1, bit) + ", " +
                        port("din", "input", width, bit) + ", " + port("dout", "output", width, bit);
    std::string nets = netname("clk", 2, 1) + ", " + netname("rst_n", 3, 1) + ", " + netname("din", 4, width) + ", " +
                       netname("dout", 4 + width, width);
    return "\"" + name + "\": {\"attributes\": {\"src\": \"gen.v:1.1-9.10\"" + attributes +
           "}, \"parameter_default_values\": {" + parameters + "}, \"ports\": {" + ports + "}, \"cells\": {" + cells +
           "}, \"netnames\": {" + nets + "}}";
}

std::string cell(const std::string& name, const std::string& type, bool attribute, int line)
{
    std::string connections = "\"clk\": [2], \"rst_n\": [3], \"din\": [";
    for (int i = 0; i < 32; ++i)
        connections += (i ? ", " : "") + std::to_string(4 + i);
    connections += "], \"dout\": [";
    for (int i = 0; i < 32; ++i)
        connections += (i ? ", " : "") + std::to_string(36 + i);
    connections += "]";
    return "\"" + name + "\": {\"hide_name\": 0, \"type\": \"" + type + "\", \"parameters\": {}, \"attributes\": "
           "{\"src\": \"gen.v:" + std::to_string(line) + ".5-" + std::to_string(line) + ".40\"" +
           (attribute ? ", \"zelmar_attribute\": \"-name MAX_FANOUT 8 -to dout\"" : "") +
           "}, \"port_directions\": {\"clk\": \"input\", \"rst_n\": \"input\", \"din\": \"input\", \"dout\": "
           "\"output\"}, \"connections\": {" +
           connections + "}}";
}

// A netlist as Yosys writes it after "hierarchy": top -> clusters cluster
// instances -> leaves leaf instances each, every cluster and every leaf
// position its own parameter set (its own derived module, as Yosys makes
// one per set), so the netlist grows with the design like a real one.
const std::string& design(int clusters, int leaves)
{
    static std::map<std::pair<int, int>, std::string> made;
    std::string& text = made[{clusters, leaves}];
    if (!text.empty())
        return text;
    text = "{\"creator\": \"generated\", \"modules\": {";
    const std::string leaf_attributes = ", \"hdlname\": \"\\\\leaf\", \"ZELMAR_ATTRIBUTE\": \"-name PRESERVE_REGISTER ON\"";
    for (int i = 0; i < leaves; ++i) {
        const int width = 8 + i % 24;
        std::string parameters = "\"WIDTH\": \"" + bits(static_cast<unsigned long>(width), 32) + "\", \"DEPTH\": \"" +
                                 bits(16, 32) + "\", \"INIT\": \"" +
                                 bits(0xFFFFFFFF00000000ul + static_cast<unsigned long>(i), 64) + "\", \"MODE\": \"" +
                                 (i % 2 ? "fast" : "small") + "\"";
        text += module("$paramod$" + std::to_string(i) + "\\\\leaf", leaf_attributes, parameters, width, "") + ", ";
    }
    for (int c = 0; c < clusters; ++c) {
        std::string leaf_cells;
        for (int i = 0; i < leaves; ++i)
            leaf_cells += (i ? ", " : "") + cell("leaf_" + std::to_string(i),
                                                 "$paramod$" + std::to_string(i) + "\\\\leaf", i % 4 == 0, 10 + i);
        text += module("$paramod\\\\cluster\\\\ID=" + std::to_string(c), ", \"hdlname\": \"\\\\cluster\"",
                       "\"ID\": \"" + bits(static_cast<unsigned long>(c), 16) + "\"", 32, leaf_cells) +
                ", ";
    }
    std::string cluster_cells;
    for (int c = 0; c < clusters; ++c)
        cluster_cells += (c ? ", " : "") + cell("cluster_" + std::to_string(c),
                                                "$paramod\\\\cluster\\\\ID=" + std::to_string(c), false, 3 + c);
    text += module("top", ", \"top\": \"00000000000000000000000000000001\"", "", 32, cluster_cells) + "}}";
    return text;
}

// Counts what the walk hands over; the report itself is not measured here.
class COUNTING_SINK : public HOLVA_ELAB_SINK
{
public:
    void begin(const HOLVA_ELAB_RUN_INFO&) override {}
    void instance(const HOLVA_ELAB_INSTANCE_RESULT&) override { ++m_instances; }
    void end(const HOLVA_ELAB_SUMMARY&, const std::vector<HOLVA_ELAB_MESSAGE>&) override {}
    size_t instances() const { return m_instances; }

private:
    size_t m_instances = 0;
};

long peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void elaborate_design(benchmark::State& state)
{
    msg_set_echo(false);
    const int clusters = static_cast<int>(state.range(0));
    const int leaves = static_cast<int>(state.range(1));
    const std::string& text = design(clusters, leaves);
    HOLVA_ELAB_OPTIONS options;
    options.ddm_flow = state.range(2) != 0;
    size_t instances = 0;
    double seconds = 0;
    for (auto _ : state) {
        // CPU time: waiting for a core on a shared machine is not counted.
        std::clock_t started = std::clock();
        HOLVA_ELAB_NETLIST netlist;
        std::string error;
        if (!holva_elab_read_netlist(text, "generated.json", &netlist, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        COUNTING_SINK sink;
        if (holva_elaborate(netlist, options, sink, nullptr, &error) == HOLVA_ELAB_BAD_INPUT) {
            state.SkipWithError(error.c_str());
            return;
        }
        instances = sink.instances();
        seconds += static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    }
    const double elaborated = static_cast<double>(instances) * static_cast<double>(state.iterations());
    state.counters["instances"] = static_cast<double>(instances);
    state.counters["instances_per_second"] = elaborated / seconds;
    state.counters["us_per_instance"] = 1e6 * seconds / elaborated;
    state.counters["json_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_mb());
}

// Each report written to a file as holva-elab writes one (-o: a temporary
// file, flushed to the disk and renamed), against the quiet one (messages
// and the summary line): what writing the report adds to the run, in CPU
// time and in wall time. HOLVA_BENCH_REPORT=/dev/null measures the encoding
// alone, without the file system's work.
void write_report(benchmark::State& state)
{
    const char* chosen = std::getenv("HOLVA_BENCH_REPORT");
    const std::string report_file = chosen != nullptr ? chosen : "/tmp/holva-elab-bench-report";
    msg_set_echo(false);
    const std::string& text = design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HOLVA_ELAB_REPORT_OPTIONS report;
    report.form = static_cast<HOLVA_ELAB_REPORT_ENUM>(state.range(2) == 3 ? 0 : state.range(2));
    report.quiet = state.range(2) == 0;
    HOLVA_ELAB_OPTIONS options;
    double seconds = 0, wall = 0;
    size_t instances = 0;
    for (auto _ : state) {
        std::clock_t started = std::clock();
        auto wall_started = std::chrono::steady_clock::now();
        HOLVA_ELAB_NETLIST netlist;
        std::string error;
        holva_elab_read_netlist(text, "generated.json", &netlist, &error);
        HOLVA_ELAB_ATOMIC_FILE file;
        if (!file.open(report_file, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto sink = report.form == HOLVA_ELAB_REPORT_JSON   ? holva_elab_json_report(file.output(), report)
                    : report.form == HOLVA_ELAB_REPORT_HTML ? holva_elab_html_report(file.output(), report)
                                                            : holva_elab_text_report(file.output(), report);
        holva_elaborate(netlist, options, *sink, nullptr, &error);
        file.commit(&error);
        seconds += static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_started).count();
        instances = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1) + 1) + 1;
    }
    if (chosen == nullptr)
        std::remove(report_file.c_str());
    state.counters["instances_per_second"] = static_cast<double>(instances * state.iterations()) / seconds;
    state.counters["cpu_ms"] = 1e3 * seconds / static_cast<double>(state.iterations());
    state.counters["wall_ms"] = 1e3 * wall / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_mb());
}

// 0: quiet, 1: JSON, 2: HTML, 3: the full text report.
BENCHMARK(write_report)
    ->ArgNames({"clusters", "leaves", "report"})
    ->Args({100, 99, 0})
    ->Args({100, 99, 1})
    ->Args({100, 99, 2})
    ->Args({100, 99, 3})
    ->Args({100, 1000, 0})
    ->Args({100, 1000, 1})
    ->Args({100, 1000, 0})
    ->Args({100, 1000, 1})
    ->Unit(benchmark::kMillisecond);

// 1,001 / 10,001 / 100,101 instances; the largest runs last so the peak
// memory it shows is its own.
BENCHMARK(elaborate_design)
    ->ArgNames({"clusters", "leaves", "ddm"})
    ->Args({10, 99, 0})
    ->Args({100, 99, 0})
    ->Args({10, 99, 1})
    ->Args({100, 99, 1})
    ->Args({100, 1000, 1})
    ->Args({100, 1000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
