// The options of holva-elab, declared once, each with its help text: the
// program and the Yosys pass read the same table (the pass's arguments come
// from a Yosys script, written with one dash).
#pragma once

#include "holva_elab_files.h"
#include "holva_elab_render.h"
#include "holva_elab_walk.h"

#include <string>
#include <vector>

// An option for Yosys's read_verilog: "-I" and a folder, "-D" and a
// definition, or an option of its own ("-formal") with no value.
using HOLVA_ELAB_READ_OPTION = std::pair<std::string, std::string>;

struct HOLVA_ELAB_ARGUMENTS
{
    HOLVA_ELAB_OPTIONS options;
    std::vector<std::string> inputs;  // the program's: a netlist, or Verilog sources
    std::vector<std::string> lists;   // the files -f (or the pass's -args) read arguments from
    HOLVA_ELAB_REPORT_OPTIONS report;  // --report, --quiet, --no-source, --timing
    bool help = false;
    bool version = false;
    std::string save;          // --save FILE
    bool check_saved = false;  // --check-saved
    std::string output;        // -o FILE: the report's file (default: standard output, or the pass's log)
    std::uint64_t max_input = HOLVA_ELAB_DEFAULT_MAX_INPUT;  // --max-input BYTES
    std::vector<HOLVA_ELAB_READ_OPTION> read_options;  // -I, -D, --read-option, in order
    bool systemverilog = false;  // --sv: every source as SystemVerilog, not only .sv ones
    // The pass's own: write the elaborated netlist to this file instead of
    // walking it (what holva-elab asks of the pass).
    std::string write_netlist;
};

// Reads args (without the program's or the pass's name), with -f FILE
// (more sources and options from a file, one a line, "#" starting a
// comment). in_pass: the arguments of the Yosys pass, which takes its sources
// as -source FILE and further arguments from -args FILE (one per
// NUL-terminated entry).
// False with *error set (one line) on a bad argument.
bool holva_elab_parse_arguments(const std::vector<std::string>& args, bool in_pass, HOLVA_ELAB_ARGUMENTS* out,
                                std::string* error);

// The help text: the program's or the pass's.
std::string holva_elab_usage(bool in_pass);
