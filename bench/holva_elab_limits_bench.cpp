// holva-elab on inputs whose cost once grew faster than their size: a
// hierarchy 32,000 levels deep (text and JSON reports, saved models), a
// module of 80,000 ports, one of 80,000 parameters, a statement that sets
// 80,000 of them, a statement of the source that makes 100,000 instances,
// 20,000 instances of a module whose parameter has 65,536 bits, a module
// of 100,000 cells that each carry an attribute, and a
// netlist of a few kilobytes that expands to about two million instances
// (refused by the budget, or elaborated just inside it).
// Each case runs in a child process of its own, so its peak memory is its
// own: the netlist read from its JSON text, elaborated, the report written
// to /dev/null.
#include "holva_elab_netlist.h"
#include "holva_elab_options.h"
#include "holva_elab_run.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string port_list(int ports)
{
    std::string text;
    for (int i = 0; i < ports; ++i)
        text += (i ? ", " : "") + std::string("\"p") + std::to_string(i) + "\": {\"direction\": \"input\", \"bits\": [" +
                std::to_string(i + 2) + "]}";
    return text;
}

std::string chain(int levels)
{
    std::string text = "{\"modules\": {";
    for (int i = 0; i < levels; ++i)
        text += (i ? ", " : "") + std::string("\"m") + std::to_string(i) + "\": {\"ports\": {" + port_list(1) +
                "}, \"cells\": {" + (i + 1 < levels ? "\"u\": {\"type\": \"m" + std::to_string(i + 1) + "\"}" : "") +
                "}}";
    return text + "}}";
}

std::string wide_module(int ports, int parameters)
{
    std::string values;
    for (int i = 0; i < parameters; ++i)
        values += (i ? ", " : "") + std::string("\"P") + std::to_string(i) + "\": \"00000000000000000000000000000001\"";
    return "{\"modules\": {\"top\": {\"parameter_default_values\": {" + values + "}, \"ports\": {" + port_list(ports) +
           "}}}}";
}

// One statement setting every one of a module's parameters.
std::string wide_statement(int parameters)
{
    std::string defaults, set;
    for (int i = 0; i < parameters; ++i) {
        std::string name = "\"P" + std::to_string(i) + "\": ";
        defaults += (i ? ", " : "") + name + "\"00000000000000000000000000000001\"";
        set += (i ? ", " : "") + name + "\"00000000000000000000000000000010\"";
    }
    return "{\"modules\": {\"top\": {\"cells\": {\"u\": {\"type\": \"leaf\", \"parameters\": {" + set +
           "}}}}, \"leaf\": {\"parameter_default_values\": {" + defaults + "}}}}";
}

// "leaf u0 (), u1 (), ...;" in a source file of its own, and the netlist
// that points into it: each instance's statement is looked for in the text.
std::string long_statement(int instances)
{
    const std::string source = "/tmp/holva_elab_limits_statement.v";
    std::string line = "  leaf";
    std::string cells;
    for (int i = 0; i < instances; ++i) {
        std::string name = "u" + std::to_string(i);
        line += i ? ", " : " ";
        const size_t column = line.size() + 1;  // of the name, as Yosys gives it
        line += name + " ()";
        cells += (i ? ", " : "") + std::string("\"") + name + "\": {\"type\": \"leaf\", \"attributes\": {\"src\": \"" +
                 source + ":2." + std::to_string(column) + "-2." + std::to_string(column + name.size() + 2) + "\"}}";
    }
    std::ofstream(source) << "module top;\n" << line << ";\nendmodule\nmodule leaf #(parameter A = 1) ();\nendmodule\n";
    return "{\"modules\": {\"top\": {\"attributes\": {\"src\": \"" + source +
           ":1.1-3.9\"}, \"cells\": {" + cells + "}}, \"leaf\": {\"attributes\": {\"src\": \"" + source +
           ":4.1-5.9\"}, \"parameter_default_values\": {\"A\": \"00000000000000000000000000000001\"}}}}";
}

// instances cells of a module whose one parameter is as wide as a constant
// can be.
std::string wide_constant(int instances)
{
    std::string cells;
    for (int i = 0; i < instances; ++i)
        cells += (i ? ", " : "") + std::string("\"u") + std::to_string(i) + "\": {\"type\": \"leaf\"}";
    std::string bits;
    for (int i = 0; i < 65536; ++i)
        bits += "10"[i % 3 == 0];
    return "{\"modules\": {\"top\": {\"cells\": {" + cells + "}}, \"leaf\": {\"parameter_default_values\": {\"P\": \"" +
           bits + "\"}}}}";
}

