// holva-elab: elaborates a design the way a front end does, on the reference
// host, and reports what the library made of it.
//
//   holva-elab a.v b.sv --top top          Verilog sources, elaborated by Yosys with our pass
//   holva-elab design.json                 a netlist written by write_json after "hierarchy"
//
// Exit status: 0 when the design elaborated without errors, 1 when it has
// errors its author must mend (an illegal parameter value, a bad attribute),
// 2 when the input cannot be elaborated at all (one line on standard error
// says why).
#include "holva_elab_files.h"
#include "holva_elab_netlist.h"
#include "holva_elab_options.h"
#include "holva_elab_render.h"
#include "holva_elab_run.h"
#include "holva_elab_yosys.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// Whether the report asked for is one for scripts: bad input is then told
// on standard output too, as a JSON document, unless the report has begun
// there (one document a run; the status and standard error tell the rest).
bool json_wanted = false;
HOLVA_ELAB_WRITER standard_output(stdout);

int bad_input(const std::string& text)
{
    std::fprintf(stderr, "holva-elab: error: %s\n", holva_elab_escaped(text).c_str());
    if (json_wanted && !standard_output.started())
        std::fputs(holva_elab_json_error(text).c_str(), stdout);
    return HOLVA_ELAB_BAD_INPUT;
}

// The sources' names as the user gave them, where Yosys read them through
// links.
void rename_sources(HOLVA_ELAB_NETLIST& netlist, const std::vector<std::pair<std::string, std::string>>& renamed)
{
    if (renamed.empty())
        return;
    auto rename = [&renamed](HOLVA_ELAB_SOURCE& source) {
        for (const auto& name : renamed)
            if (source.file == name.first)
                source.file = name.second;
    };
    for (HOLVA_ELAB_MODULE& module : netlist.modules) {
        rename(module.source);
        for (HOLVA_ELAB_CELL& cell : module.cells)
            rename(cell.source);
    }
    for (HOLVA_ELAB_YOSYS_WARNING& warning : netlist.yosys_warnings)
        rename(warning.where);
}

// The netlist: read from a JSON file, or elaborated by Yosys from sources.
bool read_netlist(const HOLVA_ELAB_ARGUMENTS& arguments, HOLVA_ELAB_NETLIST* netlist, std::string* name,
                  std::string* error)
{
    const std::vector<std::string>& inputs = arguments.inputs;
    bool all_verilog = true;
    for (const std::string& input : inputs)
        all_verilog = all_verilog && holva_elab_is_verilog_source(input);
    std::string text;
    std::vector<std::pair<std::string, std::string>> renamed;
    if (all_verilog) {
        *name = inputs.size() == 1 ? inputs.front() : "the sources";
        if (!holva_elab_run_yosys(arguments, &text, &renamed, error))
            return false;
    } else if (inputs.size() != 1) {
        *error = "give one JSON netlist, or Verilog sources (.v, .sv) only";
        return false;
    } else {
        *name = inputs.front() == "-" ? "standard input" : inputs.front();
        if (!holva_elab_read_file(inputs.front(), arguments.max_input, &text, error))
            return false;
    }
    if (!holva_elab_read_netlist(text, *name, netlist, error))
        return false;
    rename_sources(*netlist, renamed);
    return true;
}

int run(int argc, char** argv)
{
    HOLVA_ELAB_ARGUMENTS arguments;
    std::string error;
    bool parsed = holva_elab_parse_arguments(std::vector<std::string>(argv + 1, argv + argc), false, &arguments, &error);
    json_wanted = arguments.report.form == HOLVA_ELAB_REPORT_JSON;
    if (!parsed)
        return bad_input(error);
    if (arguments.help) {
        std::fputs(holva_elab_usage(false).c_str(), stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("holva-elab %s\n", HOLVA_VERSION);
        return 0;
    }
    std::string name;
    HOLVA_ELAB_NETLIST netlist;
    if (!read_netlist(arguments, &netlist, &name, &error))
        return bad_input(error);
    arguments.options.netlist_name = name;
    // The report goes to standard output, or to -o FILE, which replaces the
    // old file only once complete; a report that could not be written is a
    // failure, whatever the design.
    HOLVA_ELAB_ATOMIC_FILE file;
    if (!arguments.output.empty() && !file.open(arguments.output, &error))
        return bad_input(error);
    HOLVA_ELAB_WRITER& out = arguments.output.empty() ? standard_output : file.output();
    HOLVA_ELAB_STATUS_ENUM status = holva_elab_run(netlist, arguments, out, &error);
    if (status == HOLVA_ELAB_BAD_INPUT)
        return bad_input(error);
    if (!arguments.output.empty() && !file.commit(&error))
        return bad_input(error);
    if (arguments.output.empty() && !standard_output.flush())
        return bad_input(std::string("standard output: ") + std::strerror(standard_output.error()));
    return status;
}

}  // namespace

// Whatever runs out (memory, most of all: a netlist can describe more than
// the machine holds) ends as bad input with one line, never as an abort.
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return bad_input("out of memory (see --max-input, --max-instances and --max-pins)");
    } catch (const std::exception& failure) {
        return bad_input(std::string("cannot go on: ") + failure.what());
    }
}
