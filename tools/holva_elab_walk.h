// What holva-elab does with an elaborated design: it plays the front end.
// It builds the design in the reference host's databases (either flow),
// then walks every instance from the top down, in declaration order,
// through an elaboration context: parameters resolved with their origins,
// typed and checked, attributes registered as tool assignments (their
// messages placed on the offending word of the attribute) and exported onto
// the instance, ports modelled and boundary pins laid out from the least
// significant bit up. Each instance's results go to a sink as soon as they
// are known.
#pragma once

#include "holva_elab_netlist.h"
#include "holva_elab_results.h"

#include "holva_port_info.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HOLVA_ELAB_OPTIONS
{
    std::string top;        // empty: the pass's top, else the one module nobody instantiates
    bool ddm_flow = false;  // the design data model instead of the hierarchy database
    std::string family;     // empty: none chosen
    // --set NAME=VALUE in order: a global assignment when NAME is an
    // assignment name, else a project-level parameter of the top.
    std::vector<std::pair<std::string, std::string>> settings;
    std::string netlist_name;  // the input, for messages about it
    // The budget: a hierarchy that expands beyond this many instances, or
    // this many boundary pins in all, is refused before any work.
    long max_instances = 2000000;
    long max_pins = 50000000;
};

class HOLVA_ELAB_MODEL_STORE;

// Exit statuses of holva-elab.
enum HOLVA_ELAB_STATUS_ENUM
{
    HOLVA_ELAB_OK = 0,
    HOLVA_ELAB_DESIGN_ERRORS = 1,  // the design has errors its author must mend
    HOLVA_ELAB_BAD_INPUT = 2,      // the input cannot be elaborated at all
};

// Walks the netlist into sink. HOLVA_ELAB_BAD_INPUT comes with *error set
// (no top, several tops, an unknown module, a cycle, a bad option value, a
// design beyond the budget) and nothing handed to the sink. models, when
// given, receives every instance's port model as the walk goes.
HOLVA_ELAB_STATUS_ENUM holva_elaborate(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_OPTIONS& options,
                                       HOLVA_ELAB_SINK& sink, HOLVA_ELAB_MODEL_STORE* models, std::string* error);

// True when the netlist never went through elaboration: a cell of a user
// module still carries the parameters it sets.
bool holva_elab_needs_hierarchy(const HOLVA_ELAB_NETLIST& netlist);
