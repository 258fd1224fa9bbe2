// The holva_elab pass: elaborates the design's hierarchy as Yosys's own
// "hierarchy -top" does, then walks every instance through synth_holva, the
// way holva-elab does with a netlist.
//
// What the walk needs beyond the elaborated modules is noted on the way:
// - before elaboration, each module's parameters in declaration order and
//   the literal defaults of its real parameters (Yosys keeps no real value
//   in an elaborated module), from the modules' syntax trees;
// - the parameters every cell sets, as Yosys has them on the cell before it
//   derives the cell's module (a monitor sees each module as it is added,
//   with its cells still carrying them), since elaboration clears them;
// - values set on the command line (-set) are applied to the top before
//   elaboration, as chparam does, so generate loops and port widths follow.
#include "holva_elab_netlist.h"
#include "holva_elab_options.h"
#include "holva_elab_run.h"
#include "holva_elab_values.h"

#include "holva_host/acf.h"
#include "holva_host/str.h"

#include "kernel/yosys.h"
#include "frontends/ast/ast.h"

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

std::string plain_name(const std::string& name)
{
    return !name.empty() && name[0] == '\\' ? name.substr(1) : name;
}

std::string plain_name(RTLIL::IdString id)
{
    return plain_name(id.str());
}

// A module's HDL name: a derived module's "hdlname", else its own.
std::string hdl_name(RTLIL::Module* module)
{
    std::string hdlname = module->get_string_attribute(ID::hdlname);
    return hdlname.empty() ? plain_name(module->name) : plain_name(hdlname);
}

HOLVA_ELAB_VALUE value_of(const RTLIL::Const& constant)
{
    HOLVA_ELAB_VALUE value;
    value.is_signed = (constant.flags & RTLIL::CONST_FLAG_SIGNED) != 0;
    if ((constant.flags & RTLIL::CONST_FLAG_REAL) != 0) {
        value.kind = HOLVA_ELAB_VALUE_REAL;
        value.text = holva_elab_real_text(std::strtod(constant.decode_string().c_str(), nullptr));
    } else if ((constant.flags & RTLIL::CONST_FLAG_STRING) != 0) {
        value.kind = HOLVA_ELAB_VALUE_STRING;
        value.text = constant.decode_string();
    } else {
        value.kind = HOLVA_ELAB_VALUE_BITS;
        value.text = constant.as_string();
        for (char& bit : value.text)
            if (bit != '0' && bit != '1' && bit != 'z')
                bit = 'x';  // don't-care and marker states have no constant value
    }
    return value;
}

RTLIL::Const constant_of(const HOLVA_ELAB_VALUE& value)
{
    RTLIL::Const constant;
    switch (value.kind) {
    case HOLVA_ELAB_VALUE_BITS: {
        std::vector<RTLIL::State> bits;
        for (auto bit = value.text.rbegin(); bit != value.text.rend(); ++bit)
            bits.push_back(*bit == '1' ? RTLIL::S1 : *bit == '0' ? RTLIL::S0 : *bit == 'z' ? RTLIL::Sz : RTLIL::Sx);
        constant = RTLIL::Const(bits);
        if (value.is_signed)
            constant.flags |= RTLIL::CONST_FLAG_SIGNED;
        break;
    }
    case HOLVA_ELAB_VALUE_REAL:
        constant = RTLIL::Const(value.text);
        constant.flags |= RTLIL::CONST_FLAG_REAL;
        break;
    default:
        constant = RTLIL::Const(value.text);
        break;
    }
    return constant;
}

// What the design says before elaboration, and the parameters of every
// cell as Yosys sets them, noted while "hierarchy" adds derived modules.
struct ELABORATION_NOTES : public RTLIL::Monitor
{
    // By HDL module name: parameters in declaration order, and the literal
    // defaults of real parameters.
    std::map<std::string, std::vector<std::string>> orders;
    std::map<std::string, std::map<std::string, double>> real_defaults;
    // By (module, cell): the parameters the cell sets, as written ("$1" for
    // the first positional one).
    std::map<std::pair<RTLIL::IdString, RTLIL::IdString>, std::vector<std::pair<std::string, RTLIL::Const>>> cells;

