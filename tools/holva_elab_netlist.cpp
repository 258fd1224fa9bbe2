/*
 * Reads a JSON netlist into HOLVA_ELAB_NETLIST from nlohmann::json SAX events, never building the
 * whole document. NETLIST_READER keeps a stack of frames, one per open object or array, each
 * tagged with the KIND its place gives it. open(), close() and scalar() switch on the parent
 * frame's kind and current key to check shape and fill modules, ports, cells, parameters and
 * warnings through m_module, m_port and m_cell. Anything outside the known shape is SKIPPED with
 * all it contains. The first failure stops the parse and holva_elab_read_netlist returns an empty
 * netlist.
 */
#include "holva_elab_netlist.h"

#include "holva_big_int.h"

#include "holva_host/str.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace {

using JSON = nlohmann::json;

// Empty text is not bit text, so "" reads as a string; every character must be 0, 1, x or z.
bool is_bit_text(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c != '0' && c != '1' && c != 'x' && c != 'z')
            return false;
    return true;
}

// The shape of the document, one kind per object or array that matters;
// everything else (net names, connections, memories) is skipped unread.
enum KIND
{
    TOP,
    DOCUMENT,
    MODULES,
    MODULE,
    MODULE_ATTRIBUTES,
    MODULE_PARAMETERS,
    PORTS,
    PORT,
    BITS,
    CELLS,
    CELL,
    CELL_ATTRIBUTES,
    CELL_PARAMETERS,
    TYPED_PARAMETERS,  // "holva_parameters" of a module or a cell
    TYPED_PARAMETER,
    OVERRIDES,         // "holva_overrides" of a cell
    PASS,              // "holva": what our pass says of the netlist
    WARNINGS,          // "holva": "warnings": Yosys's
    WARNING,
    SKIPPED,
};

struct FRAME
{
    // The kind a container gets from its place, decided in open() from the parent's kind and key.
    KIND kind;
    // Set by key() and read by whatever opens or holds the next value; in arrays it stays empty.
    std::string key;  // the member whose value comes next (objects only)
};

// A scalar the document holds: a text, an integer or anything else.
struct SCALAR
{
    enum { TEXT, INTEGER, OTHER } kind;
    // For OTHER, the text names what was found ("null", "a number"), for error messages.
    std::string text;
    std::int64_t integer;
    // Only boolean() sets truth; every other SCALAR leaves it at -1, which typed_field() refuses
    // for "signed".
    int truth = -1;  // a truth value: 0 or 1
};

// Builds the netlist while the document is read, in the order it is
// written, without keeping the document: objects of any size cost time and
// memory in proportion to what is kept.
class NETLIST_READER
{
public:
    NETLIST_READER(const std::string& file, HOLVA_ELAB_NETLIST& netlist) : m_file(file), m_netlist(netlist) {}

    const std::string& error() const { return m_error; }

