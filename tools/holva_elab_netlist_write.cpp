// The netlist as our pass hands it to holva-elab: the shape Yosys's
// write_json gives (so the same reader takes both), plus what Yosys's writer
// drops: each module's values typed and in declaration order
// ("holva_parameters") and each cell's overrides ("holva_overrides").
#include "holva_elab_netlist.h"

#include <nlohmann/json.hpp>

namespace {

using JSON = nlohmann::ordered_json;

bool is_bit_text(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("01xz") == std::string::npos;
}

// A text the reader would take for bits (the empty one too) gets a blank.
std::string text_value(const std::string& text)
{
    // For example, "01" is written as "01 " and the empty text as " ", while "abc" is left as it
    // is.
    return text.empty() || is_bit_text(text) ? text + " " : text;
}

std::string source_text(const HOLVA_ELAB_SOURCE& source)
{
    std::string text = source.file + ":" + std::to_string(source.line) + "." + std::to_string(source.column);
    if (source.end_line > 0)
        text += "-" + std::to_string(source.end_line) + "." + std::to_string(source.end_column);
    return text;
}

// HOLVA_ELAB_VALUE_UNKNOWN, and any value outside the enum, falls through to "unknown".
const char* kind_name(HOLVA_ELAB_VALUE_KIND_ENUM kind)
{
    switch (kind) {
    case HOLVA_ELAB_VALUE_BITS:
        return "bits";
    case HOLVA_ELAB_VALUE_STRING:
        return "string";
    case HOLVA_ELAB_VALUE_REAL:
        return "real";
    case HOLVA_ELAB_VALUE_UNKNOWN:
        break;
    }
    return "unknown";
}

// Gives a JSON array, so the order of the parameters is kept as given, each one a record of name,
// kind, signedness and text.
JSON typed_parameters(const HOLVA_ELAB_NAMED_VALUES& parameters)
{
    JSON list = JSON::array();
    for (const auto& parameter : parameters)
        list.push_back({{"name", parameter.first},
                        {"kind", kind_name(parameter.second.kind)},
                        {"signed", parameter.second.is_signed},
                        {"value", parameter.second.text}});
    return list;
}

JSON attributes(const HOLVA_ELAB_SOURCE& source, const HOLVA_ELAB_ATTRIBUTE& attribute)
{
    JSON out = JSON::object();
    // "src" is left out when the source has no file.
    if (!source.file.empty())
        out["src"] = source_text(source);
    if (attribute.present)
        out["ZELMAR_ATTRIBUTE"] = text_value(attribute.text);
    return out;
}

const char* direction_name(HOLVA_ELAB_DIRECTION_ENUM direction)
{
    return direction == HOLVA_ELAB_INPUT ? "input" : direction == HOLVA_ELAB_OUTPUT ? "output" : "inout";
}

JSON module_json(const HOLVA_ELAB_MODULE& module)
{
    JSON out = JSON::object();
    JSON module_attributes = attributes(module.source, module.attribute);
    // "hdlname" is written, with a leading backslash, only when the display name differs from the
    // module name.
    if (module.display_name != module.name)
        module_attributes["hdlname"] = "\\" + module.display_name;
    // Flags are written as a 32-bit one, the bit text Yosys uses for a set attribute.
    if (module.is_blackbox)
        module_attributes["blackbox"] = "00000000000000000000000000000001";
    if (module.dynamic_ports)
        module_attributes["dynports"] = "00000000000000000000000000000001";
    out["attributes"] = std::move(module_attributes);
    out["holva_parameters"] = typed_parameters(module.parameters);
    JSON ports = JSON::object();
    // Each port gets fresh, consecutive bit numbers, so only its width is carried and no two ports
    // share a bit; ports of widths 3 and 2 get 2,3,4 and 5,6.
    int next_bit = 2;  // bit numbers 0 and 1 are the constants
    for (const HOLVA_ELAB_PORT& port : module.ports) {
        JSON bits = JSON::array();
        for (int i = 0; i < port.width; ++i)
            bits.push_back(next_bit++);
        JSON entry = {{"direction", direction_name(port.direction)}, {"bits", std::move(bits)}};
        // Offset, upto and signed appear only when they differ from their defaults.
        if (port.offset != 0)
            entry["offset"] = port.offset;
        if (port.upto)
            entry["upto"] = 1;
        if (port.is_signed)
            entry["signed"] = 1;
        // ordered_json keeps insertion order, so ports stay in declaration order.
        ports[port.name] = std::move(entry);
    }
    out["ports"] = std::move(ports);
    JSON cells = JSON::object();
    for (const HOLVA_ELAB_CELL& cell : module.cells) {
        JSON entry = {{"type", cell.type}, {"attributes", attributes(cell.source, cell.attribute)}};
        // Without known overrides "holva_overrides" is left out.
        if (cell.overrides_known)
            entry["holva_overrides"] = cell.overrides;
        // An empty cell parameter list writes no "holva_parameters" at all.
        if (!cell.parameters.empty())
            entry["holva_parameters"] = typed_parameters(cell.parameters);
        cells[cell.name] = std::move(entry);
    }
    out["cells"] = std::move(cells);
    return out;
}

}  // namespace

std::string holva_elab_write_netlist(const HOLVA_ELAB_NETLIST& netlist)
{
    // Texts from the design may hold any bytes; invalid UTF-8 is replaced.
    const auto replace = JSON::error_handler_t::replace;
    JSON warnings = JSON::array();
    for (const HOLVA_ELAB_YOSYS_WARNING& warning : netlist.yosys_warnings)
        warnings.push_back({{"file", warning.where.file}, {"line", warning.where.line}, {"text", warning.text}});
    // The outer object is built as text, with each dump compact on one line; the "holva" record
    // carries the format version, the elaborated top and the warnings in their order.
    std::string out = "{\n\"creator\": \"holva_elab pass\",\n\"holva\": " +
                      JSON({{"version", 1}, {"top", netlist.pass_top}, {"warnings", warnings}})
                          .dump(-1, ' ', false, replace) +
                      ",\n\"modules\": {\n";
    for (size_t i = 0; i < netlist.modules.size(); ++i) {
        const HOLVA_ELAB_MODULE& module = netlist.modules[i];
        // Every module but the last is followed by a comma, which keeps the "modules" object valid
        // JSON.
        out += JSON(module.name).dump(-1, ' ', false, replace) + ": " +
               module_json(module).dump(-1, ' ', false, replace) + (i + 1 < netlist.modules.size() ? ",\n" : "\n");
    }
    return out + "}\n}\n";
}