    void notify_module_add(RTLIL::Module* module) override { note_cells(module); }

    void note_cells(RTLIL::Module* module)
    {
        for (RTLIL::Cell* cell : module->cells()) {
            auto& noted = cells[{module->name, cell->name}];
            noted.clear();
            for (const auto& parameter : cell->parameters)
                noted.emplace_back(plain_name(parameter.first), parameter.second);
        }
    }

    void note_declarations(RTLIL::Module* module)
    {
        auto* ast_module = dynamic_cast<AST::AstModule*>(module);
        if (ast_module == nullptr || ast_module->ast == nullptr)
            return;
        std::vector<std::string>& order = orders[hdl_name(module)];
        order.clear();
        for (AST::AstNode* child : ast_module->ast->children) {
            if (child->type != AST::AST_PARAMETER)
                continue;
            order.push_back(plain_name(child->str));
            if (child->children.empty())
                continue;
            const AST::AstNode* value = child->children[0];
            bool negative = value->type == AST::AST_NEG && !value->children.empty();
            if (negative)
                value = value->children[0];
            if (value->type == AST::AST_REALVALUE)
                real_defaults[hdl_name(module)][plain_name(child->str)] = negative ? -value->realvalue : value->realvalue;
        }
    }
};

std::string strip_array(const std::string& type)
{
    // "$array:<index>:<count>:<type>": one cell of an array of instances.
    if (type.compare(0, 7, "$array:") != 0)
        return type;
    size_t second = type.find(':', type.find(':', 7) + 1);
    return second == std::string::npos ? type : type.substr(second + 1);
}

// The one module nobody instantiates, before elaboration.
std::string find_top(RTLIL::Design* design)
{
    pool<RTLIL::IdString> instantiated;
    for (RTLIL::Module* module : design->modules())
        for (RTLIL::Cell* cell : module->cells())
            instantiated.insert(RTLIL::IdString(strip_array(cell->type.str())));
    // Blackboxes only when nothing else is one: Yosys takes an empty module
    // for a blackbox, and a design can be one.
    std::vector<std::string> candidates, blackboxes;
    for (RTLIL::Module* module : design->modules())
        if (!instantiated.count(module->name))
            (module->get_blackbox_attribute() ? blackboxes : candidates).push_back(plain_name(module->name));
    if (candidates.empty() && blackboxes.size() == 1)
        candidates = blackboxes;
    std::sort(candidates.begin(), candidates.end());
    if (candidates.size() == 1)
        return candidates.front();
    if (candidates.empty())
        log_cmd_error("the design has no module that nobody instantiates to use as the top\n");
    std::string names;
    for (const std::string& name : candidates)
        names += (names.empty() ? "" : ", ") + name;
    log_cmd_error("several modules could be the top (%s); choose one with --top\n", names.c_str());
    return "";
}

// -set NAME=VALUE on the top's parameters, before elaboration: the top is
// derived with the values and takes the derived module's place (as chparam
// does), so every level below is elaborated with them.
void apply_settings(RTLIL::Design* design, const std::string& top_name, const HOLVA_ELAB_OPTIONS& options)
{
    RTLIL::Module* top = design->module(RTLIL::escape_id(top_name));
    if (top == nullptr)
        log_cmd_error("the design has no module \"%s\" to use as the top\n", top_name.c_str());
    dict<RTLIL::IdString, RTLIL::Const> values;
    for (const auto& setting : options.settings) {
        RTLIL::IdString name = RTLIL::escape_id(setting.first);
        if (acf_user_name_to_variable_type(setting.first) != ACF_VARIABLE_NONE || !top->avail_parameters.count(name))
            continue;  // a global assignment, or a project parameter the top does not declare
        values[name] = constant_of(holva_elab_parse_setting(setting.second));
    }
    if (values.empty())
        return;
    pool<RTLIL::IdString> before;
    for (RTLIL::Module* module : design->modules())
        before.insert(module->name);
    RTLIL::Module* derived = design->module(top->derive(design, values));
    if (derived == top)
        return;
    RTLIL::Module* replacement = derived->clone();
    replacement->name = top->name;
    design->remove(top);
    design->add(replacement);
    if (!before.count(derived->name))
        design->remove(derived);
}

