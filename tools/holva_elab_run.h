// One run of holva-elab once its netlist is read, shared by the program and
// the Yosys pass: the walk into the report the arguments ask for, then the
// port models saved and checked when asked.
#pragma once

#include "holva_elab_netlist.h"
#include "holva_elab_options.h"

#include <cstdio>
#include <string>

// The report goes to out. Returns the exit status; HOLVA_ELAB_BAD_INPUT
// comes with *error set (one line).
HOLVA_ELAB_STATUS_ENUM holva_elab_run(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_ARGUMENTS& arguments,
                                      HOLVA_ELAB_WRITER& out, std::string* error);
