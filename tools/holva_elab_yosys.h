// Verilog sources elaborated by Yosys with our plugin: the program is run
// directly (an argument vector, never a shell), and everything the user
// wrote (sources, include folders, defines, --top, --set) reaches the pass
// through a file of arguments, which the pass hands to Yosys's commands as
// argument vectors: nothing of it passes through Yosys's script reader, and
// no source name is taken for a glob pattern. The pass writes the elaborated
// netlist into a private temporary folder, removed afterwards.
#pragma once

#include "holva_elab_options.h"

#include <string>
#include <utility>
#include <vector>

// True when the name ends in .v or .sv (any letter case).
bool holva_elab_is_verilog_source(const std::string& path);

// Where the plugin is: $HOLVA_YOSYS_PLUGIN, else beside the installed
// program, else in the build tree; empty when none of them exists.
std::string holva_elab_plugin_path();

// Elaborates arguments.inputs (Verilog, or SystemVerilog for .sv files and
// with --sv) with the pass; the netlist's text ends in *json. A source read
// through a link under another name is listed in *renamed (the name Yosys
// saw, the user's name). False with *error set to one line (Yosys or the
// plugin missing, a source that does not read, a design Yosys cannot
// elaborate, Yosys stopped by a signal).
bool holva_elab_run_yosys(const HOLVA_ELAB_ARGUMENTS& arguments, std::string* json,
                          std::vector<std::pair<std::string, std::string>>* renamed, std::string* error);