    // The reader's side of the parser's event interface.
    bool null() { return scalar(SCALAR{SCALAR::OTHER, "null", 0}); }
    bool boolean(bool value) { return scalar(SCALAR{SCALAR::OTHER, "a truth value", 0, value ? 1 : 0}); }
    bool number_integer(JSON::number_integer_t value) { return scalar(SCALAR{SCALAR::INTEGER, "", value}); }
    bool number_unsigned(JSON::number_unsigned_t value)
    {
        // Values above the int64 maximum become OTHER, which fails wherever an integer is required
        // and is ignored where nothing is read.
        if (value > static_cast<JSON::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return scalar(SCALAR{SCALAR::OTHER, "a number", 0});
        return scalar(SCALAR{SCALAR::INTEGER, "", static_cast<std::int64_t>(value)});
    }
    bool number_float(JSON::number_float_t, const JSON::string_t&)
    {
        return scalar(SCALAR{SCALAR::OTHER, "a number", 0});
    }
    bool string(JSON::string_t& value)
    {
        if (value.find('\0') != std::string::npos)
            return fail(where(), "a text holds a zero byte (\\u0000), which no name or value may hold");
        return scalar(SCALAR{SCALAR::TEXT, std::move(value), 0});
    }
    bool binary(JSON::binary_t&) { return scalar(SCALAR{SCALAR::OTHER, "binary data", 0}); }
    bool start_object(std::size_t) { return open(true); }
    bool key(JSON::string_t& name)
    {
        if (name.find('\0') != std::string::npos)
            return fail(where(), "a name holds a zero byte (\\u0000)");
        // Stored on the innermost frame, the object that holds the name, until the next key
        // replaces it.
        m_stack.back().key = name;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem)
    {
        // Keeps the first error; returning false tells the parser to stop.
        if (m_error.empty())
            m_error = m_file + ": not a JSON document (" + problem.what() + ")";
        return false;
    }

    bool finish()
    {
        // "modules" counts as seen once its value opens as a container; a scalar "modules" has
        // already failed in scalar().
        if (m_error.empty() && !m_seen_modules)
            return fail(m_file, "missing \"modules\"");
        return m_error.empty();
    }

private:
    // Every check returns this, so the failing event returns false and the parse ends; keeping
    // only the first error means a later event cannot overwrite it.
    bool fail(const std::string& where, const std::string& what)
    {
        if (m_error.empty())
            m_error = where + ": " + what;
        return false;
    }

    std::string where() const
    {
        // Builds the location from the open module, port and cell, e.g. net.json: module "top":
        // port "clk"; each pointer is null outside its object.
        std::string text = m_file;
        if (m_module)
            text += ": module \"" + m_module->name + "\"";
        if (m_port)
            text += ": port \"" + m_port->name + "\"";
        if (m_cell)
            text += ": cell \"" + m_cell->name + "\"";
        return text;
    }

    // An empty stack means the document itself is being opened or read.
    KIND parent() const { return m_stack.empty() ? TOP : m_stack.back().kind; }
    const std::string& member() const
    {
        // A static empty string lets the returned reference outlive the call when there is no
        // frame.
        static const std::string none;
        return m_stack.empty() ? none : m_stack.back().key;
    }

    bool open(bool is_object);
    bool close();
    bool scalar(SCALAR value);
    bool constant(SCALAR& value, HOLVA_ELAB_VALUE* out);
    bool attribute(SCALAR& value, bool of_module);
    bool typed_field(SCALAR& value);
    bool close_typed_parameter();

    const std::string& m_file;
    HOLVA_ELAB_NETLIST& m_netlist;
    std::vector<FRAME> m_stack;
    std::string m_error;
    bool m_seen_modules = false;
    // Point into m_netlist's vectors; they stay valid because ports and cells are only added while
    // their module is open, and a new module, port or cell only after the previous one has closed.
    HOLVA_ELAB_MODULE* m_module = nullptr;
    HOLVA_ELAB_PORT* m_port = nullptr;
    HOLVA_ELAB_CELL* m_cell = nullptr;
    bool m_port_has_direction = false;
    bool m_port_has_bits = false;
    // Used by open() and scalar() alike, so a key is caught twice whether its values are
    // containers or scalars.
    std::unordered_set<std::string> m_port_keys;   // the keys of the port being read
    std::unordered_set<std::string> m_port_names;  // of the module being read
    std::unordered_set<std::string> m_cell_names;
    std::unordered_set<std::string> m_cell_keys;
    bool m_cell_has_type = false;
    // The module's hdlname attribute, empty when absent; close() turns it into display_name.
    std::string m_hdlname;
    // The "holva_parameters" entry being read.
    bool m_typed_of_module = false;
    std::string m_typed_name, m_typed_kind, m_typed_value;
    bool m_typed_signed = false;
};

bool NETLIST_READER::open(bool is_object)
{
    // Checked before the push, so the stack never holds more than HOLVA_ELAB_MAX_NESTING frames.
    if (m_stack.size() >= HOLVA_ELAB_MAX_NESTING)
        return fail(m_file, "nested more than " + std::to_string(HOLVA_ELAB_MAX_NESTING) + " levels deep");
    const std::string& key = member();
    // Anything not matched below keeps SKIPPED, so its whole content is walked but ignored.
    KIND kind = SKIPPED;
    // Sets the kind first; when the value is an array instead, it records the error and returns
    // false.
    auto want_object = [&](KIND made, const std::string& what) {
        kind = made;
        return is_object || fail(where(), what + " must be an object");
    };
    switch (parent()) {
    case TOP:
        if (!want_object(DOCUMENT, "the document"))
            return false;
        break;
    case DOCUMENT:
        if (key == "modules") {
            m_seen_modules = true;
            if (!want_object(MODULES, "\"modules\""))
                return false;
        } else if (key == "holva") {
            if (!want_object(PASS, "\"holva\""))
                return false;
            // Set as soon as the "holva" object opens, even if it turns out empty.
            m_netlist.from_pass = true;
        }
        break;
    case MODULES:
        if (!want_object(MODULE, "module \"" + key + "\""))
            return false;
        // The name is checked before the module is appended, so each index value points at the
        // module of that name.
        if (m_netlist.index.count(key) != 0)
            return fail(m_file, "module \"" + key + "\" is defined twice");
        m_netlist.index.emplace(key, m_netlist.modules.size());
        m_netlist.modules.emplace_back();
        m_module = &m_netlist.modules.back();
        m_module->name = key;
        // Reset per module: port and cell names need only be unique within one module.
        m_hdlname.clear();
        m_port_names.clear();
        m_cell_names.clear();
        break;
    case MODULE:
        if (key == "attributes" && !want_object(MODULE_ATTRIBUTES, "\"attributes\""))
            return false;
        if (key == "parameter_default_values" && !want_object(MODULE_PARAMETERS, "\"parameter_default_values\""))
            return false;
        if (key == "ports" && !want_object(PORTS, "\"ports\""))
            return false;
        if (key == "cells" && !want_object(CELLS, "\"cells\""))
            return false;
        if (key == "holva_parameters") {
            if (is_object)
                return fail(where(), "\"holva_parameters\" must be an array");
            kind = TYPED_PARAMETERS;
            m_typed_of_module = true;
            // The typed list replaces values "parameter_default_values" already gave, and
            // parameters_ordered makes scalar() drop those that come after, so the typed list wins
            // in either order.
            m_module->parameters_ordered = true;
            m_module->parameters.clear();  // these are the module's values
        }
        break;
    case PORTS:
        if (!want_object(PORT, "port \"" + key + "\""))
            return false;
        if (!m_port_names.insert(key).second)
            return fail(where(), "port \"" + key + "\" is declared twice");
        m_module->ports.emplace_back();
        m_port = &m_module->ports.back();
        m_port->name = key;
        // Each port starts without direction or bits; close() requires both.
        m_port_has_direction = m_port_has_bits = false;
        m_port_keys.clear();
        break;
    case PORT:
        // Container values of a port are checked for duplicate keys here, scalar ones in scalar().
        if (!m_port_keys.insert(key).second)
            return fail(where(), "\"" + key + "\" is given twice");
        if (key == "bits") {
            if (is_object)
                return fail(where(), "\"bits\" must be an array");
            kind = BITS;
            m_port_has_bits = true;
        } else if (key == "direction" || key == "offset" || key == "upto" || key == "signed") {
            return fail(where(), "\"" + key + "\" must be a single value");
        }
        break;
    case BITS:
        // Each bit must be a scalar; an array or object inside "bits" fails.
        return fail(where(), "\"bits\" must hold bit numbers or constant bits");
    case CELLS:
        if (!want_object(CELL, "cell \"" + key + "\""))
            return false;
        if (!m_cell_names.insert(key).second)
            return fail(where(), "cell \"" + key + "\" is defined twice");
        m_cell_keys.clear();
        m_module->cells.emplace_back();
        m_cell = &m_module->cells.back();
        m_cell->name = key;
        m_cell_has_type = false;
        break;
    case CELL:
        if (!m_cell_keys.insert(key).second)
            return fail(where(), "\"" + key + "\" is given twice");
        if (key == "parameters" && !want_object(CELL_PARAMETERS, "\"parameters\""))
            return false;
        if (key == "attributes" && !want_object(CELL_ATTRIBUTES, "\"attributes\""))
            return false;
        if (key == "type")
            return fail(where(), "\"type\" must be a text");
        if (key == "holva_parameters" || key == "holva_overrides") {
            if (is_object)
                return fail(where(), "\"" + key + "\" must be an array");
            // holva_overrides lists texts; holva_parameters lists objects that become the cell's
            // parameters.
            kind = key == "holva_overrides" ? OVERRIDES : TYPED_PARAMETERS;
            m_typed_of_module = false;
            // Becomes true once the array opens, so an empty list still counts as known.
            m_cell->overrides_known = m_cell->overrides_known || kind == OVERRIDES;
        }
        break;
    case TYPED_PARAMETERS:
        if (!is_object)
            return fail(where(), "\"holva_parameters\" must hold objects");
        // Each entry starts with empty fields and unsigned; close_typed_parameter() checks them.
        kind = TYPED_PARAMETER;
        m_typed_name.clear();
        m_typed_kind.clear();
        m_typed_value.clear();
        m_typed_signed = false;
        break;
    case TYPED_PARAMETER:
        return fail(where(), "\"holva_parameters\": \"" + key + "\" must be a single value");
    case OVERRIDES:
        return fail(where(), "\"holva_overrides\" must hold texts");
    case PASS:
        if (key != "warnings")
            return fail(m_file, "\"holva\": \"" + key + "\" must be a single value");
        if (is_object)
            return fail(m_file, "\"holva\": \"warnings\" must be an array");
        kind = WARNINGS;
        break;
    case WARNINGS:
        if (!is_object)
            return fail(m_file, "\"holva\": \"warnings\" must hold objects");
        // The count is checked before each new warning is appended, so at most
        // HOLVA_ELAB_MAX_YOSYS_WARNINGS are kept.
        if (m_netlist.yosys_warnings.size() >= HOLVA_ELAB_MAX_YOSYS_WARNINGS)
            return fail(m_file, "\"holva\": more than " + std::to_string(HOLVA_ELAB_MAX_YOSYS_WARNINGS) + " warnings");
        kind = WARNING;
        m_netlist.yosys_warnings.emplace_back();
        break;
    case WARNING:
        return fail(m_file, "\"holva\": a warning's \"" + key + "\" must be a single value");
    case MODULE_ATTRIBUTES:
    case MODULE_PARAMETERS:
    case CELL_ATTRIBUTES:
    case CELL_PARAMETERS:
        // Attributes and parameters must be scalars; nested containers are refused.
        return fail(where(), "\"" + key + "\" must be a text or a number");
    case SKIPPED:
        break;
    }
    // The new frame starts with an empty key; for objects key() fills it before each value.
    m_stack.push_back(FRAME{kind, std::string()});
    return true;
}

bool NETLIST_READER::close()
{
    // The kind of the container being closed, read before the pop turns parent() into the
    // enclosing one.
    KIND kind = parent();
    m_stack.pop_back();
    switch (kind) {
    case MODULE:
        // An hdlname of \alu gives alu; without hdlname the JSON module name is used.
        m_module->display_name = m_hdlname.empty() ? m_module->name
                                                   : (m_hdlname[0] == '\\' ? m_hdlname.substr(1) : m_hdlname);
        m_module = nullptr;
        break;
    case PORT:
        // where() still names the port here, since m_port is only cleared after the checks.
        if (!m_port_has_direction)
            return fail(where(), "missing \"direction\"");
        if (!m_port_has_bits)
            return fail(where(), "missing \"bits\"");
        // width counts the entries of "bits"; with offset 2147483600 and 100 bits the last index,
        // 2147483699, passes int's maximum and the next check refuses it.
        if (m_port->width == 0)
            return fail(where(), "\"bits\" is empty: a port has at least one bit");
        // The last bit's index must be an int as well.
        if (static_cast<std::int64_t>(m_port->offset) + m_port->width - 1 > std::numeric_limits<int>::max())
            return fail(where(), "bit indices beyond 32 bits");
        m_port = nullptr;
        break;
    case CELL:
        if (!m_cell_has_type)
            return fail(where(), "missing \"type\"");
        m_cell = nullptr;
        break;
    case TYPED_PARAMETER:
        // An entry's fields are only all known once its object closes, so it is checked and stored
        // here.
        return close_typed_parameter();
    default:
        break;
    }
    return true;
}

// Bit vectors are written as their bits; a text that would read as bits
// (the empty text too) is written with one blank added. Older writers give
// small values as 32-bit numbers.
bool NETLIST_READER::constant(SCALAR& value, HOLVA_ELAB_VALUE* out)
{
    out->is_signed = false;
    // A number from -2147483648 to 4294967295 becomes 32 bits through its unsigned form: 5 gives
    // 29 zeros then 101, and -1 gives 32 ones.
    if (value.kind == SCALAR::INTEGER) {
        if (value.integer < std::numeric_limits<std::int32_t>::min() ||
            value.integer > std::numeric_limits<std::uint32_t>::max())
            return fail(where(), "\"" + member() + "\" is a number beyond 32 bits");
        out->kind = HOLVA_ELAB_VALUE_BITS;
        out->text = std::bitset<32>(static_cast<std::uint32_t>(value.integer)).to_string();
        return true;
    }
    if (value.kind != SCALAR::TEXT)
        return fail(where(), "\"" + member() + "\" must be a text or a number, not " + value.text);
    std::string& text = value.text;
    if (is_bit_text(text)) {
        // An over-long bit text fails rather than becoming a string.
        if (text.size() > static_cast<size_t>(HOLVA_ELAB_MAX_CONSTANT_BITS))
            return fail(where(), "\"" + member() + "\" has more than " +
                                     std::to_string(HOLVA_ELAB_MAX_CONSTANT_BITS) + " bits");
        out->kind = HOLVA_ELAB_VALUE_BITS;
        out->text = std::move(text);
        return true;
    }
    // Undoes the writer's added blank: "01 " reads as the string 01 and " " as the empty string,
    // while "ab " keeps its blank.
    if (!text.empty() && text.back() == ' ' && (text.size() == 1 || is_bit_text(text.substr(0, text.size() - 1))))
        text.pop_back();
    out->kind = HOLVA_ELAB_VALUE_STRING;
    out->text = std::move(text);
    return true;
}

bool NETLIST_READER::attribute(SCALAR& value, bool of_module)
{
    const std::string name = member();
    HOLVA_ELAB_VALUE read;
    if (!constant(value, &read))
        return false;
    // src is parsed for a module or a cell alike; text without a line number leaves an empty
    // location.
    if (name == "src") {
        (of_module ? m_module->source : m_cell->source) = holva_elab_parse_source(read.text);
    } else if (str_case_equal(name, "ZELMAR_ATTRIBUTE")) {
        HOLVA_ELAB_ATTRIBUTE& attribute = of_module ? m_module->attribute : m_cell->attribute;
        attribute.present = true;
        attribute.text = std::move(read.text);
    } else if (of_module && name == "blackbox") {
        // True when a bit value holds any 1 or a string value is not empty: "00000001" and "yes"
        // are true, 32 zeros are false.
        m_module->is_blackbox = read.kind == HOLVA_ELAB_VALUE_BITS ? read.text.find('1') != std::string::npos
                                                                   : !read.text.empty();
    } else if (of_module && name == "dynports") {
        m_module->dynamic_ports = read.kind == HOLVA_ELAB_VALUE_BITS ? read.text.find('1') != std::string::npos
                                                                     : !read.text.empty();
    } else if (of_module && name == "hdlname") {
        m_hdlname = read.text;
    }
    // Other attributes, and hdlname, blackbox or dynports on a cell, are checked for their form
    // and dropped.
    return true;
}

// One field of a "holva_parameters" entry: {"name", "kind", "signed", "value"}.
bool NETLIST_READER::typed_field(SCALAR& value)
{
    const std::string& key = member();
    // "signed" must be a JSON true or false; a 0 or 1 number fails.
    if (key == "signed") {
        if (value.truth < 0)
            return fail(where(), "\"holva_parameters\": \"signed\" must be true or false");
        m_typed_signed = value.truth == 1;
        return true;
    }
    // Fields other than these four are ignored, whatever their type.
    if (key != "name" && key != "kind" && key != "value")
        return true;
    if (value.kind != SCALAR::TEXT)
        return fail(where(), "\"holva_parameters\": \"" + key + "\" must be a text");
    (key == "name" ? m_typed_name : key == "kind" ? m_typed_kind : m_typed_value) = std::move(value.text);
    return true;
}

bool NETLIST_READER::close_typed_parameter()
{
    HOLVA_ELAB_VALUE value;
    value.is_signed = m_typed_signed;
    value.text = std::move(m_typed_value);
    // The kind decides how the text is checked: bits must be 0, 1, x or z within the limit, so an
    // empty bits value fails; string and real texts are kept unchecked.
    if (m_typed_kind == "bits") {
        value.kind = HOLVA_ELAB_VALUE_BITS;
        if (!is_bit_text(value.text) || value.text.size() > static_cast<size_t>(HOLVA_ELAB_MAX_CONSTANT_BITS))
            return fail(where(), "\"holva_parameters\": \"" + m_typed_name + "\" is no bits of up to " +
                                     std::to_string(HOLVA_ELAB_MAX_CONSTANT_BITS));
    } else if (m_typed_kind == "string") {
        value.kind = HOLVA_ELAB_VALUE_STRING;
    } else if (m_typed_kind == "real") {
        value.kind = HOLVA_ELAB_VALUE_REAL;
    } else if (m_typed_kind == "unknown") {
        value.kind = HOLVA_ELAB_VALUE_UNKNOWN;
        value.text.clear();
    } else {
        return fail(where(), "\"holva_parameters\": \"" + m_typed_name + "\" has no kind of bits, string, real, unknown");
    }
    // Checked after the kind, so an entry with neither reports its kind first.
    if (m_typed_name.empty())
        return fail(where(), "\"holva_parameters\": an entry has no name");
    (m_typed_of_module ? m_module->parameters : m_cell->parameters).emplace_back(m_typed_name, std::move(value));
    return true;
}

// Handles every value that is not a container; value is taken by copy so its text can be moved
// into the netlist.
bool NETLIST_READER::scalar(SCALAR value)
{
    const std::string& key = member();
    // Accepts only integers within int: 4294967296 fails though it fits int64.
    auto integer = [&](int* out) {
        if (value.kind != SCALAR::INTEGER || value.integer < std::numeric_limits<int>::min() ||
            value.integer > std::numeric_limits<int>::max())
            return fail(where(), "\"" + key + "\" must be an integer that fits 32 bits");
        *out = static_cast<int>(value.integer);
        return true;
    };
    switch (parent()) {
    case TOP:
        return fail(m_file, "the document must be an object");
    case DOCUMENT:
        // Other top-level scalars are ignored.
        if (key == "modules" || key == "holva")
            return fail(m_file, "\"" + key + "\" must be an object");
        return true;
    case MODULES:
        return fail(m_file, "module \"" + key + "\" must be an object");
    case MODULE:
        if (key == "attributes" || key == "parameter_default_values" || key == "ports" || key == "cells")
            return fail(where(), "\"" + key + "\" must be an object");
        if (key == "holva_parameters")
            return fail(where(), "\"" + key + "\" must be an array");
        return true;
    case MODULE_ATTRIBUTES:
        return attribute(value, true);
    case CELL_ATTRIBUTES:
        return attribute(value, false);
    case MODULE_PARAMETERS:
    case CELL_PARAMETERS: {
        // The JSON form allows "" as a key, but a parameter must have a name.
        if (key.empty())
            return fail(where(), "a parameter has no name");
        HOLVA_ELAB_VALUE read;
        if (!constant(value, &read))
            return false;
        // Module values read after a holva_parameters list are dropped, as that list is the
        // module's own.
        if (parent() == CELL_PARAMETERS) {
            m_cell->parameters.emplace_back(key, std::move(read));
        } else if (!m_module->parameters_ordered) {
            m_module->parameters.emplace_back(key, std::move(read));
        }
        return true;
    }
    case TYPED_PARAMETERS:
        return fail(where(), "\"holva_parameters\" must hold objects");
    case TYPED_PARAMETER:
        return typed_field(value);
    case OVERRIDES:
        if (value.kind != SCALAR::TEXT)
            return fail(where(), "\"holva_overrides\" must hold texts");
        m_cell->overrides.push_back(std::move(value.text));
        return true;
    case WARNINGS:
        return fail(m_file, "\"holva\": \"warnings\" must hold objects");
    case WARNING: {
        HOLVA_ELAB_YOSYS_WARNING& warning = m_netlist.yosys_warnings.back();
        if (key == "line") {
            // Lines must be between 0 and the int maximum.
            if (value.kind != SCALAR::INTEGER || value.integer < 0 || value.integer > std::numeric_limits<int>::max())
                return fail(m_file, "\"holva\": a warning's \"line\" must be a line number");
            warning.where.line = static_cast<int>(value.integer);
        } else if (key == "file" || key == "text") {
            if (value.kind != SCALAR::TEXT)
                return fail(m_file, "\"holva\": a warning's \"" + key + "\" must be a text");
            (key == "file" ? warning.where.file : warning.text) = std::move(value.text);
        }
        return true;
    }
    case PASS:
        // Only "top" is read; other scalars of "holva" are ignored.
        if (key == "top") {
            if (value.kind != SCALAR::TEXT)
                return fail(m_file, "\"holva\": \"top\" must be a text");
            m_netlist.pass_top = std::move(value.text);
        }
        return true;
    case PORTS:
        return fail(where(), "port \"" + key + "\" must be an object");
    case PORT: {
        // Same key set as open(), so "bits" given once as an array and once as a number is caught.
        if (!m_port_keys.insert(key).second)
            return fail(where(), "\"" + key + "\" is given twice");
        if (key == "direction") {
            if (value.kind != SCALAR::TEXT)
                return fail(where(), "\"direction\" must be a text");
            if (value.text == "input")
                m_port->direction = HOLVA_ELAB_INPUT;
            else if (value.text == "output")
                m_port->direction = HOLVA_ELAB_OUTPUT;
            else if (value.text == "inout")
                m_port->direction = HOLVA_ELAB_INOUT;
            else
                return fail(where(), "direction \"" + value.text + "\" is none of input, output, inout");
            m_port_has_direction = true;
            return true;
        }
        int number = 0;
        if (key == "offset")
            return integer(&m_port->offset);
        // Any non-zero integer counts as true: "upto": 2 sets upto.
        if (key == "upto" || key == "signed") {
            if (!integer(&number))
                return false;
            (key == "upto" ? m_port->upto : m_port->is_signed) = number != 0;
            return true;
        }
        if (key == "bits")
            return fail(where(), "\"bits\" must be an array");
        // Unknown port keys are ignored.
        return true;
    }
    case BITS:
        // A net number, or a constant bit as Yosys writes it.
        if (!(value.kind == SCALAR::INTEGER && value.integer >= 0) &&
            !(value.kind == SCALAR::TEXT &&
              (value.text == "0" || value.text == "1" || value.text == "x" || value.text == "z")))
            return fail(where(), "\"bits\" must hold net numbers or \"0\", \"1\", \"x\", \"z\", not " +
                                     (value.kind == SCALAR::TEXT ? "\"" + value.text.substr(0, 40) + "\""
                                      : value.kind == SCALAR::INTEGER ? std::to_string(value.integer)
                                                                      : value.text));
        // Bits are counted, not stored: a net number must be non-negative, a text a single bit
        // such as "x" (not "01"), and the width is capped at HOLVA_ELAB_MAX_PORT_BITS.
        if (m_port->width >= HOLVA_ELAB_MAX_PORT_BITS)
            return fail(where(), "more than " + std::to_string(HOLVA_ELAB_MAX_PORT_BITS) + " bits");
        ++m_port->width;
        return true;
    case CELLS:
        return fail(where(), "cell \"" + key + "\" must be an object");
    case CELL:
        // Cell keys are checked for duplicates across scalars and containers alike.
        if (!m_cell_keys.insert(key).second)
            return fail(where(), "\"" + key + "\" is given twice");
        if (key == "type") {
            if (value.kind != SCALAR::TEXT)
                return fail(where(), "\"type\" must be a text");
            m_cell->type = std::move(value.text);
            m_cell_has_type = true;
        } else if (key == "parameters" || key == "attributes") {
            return fail(where(), "\"" + key + "\" must be an object");
        } else if (key == "holva_parameters" || key == "holva_overrides") {
            return fail(where(), "\"" + key + "\" must be an array");
        }
        return true;
    case SKIPPED:
        return true;
    }
    return true;
}

int read_number(const std::string& text, size_t& at)
{
    size_t start = at;
    long value = 0;
    // At most nine digits are read, so the value stays below 1000000000 and fits an int; further
    // digits are left at at.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
        value = value * 10 + (text[at++] - '0');
    // No digit gives -1, which callers take as a malformed location.
    return at == start ? -1 : static_cast<int>(value);
}

}  // namespace