std::string text_attribute(const RTLIL::Const& value)
{
    return (value.flags & RTLIL::CONST_FLAG_STRING) != 0 ? value.decode_string() : value.as_string();
}

void read_attributes(const dict<RTLIL::IdString, RTLIL::Const>& attributes, HOLVA_ELAB_SOURCE* source,
                     HOLVA_ELAB_ATTRIBUTE* attribute)
{
    for (const auto& entry : attributes) {
        std::string name = plain_name(entry.first);
        if (name == "src") {
            *source = holva_elab_parse_source(text_attribute(entry.second));
        } else if (str_case_equal(name, "ZELMAR_ATTRIBUTE")) {
            attribute->present = true;
            attribute->text = text_attribute(entry.second);
        }
    }
}

// "$2" is the second parameter in declaration order.
std::string declared_name(const std::string& name, const std::vector<std::string>& order)
{
    size_t position = holva_elab_positional_parameter(name);
    return position < order.size() ? order[position] : name;
}

// Blackbox cells whose ports follow their parameters, by (module, cell):
// the module derived for each one's parameters.
using DERIVED_BLACKBOXES = std::map<std::pair<RTLIL::IdString, RTLIL::IdString>, RTLIL::IdString>;

HOLVA_ELAB_MODULE module_of(RTLIL::Design* design, RTLIL::Module* module, const ELABORATION_NOTES& notes,
                            const DERIVED_BLACKBOXES& derived)
{
    static const std::vector<std::string> no_order;
    HOLVA_ELAB_MODULE out;
    out.name = plain_name(module->name);
    out.display_name = hdl_name(module);
    out.is_blackbox = module->get_blackbox_attribute();
    out.dynamic_ports = module->get_bool_attribute(ID::dynports);
    read_attributes(module->attributes, &out.source, &out.attribute);
    for (RTLIL::IdString id : module->ports) {
        RTLIL::Wire* wire = module->wire(id);
        HOLVA_ELAB_PORT port;
        port.name = plain_name(id);
        port.direction = wire->port_input && wire->port_output ? HOLVA_ELAB_INOUT
                         : wire->port_input                   ? HOLVA_ELAB_INPUT
                                                              : HOLVA_ELAB_OUTPUT;
        port.width = wire->width;
        port.offset = wire->start_offset;
        port.upto = wire->upto;
        port.is_signed = wire->is_signed;
        out.ports.push_back(port);
    }
    // Parameters in declaration order, each with this module's value.
    auto order_found = notes.orders.find(out.display_name);
    const std::vector<std::string>& order = order_found != notes.orders.end() ? order_found->second : no_order;
    auto reals = notes.real_defaults.find(out.display_name);
    std::vector<std::string> names = order;
    for (const auto& parameter : module->parameter_default_values)
        if (std::find(names.begin(), names.end(), plain_name(parameter.first)) == names.end())
            names.push_back(plain_name(parameter.first));
    for (const std::string& name : names) {
        HOLVA_ELAB_VALUE value;
        value.kind = HOLVA_ELAB_VALUE_UNKNOWN;
        auto found = module->parameter_default_values.find(RTLIL::escape_id(name));
        if (found != module->parameter_default_values.end()) {
            value = value_of(found->second);
        } else if (reals != notes.real_defaults.end() && reals->second.count(name)) {
            value.kind = HOLVA_ELAB_VALUE_REAL;
            value.text = holva_elab_real_text(reals->second.at(name));
        }
        out.parameters.emplace_back(name, std::move(value));
    }
    out.parameters_ordered = true;
    for (RTLIL::Cell* cell : module->cells()) {
        RTLIL::Module* type = design->module(cell->type);
        if (type == nullptr && cell->type.begins_with("$"))
            continue;  // Yosys's own cells
        HOLVA_ELAB_CELL made;
        made.name = plain_name(cell->name);
        made.type = plain_name(cell->type);
        auto derived_type = derived.find({module->name, cell->name});
        if (derived_type != derived.end())
            made.type = plain_name(derived_type->second);
        read_attributes(cell->attributes, &made.source, &made.attribute);
        if (type != nullptr) {
            auto type_order = notes.orders.find(hdl_name(type));
            const std::vector<std::string>& cell_order =
                type_order != notes.orders.end() ? type_order->second : no_order;
            // A blackbox keeps what its cell sets; otherwise the cell's
            // values were noted before its module was derived.
            std::vector<std::pair<std::string, RTLIL::Const>> set;
            auto noted = notes.cells.find({module->name, cell->name});
            if (!cell->parameters.empty()) {
                for (const auto& parameter : cell->parameters)
                    set.emplace_back(plain_name(parameter.first), parameter.second);
            } else if (noted != notes.cells.end()) {
                set = noted->second;
            }
            made.overrides_known = true;
            for (const auto& parameter : set) {
                std::string name = declared_name(parameter.first, cell_order);
                made.overrides.push_back(name);
                // Values the derived module cannot hold stay on the cell.
                if (type->get_blackbox_attribute() || (parameter.second.flags & RTLIL::CONST_FLAG_REAL) != 0)
                    made.parameters.emplace_back(name, value_of(parameter.second));
            }
        }
        out.cells.push_back(std::move(made));
    }
    return out;
}

