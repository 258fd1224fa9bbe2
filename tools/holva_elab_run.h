// What holva-elab does with a netlist: it plays the front end. It builds the
// design in the reference host's databases (either flow), then elaborates
// every instance from the top down through an elaboration context:
// parameters resolved, typed and checked, attributes registered as tool
// assignments and exported onto the instance, ports modelled and boundary
// pins laid out from the least significant bit up.
#pragma once

#include "holva_elab_netlist.h"

#include "holva_port_info.h"

#include "holva_host/msg.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HOLVA_ELAB_OPTIONS
{
    std::string top;       // empty: the one module nobody instantiates
    bool ddm_flow = false; // the design data model instead of the hierarchy database
    std::string family;    // empty: none chosen
    // --set NAME=VALUE in order: a global assignment when NAME is an
    // assignment name, else a project-level parameter of the top.
    std::vector<std::pair<std::string, std::string>> settings;
    bool keep_port_models = false;  // for --save
    // A hierarchy that expands beyond this many instances is refused.
    long max_instances = 5000000;
};

struct HOLVA_ELAB_PARAMETER_RESULT
{
    std::string name;
    std::string value;
    std::string type_name;
    std::string origin;  // "default", "override at file:line", "project at ..."
    bool legal = true;
};

struct HOLVA_ELAB_ASSIGNMENT_RESULT
{
    std::string name;
    std::string value;
    std::string target;   // empty for an entity assignment
    std::string source;   // empty when none
    std::string section;  // empty when none
    std::string origin;   // file:line of the attribute
};

struct HOLVA_ELAB_PORT_RESULT
{
    std::string name;
    std::string direction;
    std::string range;  // "[15:0]"; empty for a single bit
    bool is_signed = false;
    std::string first_pin;  // boundary pins, least significant first
    std::string last_pin;
    int pins = 0;
};

struct HOLVA_ELAB_INSTANCE_RESULT
{
    std::string path;  // hierarchy levels joined by "|"
    std::string module;
    int depth = 0;
    std::vector<HOLVA_ELAB_PARAMETER_RESULT> parameters;
    std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT> assignments;
    std::vector<HOLVA_ELAB_PORT_RESULT> ports;
};

// A message of the run, once per distinct message with how often it came.
struct HOLVA_ELAB_MESSAGE
{
    MSG_LOG_ENTRY entry;
    int count = 1;
};

struct HOLVA_ELAB_RESULT
{
    std::string top;
    std::string flow;  // "hdb" or "ddm"
    std::vector<HOLVA_ELAB_INSTANCE_RESULT> instances;
    std::vector<HOLVA_ELAB_MESSAGE> messages;
    int parameters = 0;
    int assignments = 0;
    int errors = 0;
    int warnings = 0;
    double seconds = 0;
    // Each instance's port model, in instance order (when asked for).
    std::vector<std::unique_ptr<HOLVA_PORT_LIST>> port_models;
};

// Exit statuses of holva-elab.
enum HOLVA_ELAB_STATUS_ENUM
{
    HOLVA_ELAB_OK = 0,
    HOLVA_ELAB_DESIGN_ERRORS = 1,  // the design has errors its author must mend
    HOLVA_ELAB_BAD_INPUT = 2,      // the input cannot be elaborated at all
};

// Elaborates the netlist. HOLVA_ELAB_BAD_INPUT comes with *error set (no top,
// several tops, an unknown module, a cycle, a bad option value).
HOLVA_ELAB_STATUS_ENUM holva_elaborate(const HOLVA_ELAB_NETLIST& netlist, const HOLVA_ELAB_OPTIONS& options,
                                       HOLVA_ELAB_RESULT* result, std::string* error);
