// Verilog sources elaborated by Yosys with our plugin: the program is run
// directly (an argument vector, never a shell), the sources are arguments of
// their own, and everything the user wrote reaches the pass through a file
// of arguments, never through Yosys's script text. The pass writes the
// elaborated netlist into a private temporary folder.
#pragma once

#include "holva_elab_options.h"

#include <string>
#include <vector>

// True when the name ends in .v or .sv (any letter case).
bool holva_elab_is_verilog_source(const std::string& path);

// Where the plugin is: $HOLVA_YOSYS_PLUGIN, else beside the installed
// program, else in the build tree; empty when none of them exists.
std::string holva_elab_plugin_path();

// Elaborates the sources (SystemVerilog enabled) with the pass, passing on
// the options the elaboration needs (--top, --set); the netlist's text ends
// in *json. False with *error set (Yosys or the plugin missing, a source that
// does not read, a design Yosys cannot elaborate).
bool holva_elab_run_yosys(const std::vector<std::string>& sources, const HOLVA_ELAB_OPTIONS& options,
                          std::string* json, std::string* error);
