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
#include "holva_elab_netlist.h"
#include "holva_elab_options.h"
#include "holva_elab_run.h"
#include "holva_elab_yosys.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int bad_input(const std::string& text)
{
    std::fprintf(stderr, "holva-elab: error: %s\n", text.c_str());
    return HOLVA_ELAB_BAD_INPUT;
}

// The netlist's text, and the name to show for it in messages.
bool read_input(const HOLVA_ELAB_ARGUMENTS& arguments, std::string* text, std::string* name, std::string* error)
{
    const std::vector<std::string>& inputs = arguments.inputs;
    bool all_verilog = true;
    for (const std::string& input : inputs)
        all_verilog = all_verilog && holva_elab_is_verilog_source(input);
    if (all_verilog) {
        *name = inputs.size() == 1 ? inputs.front() : "the sources";
        return holva_elab_run_yosys(inputs, arguments.options, text, error);
    }
    if (inputs.size() != 1) {
        *error = "give one JSON netlist, or Verilog sources (.v, .sv) only";
        return false;
    }
    *name = inputs.front();
    return holva_elab_read_file(inputs.front(), text, error);
}

}  // namespace

int main(int argc, char** argv)
{
    HOLVA_ELAB_ARGUMENTS arguments;
    std::string error;
    if (!holva_elab_parse_arguments(std::vector<std::string>(argv + 1, argv + argc), false, &arguments, &error))
        return bad_input(error);
    if (arguments.help) {
        std::fputs(holva_elab_usage(false).c_str(), stdout);
        return 0;
    }
    std::string text, name;
    if (!read_input(arguments, &text, &name, &error))
        return bad_input(error);
    HOLVA_ELAB_NETLIST netlist;
    if (!holva_elab_read_netlist(text, name, &netlist, &error))
        return bad_input(error);
    text.clear();
    text.shrink_to_fit();
    arguments.options.netlist_name = name;
    std::FILE* out = stdout;
    if (!arguments.output.empty() && (out = std::fopen(arguments.output.c_str(), "w")) == nullptr)
        return bad_input(arguments.output + ": cannot be written");
    HOLVA_ELAB_STATUS_ENUM status = holva_elab_run(netlist, arguments, out, &error);
    if (out != stdout)
        std::fclose(out);
    if (status == HOLVA_ELAB_BAD_INPUT)
        return bad_input(error);
    return status;
}
