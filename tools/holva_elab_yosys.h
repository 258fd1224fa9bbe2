// Turning Verilog sources into the JSON netlist with the open-source
// synthesis suite's command-line program, run directly (never through a
// shell) with its output in a private temporary folder.
#pragma once

#include <string>
#include <vector>

// True when the name ends in .v or .sv (any letter case).
bool holva_elab_is_verilog_source(const std::string& path);

// Reads the sources with SystemVerilog enabled, runs "proc" and writes the
// netlist, whose text ends in *json. False with *error set (the program is
// missing, a source does not read, ...).
bool holva_elab_run_yosys(const std::vector<std::string>& sources, std::string* json, std::string* error);
