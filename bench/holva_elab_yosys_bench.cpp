// The holva_elab pass inside Yosys, against Yosys's own work on the same
// design: "read_verilog" + "hierarchy -top" alone, then the same with the
// pass, which reports what it spent elaborating and what it spent after
// ("holva_elab: 19.716 s elaborating (hierarchy), 3.280 s after it").
//
// Generated designs: a top over clusters over leaf instances inside a
// generate loop, every instance parametrised. Two shapes: every instance
// its own parameter set (Yosys derives a module for each), or the sets
// shared (Yosys derives a few dozen modules and the loop does the rest).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string generate(int clusters, int leaves, bool distinct)
{
    std::string text =
        "module leaf #(parameter W = 4, parameter ID = 0, parameter MODE = \"a\", parameter [15:0] MASK = 16'hFFFF)\n"
        "  (input [W-1:0] d, output [W-1:0] q);\n"
        "  assign q = d & MASK[W-1:0];\n"
        "endmodule\n"
        "module cluster #(parameter C = 0, parameter N = " + std::to_string(leaves) + ") (input [7:0] d, output [7:0] q);\n"
        "  genvar i;\n"
        "  for (i = 0; i < N; i = i + 1) begin : g\n"
        "    (* zelmar_attribute = \"-name PRESERVE_REGISTER ON\" *)\n"
        "    leaf #(.W((i % 8) + 1), .ID(" + std::string(distinct ? "C * N + i" : "C") + ")) u (.d(d[(i % 8):0]), .q());\n"
        "  end\n"
        "  assign q = d;\n"
        "endmodule\n"
        "module top (input [7:0] d, output [7:0] q);\n";
    for (int c = 0; c < clusters; ++c)
        text += "  cluster #(.C(" + std::to_string(distinct ? c : c % 4) + ")) u_c" + std::to_string(c) +
                " (.d(d), .q());\n";
    return text + "  assign q = d;\nendmodule\n";
}

struct CHILD
{
    double cpu_seconds = -1;
    long peak_mb = 0;
};

// Runs yosys with a script; its log goes to log_path.
CHILD yosys(const std::vector<std::string>& extra, const std::string& script, const std::string& log_path)
{
    std::vector<std::string> arguments = {"yosys", "-q", "-l", log_path};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("-p");
    arguments.push_back(script);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    CHILD child;
    pid_t pid = 0;
    if (posix_spawnp(&pid, "yosys", nullptr, nullptr, argv.data(), environ) != 0)
        return child;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return child;
    child.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    child.peak_mb = usage.ru_maxrss / 1024;
    return child;
}

// The pass's own line: seconds elaborating, seconds after.
bool pass_times(const std::string& log_path, double* elaborating, double* after)
{
    std::ifstream in(log_path);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = log.rfind("holva_elab: ");
    return at != std::string::npos &&
           std::sscanf(log.c_str() + at, "holva_elab: %lf s elaborating (hierarchy), %lf s after it", elaborating,
                       after) == 2;
}

void pass_against_yosys(benchmark::State& state)
{
    const int clusters = static_cast<int>(state.range(0));
    const int leaves = static_cast<int>(state.range(1));
    const bool distinct = state.range(2) != 0;
    char folder[] = "/tmp/holva-yosys-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string design = std::string(folder) + "/design.v";
    const std::string log = std::string(folder) + "/yosys.log";
    std::ofstream(design) << generate(clusters, leaves, distinct);
    for (auto _ : state) {
        CHILD alone = yosys({}, "read_verilog -sv " + design + "; hierarchy -top top", log);
        CHILD with_pass = yosys({"-m", HOLVA_PLUGIN_PATH}, "read_verilog -sv " + design + "; holva_elab -o /dev/null", log);
        double elaborating = 0, after = 0;
        if (alone.cpu_seconds < 0 || with_pass.cpu_seconds < 0 || !pass_times(log, &elaborating, &after)) {
            state.SkipWithError("yosys failed");
            break;
        }
        state.counters["yosys_read_hierarchy_s"] = alone.cpu_seconds;
        state.counters["pass_after_hierarchy_s"] = after;
        state.counters["after_over_yosys"] = after / alone.cpu_seconds;
        state.counters["instances_per_second"] = static_cast<double>(clusters * (leaves + 1) + 1) / after;
        state.counters["yosys_peak_MB"] = static_cast<double>(alone.peak_mb);
        state.counters["with_pass_peak_MB"] = static_cast<double>(with_pass.peak_mb);
    }
    std::remove(design.c_str());
    std::remove(log.c_str());
    rmdir(folder);
}

// 10,101 and 100,101 instances, each shape; one run each (the largest take
// half a minute).
BENCHMARK(pass_against_yosys)
    ->ArgNames({"clusters", "leaves", "distinct"})
    ->Args({10, 1000, 0})
    ->Args({10, 1000, 1})
    ->Args({100, 1000, 0})
    ->Args({100, 1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