// hierarchy leaves a blackbox's ports at their defaults, though they follow
// its parameters (Yosys marks such a module "dynports"): the module is
// derived here for each cell's parameters, its ports read, and every module
// derived for that removed again, so the design stays as the script left it.
HOLVA_ELAB_NETLIST netlist_of(RTLIL::Design* design, const ELABORATION_NOTES& notes, const std::string& top)
{
    HOLVA_ELAB_NETLIST netlist;
    netlist.from_pass = true;
    netlist.pass_top = top;
    std::vector<std::pair<RTLIL::Module*, RTLIL::Cell*>> blackbox_cells;
    for (RTLIL::Module* module : design->modules())
        for (RTLIL::Cell* cell : module->cells()) {
            RTLIL::Module* type = design->module(cell->type);
            if (type != nullptr && type->get_blackbox_attribute() && type->get_bool_attribute(ID::dynports) &&
                !cell->parameters.empty())
                blackbox_cells.emplace_back(module, cell);
        }
    DERIVED_BLACKBOXES derived;
    std::vector<RTLIL::IdString> added;
    for (const auto& [module, cell] : blackbox_cells) {
        RTLIL::IdString name = design->module(cell->type)->derive(design, cell->parameters, true);
        if (name.empty() || design->module(name) == nullptr)
            continue;
        if (std::find(added.begin(), added.end(), name) == added.end())
            added.push_back(name);
        derived[{module->name, cell->name}] = name;
    }
    for (RTLIL::Module* module : design->modules())
        netlist.add(module_of(design, module, notes, derived));
    for (RTLIL::IdString name : added)
        design->remove(design->module(name));
    return netlist;
}

bool write_text(const std::string& path, const std::string& text, std::string* error)
{
    HOLVA_ELAB_ATOMIC_FILE file;
    if (!file.open(path, error))
        return false;
    file.output().write(text);
    return file.commit(error);
}

