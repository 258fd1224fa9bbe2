// holva-elab and the holva_elab pass against independent elaborations of
// the same sources: Yosys's own "hierarchy" (read from a write_json of the
// elaborated design) for every instance, every parameter value and every
// port range, and Verilator's specialised modules (--xml-only) for every
// parameter value, reals included. The designs in tests/reference are
// multi-level on purpose: dependent defaults, overrides computed from a
// parent's parameters three levels down, generate loops and branches,
// arrays of instances, every kind of value, truncation, positional
// overrides, defparam, and a top parameter set on the command line.
#include "holva_elab_program_fixture.h"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using JSON = nlohmann::json;

// One run of the comparison: the source files, the top module, and the top parameter overrides.
// Each tool gets the overrides in its own syntax: -chparam for Yosys's hierarchy, -set for the
// pass, --set for holva-elab, -G for Verilator.
struct DESIGN
{
    std::vector<std::string> files;
    std::string top;
    std::vector<std::pair<std::string, std::string>> settings;  // top parameters set on the command line
};

// One elaborated instance, in a form both sides can be put in: values as
// bits (most significant first, 0 1 x z), strings as texts, reals as
// numbers; port ranges as msb and lsb.
struct VALUE
{
    // NONE is the default and is what reported_value gives for a null value. differences ignores
    // extra parameters of kind NONE or REAL, and compare_verilator sends NONE values to its
    // unknown list rather than comparing them.
    enum { BITS, TEXT, REAL, NONE } kind = NONE;
    // A BITS value read from holva-elab's report may hold "#" and a decimal number instead of
    // bits; same_value and shown both look for that first character.
    std::string text;  // bits or text
    double real = 0;
};

// has_range false stands for a scalar port; msb and lsb are then 0 on both sides, so operator==
// still compares all three fields.
struct RANGE
{
    bool has_range = false;
    int msb = 0, lsb = 0;
    bool operator==(const RANGE& o) const { return has_range == o.has_range && msb == o.msb && lsb == o.lsb; }
};

// Parameters and ports are keyed by name in ordered maps, so differences reports them in name
// order.
struct INSTANCE
{
    std::string module;
    std::map<std::string, VALUE> parameters;
    std::map<std::string, RANGE> ports;
};

using TREE = std::map<std::string, INSTANCE>;  // by path, levels joined by "|"

// Used both to tell Yosys bit values from texts and to spot a text that Yosys padded with one
// blank; the empty string is not bits.
bool is_bits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("01xz") == std::string::npos;
}

// value as exactly width bits of two's complement; empty when it does not fit.
std::string bits_of(mpz_class value, size_t width)
{
    // modulus is 2 to the power width. Values below minus the modulus, or at or above the modulus,
    // give the empty string, which never equals a non-empty reference. Example: -5 at width 8
    // becomes 251, written as 11111011.
    mpz_class modulus = mpz_class(1) << width;
    if (value >= modulus || value < -(modulus / 2) - (modulus / 2))
        return "";
    if (value < 0)
        value += modulus;
    // get_str(2) gives binary without leading zeros ("0" for zero). Because value is now below the
    // modulus, the text is never longer than width, and the next line pads it with zeros on the
    // left.
    std::string bits = value.get_str(2);
    return std::string(width - bits.size(), '0') + bits;
}

// Each byte becomes eight bits, most significant first, in string order. For example, "hi" gives
// 0110100001101001. The empty string gives no bits.
std::string text_bits(const std::string& text)
{
    std::string bits;
    for (unsigned char c : text)
        for (int bit = 7; bit >= 0; --bit)
            bits += (c >> bit) & 1 ? '1' : '0';
    return bits;
}

// ---------------------------------------------------------------------------
// Yosys: the elaborated design written by write_json

RANGE range_of(int width, int offset, bool upto)
{
    RANGE range;
    // A one-bit port at offset 0 counting upward reads as no range, matching report_tree, where a
    // port without "msb" has none.
    range.has_range = !(width == 1 && offset == 0 && !upto);
    // Example: 8 bits at offset 0 give msb 7 and lsb 0; 4 bits at offset 2 with upto give msb 2
    // and lsb 5.
    int high = offset + width - 1;
    range.msb = upto ? offset : high;
    range.lsb = upto ? high : offset;
    return range;
}

