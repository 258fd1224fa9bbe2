// The design holva-elab reads: the JSON netlist the open-source synthesis
// suite writes ("read_verilog -sv ...; proc; write_json ..."), checked and
// turned into plain records. Anything the file can hold that is not a
// netlist of that shape is an error with a message naming where it is;
// nothing in it can crash the reader.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A constant as the netlist writes it: bits (most significant first, each
// 0, 1, x or z) or a text.
struct HOLVA_ELAB_CONSTANT
{
    bool is_bits = false;
    std::string text;
};

// Where something was written: "file:line.column-line.column" in the netlist.
struct HOLVA_ELAB_SOURCE
{
    std::string file;  // empty when the netlist gives no position
    int line = 0;
    int column = 0;
};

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

using HOLVA_ELAB_NAMED_CONSTANTS = std::vector<std::pair<std::string, HOLVA_ELAB_CONSTANT>>;

struct HOLVA_ELAB_CELL
{
    std::string name;
    std::string type;
    HOLVA_ELAB_NAMED_CONSTANTS parameters;  // in the order written
    HOLVA_ELAB_SOURCE source;
    bool has_attribute = false;  // a ZELMAR_ATTRIBUTE, in any letter case
    std::string attribute;
};

struct HOLVA_ELAB_MODULE
{
    std::string name;
    std::string display_name;  // the HDL name of a derived module, else name
    bool is_blackbox = false;
    std::vector<HOLVA_ELAB_PORT> ports;        // in declaration order
    HOLVA_ELAB_NAMED_CONSTANTS parameters;     // defaults, in declaration order
    std::vector<HOLVA_ELAB_CELL> cells;        // every cell, internal ones too
    HOLVA_ELAB_SOURCE source;
    bool has_attribute = false;
    std::string attribute;
};

struct HOLVA_ELAB_NETLIST
{
    std::vector<HOLVA_ELAB_MODULE> modules;
    std::unordered_map<std::string, size_t> index;  // module name to position

    const HOLVA_ELAB_MODULE* find(const std::string& name) const;
};

// The whole file at path into *text. False with *error set when it cannot
// be opened ("path: " and the system's reason) or read ("path: cannot be
// read").
bool holva_elab_read_file(const std::string& path, std::string* text, std::string* error);

// Reads a netlist from its text; file names the input in error messages.
// False with *error set when the text is no netlist of the expected shape.
bool holva_elab_read_netlist(const std::string& text, const std::string& file, HOLVA_ELAB_NETLIST* netlist,
                             std::string* error);

// "file:line.col-line.col" (also "file:line" and several "|"-separated
// positions, of which the first counts). An unreadable text gives no file.
HOLVA_ELAB_SOURCE holva_elab_parse_source(const std::string& text);

// Bits as an exact decimal text (x and z have none: false).
bool holva_elab_bits_to_decimal(const std::string& bits, std::string* decimal);

// Limits that keep any file's demands bounded.
constexpr int HOLVA_ELAB_MAX_PORT_BITS = 1 << 20;
constexpr int HOLVA_ELAB_MAX_CONSTANT_BITS = 65536;
constexpr size_t HOLVA_ELAB_MAX_NESTING = 64;