const HOLVA_ELAB_MODULE* HOLVA_ELAB_NETLIST::find(const std::string& name) const
{
    auto found = index.find(name);
    // Null for an unknown name; the pointer is valid until modules grows.
    return found == index.end() ? nullptr : &modules[found->second];
}

size_t holva_elab_positional_parameter(const std::string& name)
{
    // "$3" gives index 2; "$0", "$", "$3a" and "x3" give npos.
    if (name.size() < 2 || name[0] != '$')
        return std::string::npos;
    size_t number = 0;
    // from_chars reads digits only, so a sign after the $ fails too.
    auto [end, failure] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    if (failure != std::errc() || end != name.data() + name.size() || number == 0)
        return std::string::npos;
    return number - 1;
}

HOLVA_ELAB_SOURCE holva_elab_parse_source(const std::string& text)
{
    HOLVA_ELAB_SOURCE source;
    std::string first = text.substr(0, text.find('|'));
    // The last colon splits file from position, so a file name with colons still works; a colon in
    // first place gives an empty source.
    size_t colon = first.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return source;
    size_t at = colon + 1;
    int line = read_number(first, at);
    if (line < 0)
        return source;
    // Without a .column the column stays 0.
    int column = 0;
    if (at < first.size() && first[at] == '.') {
        ++at;
        column = read_number(first, at);
        if (column < 0)
            return source;
    }
    // "-line.column" where the object's text ends.
    if (at < first.size() && first[at] == '-') {
        ++at;
        int end_line = read_number(first, at);
        // The end is kept only when both its line and column read; the start is returned either
        // way.
        if (end_line >= 0 && at < first.size() && first[at] == '.') {
            ++at;
            int end_column = read_number(first, at);
            if (end_column >= 0) {
                source.end_line = end_line;
                source.end_column = end_column;
            }
        }
    }
    // Fields are filled only once the line parsed, so any earlier return gives a wholly default
    // source.
    source.file = first.substr(0, colon);
    source.line = line;
    source.column = column;
    return source;
}

