// What the walk over an elaborated design yields, as typed records: values
// with their parameter type, origins as kind and position, ranges as
// integers. The reports (text, JSON) render from these and nothing else.
//
// Instances are handed to a sink one at a time, parents before children
// and in declaration order, so a report can be written while the walk goes
// on. The walk keeps the path of the instance at hand as it goes down and up
// the hierarchy, so no instance keeps a path of its own.
#pragma once

#include "holva_host/acf.h"
#include "holva_host/msg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum HOLVA_ELAB_ORIGIN_KIND_ENUM
{
    HOLVA_ELAB_ORIGIN_DEFAULT,   // the declaration's value (for this instance's parameter set)
    HOLVA_ELAB_ORIGIN_OVERRIDE,  // set by the instantiating statement (or a defparam)
    HOLVA_ELAB_ORIGIN_PROJECT,   // a project setting (--set); file "--set", line its number
    // The netlist does not say whether the instance's statement set it (a
    // netlist from Yosys's writer whose sources cannot be read).
    HOLVA_ELAB_ORIGIN_UNKNOWN,
};

// Where a value or an assignment comes from. line and column are 0 when
// unknown; file is empty when the netlist gives no position.
struct HOLVA_ELAB_ORIGIN
{
    HOLVA_ELAB_ORIGIN_KIND_ENUM kind = HOLVA_ELAB_ORIGIN_DEFAULT;
    std::string file;
    int line = 0;
    int column = 0;
};

const char* holva_elab_origin_kind_name(HOLVA_ELAB_ORIGIN_KIND_ENUM kind);

struct HOLVA_ELAB_PARAMETER_RESULT
{
    std::string name;
    std::string value;  // as the context answered: decimal, binary with X/Z, text, real
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
    bool known = true;  // false: the elaborator kept no value for it
    HOLVA_ELAB_ORIGIN origin;
    bool legal = true;
};

struct HOLVA_ELAB_ASSIGNMENT_RESULT
{
    std::string name;
    std::string value;
    std::string target;   // empty for an entity assignment
    std::string source;   // empty when none
    std::string section;  // empty when none
    HOLVA_ELAB_ORIGIN origin;  // where the attribute is written
};

struct HOLVA_ELAB_PORT_RESULT
{
    std::string name;
    std::string direction;  // "input", "output", "inout"
    bool has_range = false;  // false for a single bit at index 0
    int msb = 0;             // the declared range, left then right
    int lsb = 0;
    bool is_signed = false;
    int pins = 0;            // boundary pins, least significant first
    std::string first_pin;
    std::string last_pin;
};

// One instance of the design.
struct HOLVA_ELAB_INSTANCE_RESULT
{
    // Instances are numbered from 0 (the top) in the order the walk hands
    // them over, each before the instances under it; an instance's path is
    // its parent's path, "|" and its name. Nothing holds whole paths: in a
    // deep hierarchy they add up to the square of its depth.
    size_t index = 0;
    size_t parent = NO_PARENT;  // the parent's index; NO_PARENT for the top
    static constexpr size_t NO_PARENT = static_cast<size_t>(-1);
    std::string name;    // the cell's name; the top module's name for the top
    std::string module;  // the HDL module it is an instance of
    int depth = 0;
    std::vector<HOLVA_ELAB_PARAMETER_RESULT> parameters;  // in declaration order
    // Assignments of the instance: from its module's attribute and from the
    // attribute written on its own statement.
    std::vector<HOLVA_ELAB_ASSIGNMENT_RESULT> assignments;
    // The same list for every instance of one elaborated module: a report
    // may render it once and keep the rendering by the list's address.
    std::shared_ptr<const std::vector<HOLVA_ELAB_PORT_RESULT>> ports;
    // The messages about this instance, as positions in the run's list of
    // messages (handed over at the end; a position never changes).
    std::vector<size_t> messages;
};

// A message of the run, once per distinct message with how often it came.
struct HOLVA_ELAB_MESSAGE
{
    MSG_LOG_ENTRY entry;
    int count = 1;
    std::string excerpt;  // the source line it points into; empty when unknown
};

enum HOLVA_ELAB_SETTING_KIND_ENUM
{
    HOLVA_ELAB_SETTING_PARAMETER,          // a parameter of the top, which the design was elaborated with
    HOLVA_ELAB_SETTING_PROJECT_PARAMETER,  // a parameter of the project the top does not declare
    HOLVA_ELAB_SETTING_ASSIGNMENT,         // a global assignment
};

const char* holva_elab_setting_kind_name(HOLVA_ELAB_SETTING_KIND_ENUM kind);

// A project setting (--set), as the host was given it.
struct HOLVA_ELAB_SETTING_RESULT
{
    int number = 0;  // counted from 1, in the order given
    std::string name;
    std::string value;
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;  // of a parameter
    HOLVA_ELAB_SETTING_KIND_ENUM kind = HOLVA_ELAB_SETTING_PARAMETER;
};

// What the run is of, known before the first instance.
struct HOLVA_ELAB_RUN_INFO
{
    std::string top;
    std::string flow;  // "hdb" or "ddm"
    std::vector<HOLVA_ELAB_SETTING_RESULT> settings;
};

struct HOLVA_ELAB_SUMMARY
{
    std::string top;
    std::string flow;  // "hdb" or "ddm"
    long instances = 0;
    long parameters = 0;
    long assignments = 0;
    long errors = 0;
    long warnings = 0;
    double seconds = 0;  // shown only when asked (--timing): it differs from run to run
};

// Takes the walk's results as they come.
class HOLVA_ELAB_SINK
{
public:
    virtual ~HOLVA_ELAB_SINK() = default;
    virtual void begin(const HOLVA_ELAB_RUN_INFO& run) = 0;
    virtual void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) = 0;
    virtual void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) = 0;
};