// One module of cells that each carry an attribute: every attribute is
// registered in that module's one context, whose assignment list grows with
// each cell.
std::string attributed_cells(int cells)
{
    std::string text;
    for (int i = 0; i < cells; ++i)
        text += (i ? ", " : "") + std::string("\"u") + std::to_string(i) +
                "\": {\"type\": \"leaf\", \"attributes\": {\"zelmar_attribute\": \"-name PRESERVE_REGISTER ON\"}}";
    return "{\"modules\": {\"top\": {\"cells\": {" + text + "}}, \"leaf\": {}}}";
}

// top -> mids mid instances -> leaves leaf instances each.
std::string expansion(int mids, int leaves)
{
    auto cells = [](const char* type, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + std::string("\"u") + std::to_string(i) + "\": {\"type\": \"" + type + "\"}";
        return text;
    };
    std::string ports = port_list(2);
    return "{\"modules\": {\"top\": {\"ports\": {" + ports + "}, \"cells\": {" + cells("mid", mids) +
           "}}, \"mid\": {\"ports\": {" + ports + "}, \"cells\": {" + cells("leaf", leaves) +
           "}}, \"leaf\": {\"ports\": {" + ports + "}}}}";
}

struct CHILD
{
    int status = -1;
    double cpu_seconds = 0;
    long peak_mb = 0;
};

// holva-elab's run on text with arguments, in a child process.
CHILD run_child(const std::string& text, const std::vector<std::string>& arguments)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        HOLVA_ELAB_ARGUMENTS parsed;
        std::string error;
        std::vector<std::string> all = arguments;
        all.push_back("generated.json");
        HOLVA_ELAB_NETLIST netlist;
        int status = 3;
        if (holva_elab_parse_arguments(all, false, &parsed, &error) &&
            holva_elab_read_netlist(text, "generated.json", &netlist, &error)) {
            HOLVA_ELAB_WRITER out(std::fopen("/dev/null", "w"));
            status = holva_elab_run(netlist, parsed, out, &error);
        }
        _exit(status);
    }
    CHILD child;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status))
        return child;
    child.status = WEXITSTATUS(status);
    child.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    child.peak_mb = usage.ru_maxrss / 1024;
    return child;
}

void measure(benchmark::State& state, const std::string& text, const std::vector<std::string>& arguments,
             int expected_status)
{
    for (auto _ : state) {
        CHILD child = run_child(text, arguments);
        if (child.status != expected_status) {
            state.SkipWithError(("exit status " + std::to_string(child.status)).c_str());
            break;
        }
        state.counters["cpu_seconds"] = child.cpu_seconds;
        state.counters["peak_MB"] = static_cast<double>(child.peak_mb);
        state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
    }
}

void deep_chain(benchmark::State& state)
{
    measure(state, chain(static_cast<int>(state.range(0))), {"--top", "m0"}, 0);
}

// The JSON report and the saved models of the same chain.
void deep_chain_json_saved(benchmark::State& state)
{
    measure(state, chain(static_cast<int>(state.range(0))),
            {"--top", "m0", "--report", "json", "--save", "/tmp/holva_elab_limits_saved.bin", "--check-saved"}, 0);
    std::remove("/tmp/holva_elab_limits_saved.bin");
}

void wide_override(benchmark::State& state)
{
    // An unelaborated netlist: one warning (272002), status 0.
    measure(state, wide_statement(static_cast<int>(state.range(0))), {"--quiet"}, 0);
}

void wide_constant_instances(benchmark::State& state)
{
    measure(state, wide_constant(static_cast<int>(state.range(0))), {"--quiet"}, 0);
}

void many_instances_in_one_statement(benchmark::State& state)
{
    measure(state, long_statement(static_cast<int>(state.range(0))), {"--quiet"}, 0);
    std::remove("/tmp/holva_elab_limits_statement.v");
}

void many_ports(benchmark::State& state)
{
    measure(state, wide_module(static_cast<int>(state.range(0)), 0), {"--quiet"}, 0);
}

void many_parameters(benchmark::State& state)
{
    measure(state, wide_module(1, static_cast<int>(state.range(0))), {"--quiet"}, 0);
}

void many_attributed_cells(benchmark::State& state)
{
    measure(state, attributed_cells(static_cast<int>(state.range(0))), {"--quiet"}, 0);
}

// 1 + 1,000 + 1,000 x leaves instances; the JSON report is written.
void expansion_json(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    measure(state, expansion(1000, leaves), {"--report", "json"}, 1 + 1000 + 1000 * leaves > 2000000 ? 2 : 0);
}

BENCHMARK(deep_chain)->Arg(16000)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(deep_chain_json_saved)->Arg(16000)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wide_override)->Arg(20000)->Arg(80000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wide_constant_instances)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_instances_in_one_statement)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_ports)->Arg(80000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_parameters)->Arg(80000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_attributed_cells)->Arg(25000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(expansion_json)->Arg(1999)->Arg(1899)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
