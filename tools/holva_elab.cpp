// holva-elab: elaborates a design the way a front end does, on the reference
// host, and reports what the library made of it.
//
//   holva-elab design.json                 a netlist written by write_json
//   holva-elab a.v b.sv --top top          Verilog sources, read by yosys
//
// Exit status: 0 when the design elaborated without errors, 1 when it has
// errors its author must mend (an illegal parameter value, a bad attribute),
// 2 when the input cannot be elaborated at all (one line on standard error
// says why).
#include "holva_elab_netlist.h"
#include "holva_elab_report.h"
#include "holva_elab_run.h"
#include "holva_elab_saved.h"
#include "holva_elab_yosys.h"

#include "holva_host/msg.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const USAGE =
    "usage: holva-elab [options] design.json\n"
    "       holva-elab [options] source.v [source.sv ...]\n"
    "\n"
    "Elaborates every instance from the top down through the library's elaboration context and reports\n"
    "parameters, assignments from ZELMAR_ATTRIBUTE attributes, ports and messages.\n"
    "\n"
    "options:\n"
    "  --top NAME         the top module (default: the one module nobody instantiates)\n"
    "  --flow hdb|ddm     the design database to build in (default: hdb)\n"
    "  --family NAME      the device family of the project\n"
    "  --set NAME=VALUE   a project setting: a global assignment when NAME is an assignment name,\n"
    "                     else a parameter of the top (repeatable)\n"
    "  --report text|json the report's form (default: text)\n"
    "  --save FILE        save every instance's port model through the persistence service\n"
    "  --check-saved      read the saved models back and compare them (needs --save)\n"
    "  --quiet            print only the messages and the summary\n"
    "  --help             this text\n"
    "\n"
    "exit status: 0 no errors, 1 errors in the design, 2 bad input\n";

struct ARGUMENTS
{
    HOLVA_ELAB_OPTIONS options;
    std::vector<std::string> inputs;
    bool json_report = false;
    bool quiet = false;
    bool help = false;
    std::string save;
    bool check_saved = false;
};

int bad_input(const std::string& text)
{
    std::fprintf(stderr, "holva-elab: error: %s\n", text.c_str());
    return HOLVA_ELAB_BAD_INPUT;
}

bool parse_arguments(int argc, char** argv, ARGUMENTS* out, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) {
                *error = argument + " needs a value";
                return false;
            }
            *into = argv[++i];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            out->help = true;
        } else if (argument == "--top") {
            if (!value(&out->options.top))
                return false;
        } else if (argument == "--flow") {
            if (!value(&text))
                return false;
            if (text != "hdb" && text != "ddm") {
                *error = "--flow takes hdb or ddm, not " + text;
                return false;
            }
            out->options.ddm_flow = text == "ddm";
        } else if (argument == "--family") {
            if (!value(&out->options.family))
                return false;
        } else if (argument == "--set") {
            if (!value(&text))
                return false;
            size_t equal = text.find('=');
            if (equal == std::string::npos || equal == 0) {
                *error = "--set takes NAME=VALUE, not " + text;
                return false;
            }
            out->options.settings.emplace_back(text.substr(0, equal), text.substr(equal + 1));
        } else if (argument == "--report") {
            if (!value(&text))
                return false;
            if (text != "text" && text != "json") {
                *error = "--report takes text or json, not " + text;
                return false;
            }
            out->json_report = text == "json";
        } else if (argument == "--save") {
            if (!value(&out->save))
                return false;
        } else if (argument == "--check-saved") {
            out->check_saved = true;
        } else if (argument == "--quiet") {
            out->quiet = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "--") {
            *error = "unknown option " + argument + " (see --help)";
            return false;
        } else {
            if (argument == "--") {
                for (++i; i < argc; ++i)
                    out->inputs.emplace_back(argv[i]);
                break;
            }
            out->inputs.push_back(argument);
        }
    }
    if (out->help)
        return true;
    if (out->check_saved && out->save.empty()) {
        *error = "--check-saved needs --save FILE";
        return false;
    }
    if (out->inputs.empty()) {
        *error = "no input (see --help)";
        return false;
    }
    out->options.keep_port_models = !out->save.empty();
    return true;
}

// The netlist's text and the name to show in messages.
bool read_input(const std::vector<std::string>& inputs, std::string* text, std::string* name, std::string* error)
{
    bool all_verilog = true;
    for (const std::string& input : inputs)
        all_verilog = all_verilog && holva_elab_is_verilog_source(input);
    if (all_verilog) {
        *name = inputs.size() == 1 ? inputs.front() + " (through yosys)" : "the sources (through yosys)";
        return holva_elab_run_yosys(inputs, text, error);
    }
    if (inputs.size() != 1) {
        *error = "give one JSON netlist, or Verilog sources (.v, .sv) only";
        return false;
    }
    if (!holva_elab_read_file(inputs.front(), text, error))
        return false;
    *name = inputs.front();
    return true;
}

void print_report(const ARGUMENTS& arguments, const HOLVA_ELAB_RESULT& result)
{
    if (arguments.json_report) {
        std::fputs(holva_elab_json_report(result).c_str(), stdout);
        return;
    }
    std::fputs((arguments.quiet ? holva_elab_quiet_report(result) : holva_elab_text_report(result)).c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Messages are part of the report, not printed as they come.
    msg_set_echo(false);
    ARGUMENTS arguments;
    std::string error;
    if (!parse_arguments(argc, argv, &arguments, &error))
        return bad_input(error);
    if (arguments.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    std::string text, name;
    if (!read_input(arguments.inputs, &text, &name, &error))
        return bad_input(error);
    HOLVA_ELAB_NETLIST netlist;
    if (!holva_elab_read_netlist(text, name, &netlist, &error))
        return bad_input(error);
    text.clear();
    text.shrink_to_fit();
    HOLVA_ELAB_RESULT result;
    HOLVA_ELAB_STATUS_ENUM status = holva_elaborate(netlist, arguments.options, &result, &error);
    if (status == HOLVA_ELAB_BAD_INPUT)
        return bad_input(error);
    print_report(arguments, result);
    if (!arguments.save.empty()) {
        if (!holva_elab_save_models(result, arguments.save, &error))
            return bad_input(error);
        if (arguments.check_saved && !holva_elab_check_saved_models(result, arguments.save, &error))
            return bad_input(error);
        if (arguments.check_saved && !arguments.json_report)
            std::printf("saved models checked: %zu\n", result.port_models.size());
    }
    return status;
}
