// The design holva-elab elaborates, as plain records: modules with their
// ports, parameters and cells, each module carrying the parameter values of
// the instances that use it.
//
// Two kinds of netlist arrive here. An elaborated one (written after
// Yosys's "hierarchy", by our own pass or by write_json) has a module per
// parameter set: every instance's values are its module's. An unelaborated
// one (written after "proc" alone) has each module once, under its declared
// defaults, and the overrides on the cells: values that depend on an
// override are then the declaration's, which the run warns about.
//
// The JSON netlist is read as a stream, strictly: anything that is not a
// netlist of this shape is an error naming where it is; nothing in it can
// crash the reader.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Where something was written: "file:line.column-line.column" in the netlist.
struct HOLVA_ELAB_SOURCE
{
    std::string file;  // empty when the netlist gives no position
    int line = 0;
    int column = 0;
    int end_line = 0;  // where the object's text ends; 0 when not given
    int end_column = 0;
};

enum HOLVA_ELAB_VALUE_KIND_ENUM
{
    HOLVA_ELAB_VALUE_BITS,     // text: the bits, most significant first, each 0, 1, x or z
    HOLVA_ELAB_VALUE_STRING,   // text: the string's bytes
    HOLVA_ELAB_VALUE_REAL,     // text: the number in decimal
    HOLVA_ELAB_VALUE_UNKNOWN,  // the elaborator kept no value (text empty)
};

// A parameter value as the elaborated design has it: bits at the declared
// width with their signedness, a string, or a real.
struct HOLVA_ELAB_VALUE
{
    HOLVA_ELAB_VALUE_KIND_ENUM kind = HOLVA_ELAB_VALUE_BITS;
    std::string text;
    bool is_signed = false;
};

using HOLVA_ELAB_NAMED_VALUES = std::vector<std::pair<std::string, HOLVA_ELAB_VALUE>>;

enum HOLVA_ELAB_DIRECTION_ENUM
{
    HOLVA_ELAB_INPUT,
    HOLVA_ELAB_OUTPUT,
    HOLVA_ELAB_INOUT,
};

struct HOLVA_ELAB_PORT
{
    std::string name;
    HOLVA_ELAB_DIRECTION_ENUM direction = HOLVA_ELAB_INPUT;
    int width = 0;   // number of bits
    int offset = 0;  // index of the least significant bit
    bool upto = false;
    bool is_signed = false;
};

// A ZELMAR_ATTRIBUTE (the name in any letter case) and where its object is.
struct HOLVA_ELAB_ATTRIBUTE
{
    bool present = false;
    std::string text;
};

struct HOLVA_ELAB_CELL
{
    std::string name;
    std::string type;
    // Values the cell gives: all its overrides in an unelaborated netlist; in
    // an elaborated one only those its module cannot hold (a blackbox's
    // parameters, a real that Yosys drops). Names as written, "$1" for the
    // first positional one.
    HOLVA_ELAB_NAMED_VALUES parameters;
    // The parameters the cell overrides, when the netlist says (written by
    // our pass); otherwise they are read from the source.
    std::vector<std::string> overrides;
    bool overrides_known = false;
    HOLVA_ELAB_SOURCE source;
    HOLVA_ELAB_ATTRIBUTE attribute;
};

struct HOLVA_ELAB_MODULE
{
    std::string name;
    std::string display_name;  // the HDL name of a derived module, else name
    bool is_blackbox = false;
    bool dynamic_ports = false;  // its ports' widths follow its parameters (Yosys's "dynports")
    std::vector<HOLVA_ELAB_PORT> ports;    // in declaration order
    // This module's values; in declaration order when the netlist knows it
    // (parameters_ordered), else as written.
    HOLVA_ELAB_NAMED_VALUES parameters;
    bool parameters_ordered = false;
    std::vector<HOLVA_ELAB_CELL> cells;    // every cell, internal ones too
    HOLVA_ELAB_SOURCE source;
    HOLVA_ELAB_ATTRIBUTE attribute;
};

// A warning Yosys gave while it read and elaborated the design.
struct HOLVA_ELAB_YOSYS_WARNING
{
    HOLVA_ELAB_SOURCE where;  // file and line when Yosys names them
    std::string text;
};

struct HOLVA_ELAB_NETLIST
{
    std::vector<HOLVA_ELAB_MODULE> modules;
    std::unordered_map<std::string, size_t> index;  // module name to position
    // Written by our pass: values typed, parameters in declaration order,
    // overrides named.
    bool from_pass = false;
    std::string pass_top;  // the top the pass elaborated
    std::vector<HOLVA_ELAB_YOSYS_WARNING> yosys_warnings;  // in the order given

    const HOLVA_ELAB_MODULE* find(const std::string& name) const;
    // Adds a module and indexes it; false when the name is taken.
    bool add(HOLVA_ELAB_MODULE module);
};

// Reads a netlist from its text; file names the input in error messages.
// False with *error set when the text is no netlist of the expected shape.
bool holva_elab_read_netlist(const std::string& text, const std::string& file, HOLVA_ELAB_NETLIST* netlist,
                             std::string* error);

// The netlist as JSON text in the shape holva_elab_read_netlist reads, with
// what our pass knows beyond Yosys's own writer (typed values in declaration
// order, the overrides of every cell).
std::string holva_elab_write_netlist(const HOLVA_ELAB_NETLIST& netlist);

// "file:line.col-line.col" (also "file:line" and several "|"-separated
// positions, of which the first counts). An unreadable text gives no file.
HOLVA_ELAB_SOURCE holva_elab_parse_source(const std::string& text);

// Yosys names a parameter set by position "$N", the Nth declared: its
// position from 0, or npos for any other name.
size_t holva_elab_positional_parameter(const std::string& name);

// Limits that keep any file's demands bounded.
constexpr int HOLVA_ELAB_MAX_PORT_BITS = 1 << 20;
constexpr int HOLVA_ELAB_MAX_CONSTANT_BITS = 65536;
constexpr size_t HOLVA_ELAB_MAX_NESTING = 64;
constexpr size_t HOLVA_ELAB_MAX_YOSYS_WARNINGS = 10000;  // distinct ones a netlist carries