// A monitor registered with the design for as long as the object lives.
class MONITORING
{
public:
    MONITORING(RTLIL::Design* design, RTLIL::Monitor* monitor) : m_design(design), m_monitor(monitor)
    {
        m_design->monitors.insert(m_monitor);
    }
    ~MONITORING() { m_design->monitors.erase(m_monitor); }
    MONITORING(const MONITORING&) = delete;
    MONITORING& operator=(const MONITORING&) = delete;

private:
    RTLIL::Design* m_design;
    RTLIL::Monitor* m_monitor;
};

// Yosys's warnings while the pass reads and elaborates, taken from its log:
// "file:12: Warning: text", or "Warning: text (file:12)".
class WARNING_CAPTURE
{
public:
    WARNING_CAPTURE() { log_streams.push_back(&m_log); }
    ~WARNING_CAPTURE() { stop(); }

    void stop()
    {
        auto at = std::find(log_streams.begin(), log_streams.end(), &m_log);
        if (at != log_streams.end())
            log_streams.erase(at);
    }

    std::vector<HOLVA_ELAB_YOSYS_WARNING> warnings() const
    {
        std::vector<HOLVA_ELAB_YOSYS_WARNING> found;
        std::set<std::string> seen;
        std::istringstream lines(m_log.str());
        std::string line;
        size_t left_out = 0;
        while (std::getline(lines, line)) {
            size_t at = line.find("Warning: ");
            if (at == std::string::npos || !seen.insert(line).second)
                continue;
            // A netlist carries a bounded number; the rest stay in Yosys's log.
            if (found.size() + 1 >= HOLVA_ELAB_MAX_YOSYS_WARNINGS) {
                ++left_out;
                continue;
            }
            HOLVA_ELAB_YOSYS_WARNING warning;
            warning.text = line.substr(at + 9);
            std::string position = at >= 2 ? line.substr(0, at - 2) : "";  // "file:12" before ": "
            if (position.empty() && !warning.text.empty() && warning.text.back() == ')') {
                size_t open = warning.text.rfind(" (");
                if (open != std::string::npos) {
                    position = warning.text.substr(open + 2, warning.text.size() - open - 3);
                    warning.text.erase(open);
                }
            }
            // "... See file:31" names the place at the end.
            size_t see = warning.text.rfind(" See ");
            if (position.empty() && see != std::string::npos &&
                holva_elab_parse_source(warning.text.substr(see + 5)).line > 0) {
                position = warning.text.substr(see + 5);
                warning.text.erase(see + 1);
                while (!warning.text.empty() && warning.text.back() == ' ')
                    warning.text.pop_back();
            }
            warning.where = holva_elab_parse_source(position);
            found.push_back(warning);
        }
        if (left_out > 0) {
            HOLVA_ELAB_YOSYS_WARNING rest;
            rest.text = std::to_string(left_out) + " more warnings left out";
            found.push_back(rest);
        }
        return found;
    }

private:
    std::ostringstream m_log;
};

struct HolvaElabPass : public Pass
{
    HolvaElabPass() : Pass("holva_elab", "elaborate the hierarchy and walk it through synth_holva") {}

    void help() override
    {
        log("\n%s", holva_elab_usage(true).c_str());
        log("\nWithout -o the report goes to the log. The design is left elaborated, as after\n");
        log("\"hierarchy -check -top\".\n\n");
    }

    void execute(std::vector<std::string> args, RTLIL::Design* design) override
    {
        // Running out of memory is an error of the command, not an abort.
        try {
            elaborate(args, design);
        } catch (const std::bad_alloc&) {
            log_cmd_error("holva_elab: out of memory (see -max-instances and -max-pins)\n");
        }
    }