std::string hdl_name(const JSON& module, const std::string& name)
{
    // A module carrying an "hdlname" attribute is known by that name, with one leading backslash
    // dropped; any other module is known by its key.
    if (module.contains("attributes") && module["attributes"].contains("hdlname")) {
        std::string hdlname = module["attributes"]["hdlname"];
        return hdlname[0] == '\\' ? hdlname.substr(1) : hdlname;
    }
    return name;
}

TREE yosys_tree(const JSON& document)
{
    // The top is the module whose attributes include "top"; if several do, the last one in the
    // document wins.
    const JSON& modules = document["modules"];
    std::string top;
    for (auto module = modules.begin(); module != modules.end(); ++module)
        if (module.value()["attributes"].contains("top"))
            top = module.key();
    TREE tree;
    // A stack of (instance path, module key) pairs walked depth first. Paths start with the top's
    // hdl name and add "|" and the cell name at each level.
    std::vector<std::pair<std::string, std::string>> work{{hdl_name(modules[top], top), top}};
    while (!work.empty()) {
        auto [path, name] = work.back();
        work.pop_back();
        const JSON& module = modules[name];
        INSTANCE& instance = tree[path];
        instance.module = hdl_name(module, name);
        if (module.contains("parameter_default_values"))
            for (auto p = module["parameter_default_values"].begin(); p != module["parameter_default_values"].end();
                 ++p) {
                std::string text = p.value();
                VALUE value;
                // Yosys writes each default value as a string. All-bit strings are kept as bits;
                // anything else is a text.
                value.kind = is_bits(text) ? VALUE::BITS : VALUE::TEXT;
                // A text that would read as bits is written with one blank.
                if (!is_bits(text) && !text.empty() && text.back() == ' ' &&
                    (text.size() == 1 || is_bits(text.substr(0, text.size() - 1))))
                    text.pop_back();
                // With the blank removed, a text "01 " becomes "01", and a text of one blank
                // becomes empty. A text "ab " keeps its blank, because "ab" does not read as bits.
                value.text = text;
                instance.parameters[p.key()] = value;
            }
        for (auto p = module["ports"].begin(); p != module["ports"].end(); ++p)
            instance.ports[p.key()] = range_of(static_cast<int>(p.value()["bits"].size()), p.value().value("offset", 0),
                                               p.value().value("upto", 0) != 0);
        // Only cells whose type is a module of the document are walked; cells of any other type
        // add no instance.
        for (auto c = module["cells"].begin(); c != module["cells"].end(); ++c)
            if (modules.contains(c.value()["type"].get<std::string>()))
                work.emplace_back(path + "|" + c.key(), c.value()["type"]);
    }
    return tree;
}

// ---------------------------------------------------------------------------
// holva-elab's JSON report