bool HOLVA_ELAB_NETLIST::add(HOLVA_ELAB_MODULE module)
{
    // A duplicate name returns false and leaves both vectors unchanged; index maps each name to
    // its position in modules.
    if (!index.emplace(module.name, modules.size()).second)
        return false;
    modules.push_back(std::move(module));
    return true;
}

// Resets *netlist first and again on failure, so the caller sees either a complete netlist or an
// empty one.
bool holva_elab_read_netlist(const std::string& text, const std::string& file, HOLVA_ELAB_NETLIST* netlist,
                             std::string* error)
{
    *netlist = HOLVA_ELAB_NETLIST();
    // The parser takes a zero byte for the end of the text: what follows
    // one would go unread.
    size_t zero = text.find('\0');
    // The reported offset counts bytes from 0.
    if (zero != std::string::npos) {
        *error = file + ": a zero byte at byte " + std::to_string(zero) + " (a JSON text holds none)";
        return false;
    }
    NETLIST_READER reader(file, *netlist);
    // sax_parse reports through the reader's callbacks; any of them returning false stops it and
    // makes it return false.
    bool parsed = JSON::sax_parse(text, &reader);
    // finish() runs only after a full parse and adds the check for "modules".
    if (!parsed || !reader.finish()) {
        *error = reader.error().empty() ? file + ": not a JSON document" : reader.error();
        *netlist = HOLVA_ELAB_NETLIST();
        return false;
    }
    return true;
}