    void elaborate(std::vector<std::string> args, RTLIL::Design* design)
    {
        log_header(design, "Executing HOLVA_ELAB pass (elaborating through synth_holva).\n");
        HOLVA_ELAB_ARGUMENTS arguments;
        std::string error;
        if (!holva_elab_parse_arguments(std::vector<std::string>(args.begin() + 1, args.end()), true, &arguments,
                                        &error))
            log_cmd_error("%s\n", error.c_str());

        WARNING_CAPTURE capture;
        read_sources(design, arguments);
        ELABORATION_NOTES notes;
        for (RTLIL::Module* module : design->modules())
            notes.note_declarations(module);
        std::string top = arguments.options.top.empty() ? find_top(design) : arguments.options.top;
        auto started = std::chrono::steady_clock::now();
        {
            // The notes watch the design only while hierarchy runs, and stop
            // however it ends: an error throws through here.
            MONITORING watching(design, &notes);
            for (RTLIL::Module* module : design->modules())
                notes.note_cells(module);
            apply_settings(design, top, arguments.options);
            Pass::call(design, std::vector<std::string>{"hierarchy", "-check", "-top", top});
        }
        capture.stop();
        auto elaborated = std::chrono::steady_clock::now();

        HOLVA_ELAB_NETLIST netlist = netlist_of(design, notes, top);
        netlist.yosys_warnings = capture.warnings();
        if (!arguments.write_netlist.empty()) {
            std::string error;
            if (!write_text(arguments.write_netlist, holva_elab_write_netlist(netlist), &error))
                log_cmd_error("%s\n", error.c_str());
        } else {
            arguments.options.netlist_name = "the design";
            run(netlist, arguments);
        }
        // What the pass adds to Yosys's own elaboration.
        auto done = std::chrono::steady_clock::now();
        log("holva_elab: %.3f s elaborating (hierarchy), %.3f s after it\n",
            std::chrono::duration<double>(elaborated - started).count(),
            std::chrono::duration<double>(done - elaborated).count());
    }

    // -source FILE: read_verilog for each, with -sv for .sv files (or all
    // with -sv), then the -I, -D and read options in their order. An
    // argument vector: no name or value is read as script text.
    static void read_sources(RTLIL::Design* design, const HOLVA_ELAB_ARGUMENTS& arguments)
    {
        for (const std::string& source : arguments.inputs) {
            std::vector<std::string> command = {"read_verilog"};
            bool systemverilog = arguments.systemverilog ||
                                 (source.size() > 3 && str_case_equal(source.substr(source.size() - 3), ".sv"));
            if (systemverilog)
                command.push_back("-sv");
            for (const HOLVA_ELAB_READ_OPTION& option : arguments.read_options) {
                command.push_back(option.first);
                if (!option.second.empty())
                    command.push_back(option.second);
            }
            command.push_back(source);
            Pass::call(design, command);
        }
    }

    // The walk, its report to -o FILE or to the log.
    static void run(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_ARGUMENTS& arguments)
    {
        std::string error;
        HOLVA_ELAB_STATUS_ENUM status = HOLVA_ELAB_OK;
        if (arguments.output.empty()) {
            char* buffer = nullptr;
            size_t size = 0;
            HOLVA_ELAB_WRITER out(open_memstream(&buffer, &size));
            if (out.stream() == nullptr)
                log_cmd_error("cannot keep the report: %s\n", std::strerror(errno));
            status = holva_elab_run(netlist, arguments, out, &error);
            std::fclose(out.stream());
            log("%s", buffer);
            std::free(buffer);
        } else {
            HOLVA_ELAB_ATOMIC_FILE file;
            if (!file.open(arguments.output, &error))
                log_cmd_error("%s\n", error.c_str());
            status = holva_elab_run(netlist, arguments, file.output(), &error);
            if (status != HOLVA_ELAB_BAD_INPUT && !file.commit(&error))
                status = HOLVA_ELAB_BAD_INPUT;
        }
        if (status == HOLVA_ELAB_BAD_INPUT)
            log_cmd_error("%s\n", error.c_str());
        log("holva_elab: %s\n", status == HOLVA_ELAB_OK ? "no errors" : "the design has errors");
    }
} HolvaElabPass;

PRIVATE_NAMESPACE_END