VALUE reported_value(const JSON& parameter)
{
    VALUE value;
    // A null value is kept as NONE, so it never takes part in a comparison.
    if (parameter["value"].is_null())
        return value;
    std::string text = parameter["value"];
    std::string type = parameter["type"];
    if (type == "PARAMETER_SIGNED_DECIMAL" || type == "PARAMETER_UNSIGNED_DECIMAL") {
        value.kind = VALUE::BITS;
        // Only the reference knows the width, so same_value turns this number into bits; shown
        // prints it without the "#".
        value.text = "#" + text;  // a number, put into bits once the width is known
    } else if (type == "PARAMETER_SIGNED_BINARY" || type == "PARAMETER_UNSIGNED_BINARY") {
        value.kind = VALUE::BITS;
        // Lowered so that X and Z compare equal to the lower-case x and z used by Yosys and
        // Verilator.
        for (char c : text)
            value.text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (type == "PARAMETER_SIGNED_FLOAT") {
        value.kind = VALUE::REAL;
        value.real = std::strtod(text.c_str(), nullptr);
    } else {
        // String types and any other type name are taken as text.
        value.kind = VALUE::TEXT;
        value.text = text;
    }
    return value;
}

TREE report_tree(const JSON& report)
{
    TREE tree;
    std::vector<std::string> paths;  // by the report's numbering: a parent comes before its children
    for (const JSON& entry : report["instances"]) {
        std::string name = entry["name"];
        // A parent index must point to an earlier entry, or paths.at throws. The path is the
        // parent's path, "|", and the instance name, the same form that yosys_tree builds.
        paths.push_back(entry.contains("parent") ? paths.at(entry["parent"].get<size_t>()) + "|" + name : name);
        INSTANCE& instance = tree[paths.back()];
        instance.module = entry["module"];
        for (const JSON& parameter : entry["parameters"])
            instance.parameters[parameter["name"]] = reported_value(parameter);
        // Instances share port lists by index into report["port_lists"]. A port has a range only
        // when "msb" is present.
        for (const JSON& port : report["port_lists"][entry["port_list"].get<size_t>()]) {
            RANGE range;
            range.has_range = port.contains("msb");
            range.msb = port.value("msb", 0);
            range.lsb = port.value("lsb", 0);
            instance.ports[port["name"]] = range;
        }
    }
    return tree;
}

// Whether a reported value is the reference's: numbers and texts are put
// into the reference's bits (its declared width).
bool same_value(const VALUE& reference, const VALUE& reported)
{
    // Reals compare only with reals, as exact doubles; a real on one side and bits or text on the
    // other is a difference.
    if (reference.kind == VALUE::REAL || reported.kind == VALUE::REAL)
        return reference.kind == reported.kind && reference.real == reported.real;
    // From here on, a reference that is not text holds bits.
    if (reference.kind == VALUE::TEXT)
        return reported.kind == VALUE::TEXT && reported.text == reference.text;
    // A string is its characters' bits; the empty string is one NUL byte.
    if (reported.kind == VALUE::TEXT)
        return text_bits(reported.text) == reference.text ||
               (reported.text.empty() && reference.text.find_first_not_of('0') == std::string::npos);
    // Example: "#-5" against reference bits 11111011 gives bits_of(-5, 8) = 11111011, so the
    // values match; "#251000" does not fit 8 bits and gives the empty string.
    if (reported.text[0] == '#')
        return bits_of(mpz_class(reported.text.substr(1)), reference.text.size()) == reference.text;
    // Binary values match only as the same text, so widths must agree as well.
    return reported.text == reference.text;
}

std::string shown(const VALUE& value)
{
    switch (value.kind) {
    case VALUE::BITS:
        // Example: "#251000" is shown as 251000, and the bits 11111011 as "bits 11111011". Reals
        // go through std::to_string, which shows six decimals.
        return value.text[0] == '#' ? value.text.substr(1) : "bits " + value.text;
    case VALUE::TEXT:
        return "\"" + value.text + "\"";
    case VALUE::REAL:
        return std::to_string(value.real);
    default:
        return "(none)";
    }
}

// Every difference between the reference and what was reported, one line
// each. Reals are left to Verilator: Yosys keeps none.
std::vector<std::string> differences(const TREE& reference, const TREE& reported)
{
    std::vector<std::string> found;
    // Reference paths are walked in map order, and paths only the reported tree has come last.
    // Within one instance, the order is module, then parameters, then ports.
    for (const auto& [path, instance] : reference) {
        auto other = reported.find(path);
        if (other == reported.end()) {
            found.push_back(path + ": missing");
            continue;
        }
        if (other->second.module != instance.module)
            found.push_back(path + ": module " + other->second.module + ", reference " + instance.module);
        for (const auto& [name, value] : instance.parameters) {
            auto mine = other->second.parameters.find(name);
            if (mine == other->second.parameters.end())
                found.push_back(path + ": parameter " + name + " missing");
            else if (!same_value(value, mine->second))
                found.push_back(path + ": parameter " + name + " = " + shown(mine->second) + ", reference " +
                                shown(value));
        }
        // A reported parameter absent from the reference is a difference unless its kind is REAL
        // or NONE.
        for (const auto& [name, value] : other->second.parameters)
            if (!instance.parameters.count(name) && value.kind != VALUE::REAL && value.kind != VALUE::NONE)
                found.push_back(path + ": parameter " + name + " is not the reference's");
        for (const auto& [name, range] : instance.ports) {
            auto mine = other->second.ports.find(name);
            if (mine == other->second.ports.end() || !(mine->second == range))
                found.push_back(path + ": port " + name + " differs");
        }
        // A port the reported instance has but the reference lacks shows up only through this
        // count.
        if (other->second.ports.size() != instance.ports.size())
            found.push_back(path + ": ports differ in number");
    }
    for (const auto& entry : reported)
        if (!reference.count(entry.first))
            found.push_back(entry.first + ": not in the reference");
    return found;
}

// ---------------------------------------------------------------------------
// Verilator: each instance's specialised module, in XML

std::string attribute(const std::string& line, const std::string& name)
{
    std::smatch match;
    // The leading blank keeps a search for "name" from matching inside "submodname". Only the
    // first match on the line counts, and an absent attribute gives the empty string.
    if (std::regex_search(line, match, std::regex(" " + name + "=\"([^\"]*)\"")))
        return match[1];
    return "";
}

// "32'sh3", "4'b1x0z", "16'h796f", "2.25" (a real).
VALUE verilator_value(std::string text)
{
    // Verilator's XML writes the apostrophe as &apos;, which is put back before the quote is
    // searched for.
    text = std::regex_replace(text, std::regex("&apos;"), "'");
    VALUE value;
    size_t quote = text.find('\'');
    // With no quote, the text is a plain number and is read as a real.
    if (quote == std::string::npos) {
        value.kind = VALUE::REAL;
        value.real = std::strtod(text.c_str(), nullptr);
        return value;
    }
    // The width comes before the quote; a signedness mark 's' after the quote is skipped.
    size_t width = std::stoul(text.substr(0, quote));
    size_t at = quote + 1;
    if (text[at] == 's')
        ++at;
    char base = text[at++];
    std::string digits = text.substr(at), bits;
    if (base == 'b') {
        bits = digits;
    } else if (base == 'h' && digits.find_first_of("xz") == std::string::npos) {
        bits = mpz_class(digits, 16).get_str(2);
    } else {
        // Otherwise the text is read digit by digit as hex: four bits per digit, with x and z each
        // giving four of themselves.
        for (char d : digits)
            bits += d == 'x' || d == 'z' ? std::string(4, d) : bits_of(mpz_class(std::string(1, d), 16), 4);
    }
    // Padding repeats a leading x or z, and otherwise uses 0. Example: "32'sh3" gives "11", padded
    // with 30 zeros.
    if (bits.size() < width)
        bits = std::string(width - bits.size(), bits[0] == 'x' || bits[0] == 'z' ? bits[0] : '0') + bits;
    value.kind = VALUE::BITS;
    // Only the low width bits are kept, so a longer digit text is cut from the left.
    value.text = bits.substr(bits.size() - width);
    return value;
}

// One element of Verilator's cells tree: the instance name, the specialised module (submodname),
// and the nested cells.
struct VERILATOR_CELL
{
    std::string name;
    std::string module;
    std::vector<VERILATOR_CELL> children;
};

struct VERILATOR_DESIGN
{
    // Filled only from var elements marked param="true" inside a module element.
    std::map<std::string, std::map<std::string, VALUE>> modules;  // specialised name: parameters
    VERILATOR_CELL top;
};

// Reads the XML line by line, not as a tree, so it relies on each element starting on a line of
// its own. Only text ending in a newline is read.
VERILATOR_DESIGN verilator_design(const std::string& xml)
{
    VERILATOR_DESIGN design;
    // Cells whose element is still open. A pointer into a parent's children stays valid, because
    // that parent's vector grows only after the child is closed and popped.
    std::vector<VERILATOR_CELL*> open;
    std::string module, variable;
    bool in_cells = false;
    std::size_t start = 0;
    for (std::size_t end = xml.find('\n'); end != std::string::npos; start = end + 1, end = xml.find('\n', start)) {
        std::string line = xml.substr(start, end - start);
        if (line.find("<cells>") != std::string::npos) {
            in_cells = true;
        } else if (line.find("</cells>") != std::string::npos) {
            in_cells = false;
        } else if (in_cells && line.find("<cell ") != std::string::npos) {
            VERILATOR_CELL cell{attribute(line, "name"), attribute(line, "submodname"), {}};
            VERILATOR_CELL* made = &design.top;
            // The first cell, met with nothing open, becomes the top.
            if (open.empty()) {
                design.top = cell;
            } else {
                open.back()->children.push_back(cell);
                made = &open.back()->children.back();
            }
            // A self-closed cell is never pushed, so each </cell> pops the cell it closes.
            if (line.find("/>") == std::string::npos)
                open.push_back(made);
        } else if (in_cells && line.find("</cell>") != std::string::npos) {
            open.pop_back();
        } else if (line.find("<module ") != std::string::npos) {
            // The module whose parameters the following var elements describe.
            module = attribute(line, "name");
        } else if (line.find("<var ") != std::string::npos) {
            // A var that is not a parameter clears the name, so its const is not taken as a
            // parameter value.
            variable = line.find("param=\"true\"") != std::string::npos && !module.empty() ? attribute(line, "name") : "";
        } else if (line.find("<const ") != std::string::npos && !variable.empty()) {
            // Only the first const after a parameter's var is taken; clearing the name makes later
            // consts of that var be ignored.
            design.modules[module][variable] = verilator_value(attribute(line, "name"));
            variable.clear();
        } else if (line.find("</var>") != std::string::npos || line.find("</module>") != std::string::npos) {
            variable.clear();
        }
    }
    return design;
}

// A cell's name as Verilator keeps it: without generate scopes or the index
// of an array of instances.
std::string base_name(std::string name)
{
    // Example: "g[1].u_leaf[2]" loses "g[1]." and then "[2]", leaving "u_leaf".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(dot + 1);
    return name.substr(0, name.find('['));
}

// Pairs Verilator's cells with the report's instances (siblings of one name
// in order; one Verilator cell stands for a whole array of instances) and
// compares every reported parameter.
// Values reported as unknown (Yosys keeps none) go to unknown.
void compare_verilator(const VERILATOR_DESIGN& design, const VERILATOR_CELL& cell, const std::string& path,
                       const TREE& reported, std::vector<std::string>* found, std::vector<std::string>* unknown)
{
    // Throws if the path is not in the report; the top path is taken from the design.
    const INSTANCE& instance = reported.at(path);
    auto module = design.modules.find(cell.module);
    for (const auto& [name, value] : instance.parameters) {
        // Values reported as NONE are listed, and the next parameter is taken.
        if (value.kind == VALUE::NONE) {
            unknown->push_back(path + ": " + name);
            continue;
        }
        // The cell's specialised module lacks this parameter, or is not among the modules read.
        if (module == design.modules.end() || !module->second.count(name)) {
            found->push_back(path + ": parameter " + name + " not in Verilator's " + cell.module);
            continue;
        }
        if (!same_value(module->second.at(name), value))
            found->push_back(path + ": parameter " + name + " = " + shown(value) + ", Verilator " +
                             shown(module->second.at(name)));
    }
    std::map<std::string, std::vector<std::string>> mine;  // base name: paths in order
    // Direct children only: the path, "|", and then no further "|". They are grouped by base name,
    // and each group's paths are in string order, which is the order used to pair them with
    // Verilator's cells.
    for (const auto& entry : reported)
        if (entry.first.compare(0, path.size() + 1, path + "|") == 0 &&
            entry.first.find('|', path.size() + 1) == std::string::npos)
            mine[base_name(entry.first.substr(path.size() + 1))].push_back(entry.first);
    std::map<std::string, std::vector<const VERILATOR_CELL*>> theirs;
    // Verilator's children are grouped by name, in the order the XML lists them.
    for (const VERILATOR_CELL& child : cell.children)
        theirs[child.name].push_back(&child);
    for (const auto& [name, paths] : mine) {
        // A name Verilator lacks gets an empty group here, so its count differs and it is
        // reported. Verilator cells with no reported counterpart are not checked.
        const auto& cells = theirs[name];
        // Pairing works when the counts agree (by index) or when one Verilator cell stands for
        // every reported instance of that name.
        if (cells.size() != paths.size() && cells.size() != 1) {
            found->push_back(path + ": " + std::to_string(paths.size()) + " instances named " + name + ", Verilator " +
                             std::to_string(cells.size()));
            continue;
        }
        for (size_t i = 0; i < paths.size(); ++i)
            compare_verilator(design, *cells[cells.size() == 1 ? 0 : i], paths[i], reported, found, unknown);
    }
}

// ---------------------------------------------------------------------------

class ELAB_REFERENCE_TEST : public HOLVA_ELAB_PROGRAM_FIXTURE
{
protected:

    static std::string files_of(const DESIGN& design)
    {
        std::string files;
        // Each file is preceded by a blank, so the result can follow a command word directly.
        for (const std::string& file : design.files)
            files += " " + file;
        return files;
    }

    // Yosys's own elaboration, with -chparam for the settings.
    JSON yosys_reference(const DESIGN& design)
    {
        std::string chparam;
        // Each override is applied to hierarchy with -chparam as name and value.
        for (const auto& setting : design.settings)
            chparam += " -chparam " + setting.first + " " + setting.second;
        // The test EveryValueAndWidthIsYosyssOwn later reads this same file back through
        // holva-elab.
        std::string out = m_dir + "/reference.json";
        // The script is quoted in single quotes. proc runs after hierarchy, and write_json writes
        // the elaborated modules that yosys_tree reads.
        HOLVA_ELAB_RUN yosys = run_command("yosys -q -p 'read_verilog -sv" + files_of(design) +
                                           "; hierarchy -check -top " + design.top + chparam + "; proc; write_json " +
                                           out + "'");
        // EXPECT rather than ASSERT, so the file is still parsed; JSON::parse throws on a missing
        // or malformed report.
        EXPECT_EQ(yosys.status, 0) << yosys.out << yosys.err;
        return JSON::parse(read(out));
    }

    JSON holva_elab(const std::string& arguments)
    {
        // The JSON report is taken from standard output. An exit status of 0 or 1 is accepted.
        HOLVA_ELAB_RUN result = run("--report json " + arguments);
        EXPECT_LE(result.status, 1) << result.err;
        return JSON::parse(result.out);
    }

    // The pass, from a Yosys script of the kind a front-end author writes.
    JSON plugin(const DESIGN& design)
    {
        // Overrides go to the pass as -set name=value.
        std::string settings;
        for (const auto& setting : design.settings)
            settings += " -set " + setting.first + "=" + setting.second;
        std::string out = m_dir + "/plugin.json";
        // A sanitizer build's plugin needs the sanitizer runtimes in Yosys.
        std::string preload = HOLVA_YOSYS_PRELOAD;
        // LD_PRELOAD is added only when a preload list is configured.
        std::string environment = preload.empty() ? "" : "LD_PRELOAD='" + preload + "' ";
        // -m loads the plugin into Yosys before the script runs.
        HOLVA_ELAB_RUN yosys = run_command(environment + "yosys -q -m " + std::string(HOLVA_PLUGIN_PATH) +
                                           " -p 'read_verilog -sv" + files_of(design) + "; holva_elab -top " +
                                           design.top + settings + " -report json -o " + out + "'");
        EXPECT_EQ(yosys.status, 0) << yosys.out << yosys.err;
        return JSON::parse(read(out));
    }

    std::string holva_arguments(const DESIGN& design)
    {
        // Also used as the label in SCOPED_TRACE.
        std::string arguments = "--top " + design.top;
        for (const auto& setting : design.settings)
            arguments += " --set " + setting.first + "=" + setting.second;
        return arguments;
    }

    std::string m_dir;
};

std::string reference_file(const char* name)
{
    // Names a file in the reference designs directory.
    return std::string(HOLVA_REFERENCE_DIR) + "/" + name;
}

std::vector<DESIGN> designs()
{
    std::string examples = HOLVA_EXAMPLES_DIR;
    // Six runs: four over the reference designs (two of them with an override), and one over the
    // example project's four files.
    return {
        {{reference_file("levels.sv")}, "levels_top", {}},
        {{reference_file("levels.sv")}, "levels_top", {{"TOP_W", "7"}}},
        {{reference_file("kinds.v")}, "kinds_top", {}},
        {{reference_file("generate.v")}, "gen_top", {}},
        {{reference_file("generate.v")}, "gen_top", {{"COUNT", "5"}}},
        {{examples + "/top.v", examples + "/counter.v", examples + "/fifo.v", examples + "/traffic_fsm.v"}, "top", {}},
    };
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    // Each line is indented by two blanks and ends with a newline; no lines give the empty string,
    // so an EXPECT_EQ against "" prints one difference per line when it fails.
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

// The comparison itself: a changed value, range, module or instance is
// found, and nothing else is.
TEST(ElabReferenceComparison, FindsEveryKindOfDifference)
{
    TREE reference;
    reference["t"].module = "t";
    reference["t|u"].module = "leaf";
    // -5 in 8 bits of two's complement.
    reference["t|u"].parameters["N"] = {VALUE::BITS, "11111011", 0};
    reference["t|u"].parameters["S"] = {VALUE::TEXT, "hi", 0};
    reference["t|u"].ports["a"] = {true, 7, 0};
    TREE same = reference;
    // Changed to the reported form of -5, and a real that only the reported side has, which
    // differences ignores; nothing is found.
    same["t|u"].parameters["N"] = {VALUE::BITS, "#-5", 0};
    same["t|u"].parameters["R"] = {VALUE::REAL, "", 1.5};
    EXPECT_EQ(joined(differences(reference, same)), "");
    TREE changed = same;
    // 251000 does not fit 8 bits, so bits_of gives the empty string and the value differs.
    changed["t|u"].parameters["N"].text = "#251000";
    changed["t|u"].ports["a"].msb = 6;
    changed["t|v"].module = "leaf";
    changed["t|u"].parameters.erase("S");
    // Instance t|u's parameter and port lines come first in path order, then the reported-only
    // path. Both sides still have one port, so there is no line about the number of ports.
    EXPECT_EQ(joined(differences(reference, changed)), "  t|u: parameter N = 251000, reference bits 11111011\n"
                                                        "  t|u: parameter S missing\n"
                                                        "  t|u: port a differs\n"
                                                        "  t|v: not in the reference\n");
}

TEST_F(ELAB_REFERENCE_TEST, EveryValueAndWidthIsYosyssOwn)
{
    // Each design is elaborated by Yosys, then compared with both holva-elab flows, with the pass,
    // and, when there are no overrides, with holva-elab reading Yosys's JSON.
    for (const DESIGN& design : designs()) {
        SCOPED_TRACE(design.files.front() + " " + holva_arguments(design));
        TREE reference = yosys_tree(yosys_reference(design));
        // Requires more than the top, so a walk that stopped at the top would fail here.
        ASSERT_GT(reference.size(), 1u);
        for (const char* flow : {"hdb", "ddm"}) {
            TREE reported = report_tree(holva_elab(std::string("--flow ") + flow + " " + holva_arguments(design) +
                                                   files_of(design)));
            EXPECT_EQ(joined(differences(reference, reported)), "") << "holva-elab --flow " << flow;
        }
        // An empty plugin path is counted as a failure, not a skip.
        if (std::string(HOLVA_PLUGIN_PATH).empty())
            ADD_FAILURE() << "the Yosys plugin is not built (yosys-config missing)";
        else
            EXPECT_EQ(joined(differences(reference, report_tree(plugin(design)))), "") << "the holva_elab pass";
        // The netlist Yosys wrote after hierarchy, read as it is.
        if (design.settings.empty()) {
            // Only for designs without overrides, since this run passes no --set.
            TREE from_json = report_tree(holva_elab("--top " + design.top + " " + m_dir + "/reference.json"));
            EXPECT_EQ(joined(differences(reference, from_json)), "") << "holva-elab on Yosys's JSON";
        }
    }
}

TEST_F(ELAB_REFERENCE_TEST, EveryValueIsVerilatorsToo)
{
    // The test is skipped when verilator cannot be run.
    if (run_command("verilator --version").status != 0)
        GTEST_SKIP() << "verilator is not installed (scripts/setup.sh installs it)";
    for (const DESIGN& design : designs()) {
        SCOPED_TRACE(design.files.front() + " " + holva_arguments(design));
        std::string settings;
        for (const auto& setting : design.settings)
            settings += " -G" + setting.first + "=" + setting.second;
        std::string folder = m_dir + "/verilator";
        HOLVA_ELAB_RUN verilator_run = run_command("verilator --xml-only -Wno-fatal --Mdir " + folder +
                                                   " --top-module " + design.top + settings + files_of(design));
        ASSERT_EQ(verilator_run.status, 0) << verilator_run.out << verilator_run.err;
        // Verilator writes V followed by the top's name and .xml into the --Mdir folder.
        VERILATOR_DESIGN verilator = verilator_design(read(folder + "/V" + design.top + ".xml"));
        // This run uses holva-elab's default flow, with no --flow argument.
        TREE reported = report_tree(holva_elab(holva_arguments(design) + files_of(design)));
        std::vector<std::string> found, unknown;
        // The walk starts from the top cell and the top path; differences go to found, and values
        // reported as unknown go to unknown.
        compare_verilator(verilator, verilator.top, design.top, reported, &found, &unknown);
        EXPECT_EQ(joined(found), "");
        // Real defaults that are expressions: Yosys keeps no value.
        std::string expected_unknown = design.top == "kinds_top" ? "  kinds_top|u_default: R_EXPR\n"
                                                                   "  kinds_top|u_edge: R_EXPR\n"
                                                                   "  kinds_top|u_over: R_EXPR\n"
                                                                 : "";
        // Sorted so the expectation does not depend on the order of the walk.
        std::sort(unknown.begin(), unknown.end());
        EXPECT_EQ(joined(unknown), expected_unknown);
    }
}

}  // namespace
