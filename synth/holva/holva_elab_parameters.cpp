// Parameter resolution and legality of the elaboration context.
//
// How a front end's question "what is parameter NAME (or the parameter at
// POSITION) of this instance?" is answered:
//
//   get_parameter_value
//     no string table (never initialised)  -> no value
//     hierarchy-database flow (get_parameter_value_hdb), one branch:
//       1. top entity: the database's parameter at the instance (any case for
//          Verilog and VHDL units, exact otherwise). For Verilog and VHDL a
//          legacy project name (DEVICE_FAMILY, STYLE, ...) counts only when
//          the user set it, not when the database generated it.
//       2. an instance whose gate component takes positional parameters: the
//          component's actual at POSITION; past its last actual, the
//          database (other units) or no value (Verilog and VHDL); by name
//          (-1), no value.
//       3. any other instance of a VHDL or Verilog unit with a
//          MODE_MATCH_GENERICS_* flag: the first of the component's actuals
//          whose name matches (VHDL: exact under the EXACT flag, else any
//          case; Verilog: always any case), then a database parameter set at
//          or above the instance overrides it. Without a flag the database
//          alone (any case); other units ignore the flags and ask the
//          database by exact name. The instantiation's overrides therefore
//          reach an unflagged instance only through the database.
//       A database parameter named with a leading blank (but not " bind...")
//       is a per-instance override and counts only at the instance it
//       targets.
//     design-data-model flow (get_parameter_value_ddm):
//       top entity: the project's global parameter assignment (untyped); for
//       Verilog and VHDL a generated legacy project name counts as no value.
//       an instance: the module's parameter by name, then by position; for
//       block diagrams and legacy HDL units the legacy defaults table
//       (holva_get_rx5_parameter_value) when nothing else answers, and the
//       placeholder "UNUSED" as no value.
//   post_process_param_value_and_type: the last step of every path that
//   answers (paths that find nothing may return null directly).
//
// Type codes: the database assignment's type, the gate component's actual's
// type, or the code the design-data-model host writes when it finds the
// parameter; everything else is untyped (545), and the unsupported code 413
// is reported as untyped. With a type_out the value is returned plain;
// without one, in its typed form (H"1F" for a hexadecimal value, ...).
//
// What is interned: only the answer, in the context's string table, in the
// last step; nothing the lookups find is kept by pointer past it. The legacy
// name set is a table of literals, not interned names, so it outlives every
// string table. Relevant parameters are copied into records of the context's
// list and into its component schema.
#define HOLVA_SOURCE_STEM "holva_elab_info_core"
#include "holva_internal_error.h"

#include "holva_ddm_wrapper.h"
#include "holva_elab_info_core.h"
#include "holva_elab_scratch.h"
#include "holva_messages.h"
#include "holva_string_table.h"
#include "holva_utility.h"

#include "holva_host/acf.h"
#include "holva_host/cdb.h"
#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dev.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/str.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Legacy project parameters

// Names a legacy project may still carry as parameters of the top entity.
// Literals, so the set stays valid whatever string tables come and go.
using LEGACY_NAME_SET = std::set<const char*, HOLVA_CASE_INSENSITIVE_LESS>;

const LEGACY_NAME_SET& legacy_parameter_names()
{
    static const LEGACY_NAME_SET names{"DEVICE_FAMILY", "STYLE", "OPTIMIZE_FOR_SPEED",
                                       "CARRY_CHAIN", "CASCADE_CHAIN", "ENABLE_CLK_LATENCY"};
    return names;
}

bool is_legacy_parameter(const char* name)
{
    return name != nullptr && legacy_parameter_names().count(name) != 0;
}

// Their defaults, looked up byte for byte. DEVICE_FAMILY comes from the device.
struct LEGACY_DEFAULT
{
    const char* name;
    const char* value;
};

const LEGACY_DEFAULT legacy_defaults[] = {
    {"STYLE", "FAST"},
    {"OPTIMIZE_FOR_SPEED", "5"},
    {"CARRY_CHAIN", "MANUAL"},
    {"CASCADE_CHAIN", "MANUAL"},
    {"ENABLE_CLK_LATENCY", "OFF"},
};

bool is_verilog_or_vhdl(HDB_DESIGN_UNIT::TYPE type)
{
    return type == HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE || type == HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY;
}

bool is_block_diagram_or_legacy_hdl(HDB_DESIGN_UNIT::TYPE type)
{
    return type == HDB_DESIGN_UNIT::TYPE_BLOCK_DIAGRAM || type == HDB_DESIGN_UNIT::TYPE_LEGACY_HDL;
}

// ---------------------------------------------------------------------------
// Typed forms

// The letters in front of a typed value; null for codes written plain.
const char* type_prefix(ACF_VARIABLE_TYPE_ENUM type)
{
    switch (type) {
    case ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL:
    case ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL:
        return "D";
    case ACF_VARIABLE_PARAMETER_UNSIGNED_HEX:
        return "H";
    case ACF_VARIABLE_PARAMETER_SIGNED_HEX:
        return "SH";
    case ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY:
        return "B";
    case ACF_VARIABLE_PARAMETER_SIGNED_BINARY:
        return "SB";
    case ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL:
        return "O";
    case ACF_VARIABLE_PARAMETER_SIGNED_OCTAL:
        return "SO";
    case ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT:
    case ACF_VARIABLE_PARAMETER_SIGNED_FLOAT:
        return "F";
    case ACF_VARIABLE_PARAMETER_ENUMERATION:
        return "E";
    case ACF_VARIABLE_PARAMETER_PHYSICAL:
        return "P";
    default:
        return nullptr;
    }
}

std::string ddm_module_name(const DDM_MODULE* module)
{
    return module ? module->get_name(DDM_NAME_STYLE{"|", "[%d:%d]"}) : std::string("<none>");
}

// ---------------------------------------------------------------------------
// Legality

bool is_sign(char c)
{
    return c == '+' || c == '-';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Steps over a leading "+" or "-"; false when there is one and the rule
// takes none.
bool skip_sign(const char*& value, bool sign_allowed)
{
    if (!is_sign(*value))
        return true;
    ++value;
    return sign_allowed;
}

// 0-9 for digits, 10-35 for the letters A-Z in either case, -1 (never a
// digit, whatever the base) for punctuation, blanks, controls and bytes
// above 127.
int digit_value(char c)
{
    if (is_digit(c))
        return c - '0';
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper >= 'A' && upper <= 'Z')
        return upper - 'A' + 10;
    return -1;
}

bool is_bit_character(char c)
{
    return c == '0' || c == '1' || c == 'X' || c == 'x' || c == 'Z' || c == 'z';
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookup

const char* HOLVA_ELAB_INFO_CORE::get_parameter_value(const char* name, int position,
                                                      ACF_VARIABLE_TYPE_ENUM* type_out, std::string* text) const
{
    if (type_out)
        *type_out = ACF_VARIABLE_PARAMETER_UNTYPED;
    // Without a string table nothing can be interned: an uninitialised
    // context knows no parameters. A context without an entity looks up as
    // a unit of unknown type.
    if (m_string_table == nullptr)
        return nullptr;
    if (m_full_ddm_flow)
        return get_parameter_value_ddm(name, position, type_out, text);
    return get_parameter_value_hdb(name, position, type_out);
}

// The first of the gate component's parameters whose name matches.
bool HOLVA_ELAB_INFO_CORE::walk_component_parameters(const char* name, bool case_sensitive, const char** value,
                                                     ACF_VARIABLE_TYPE_ENUM* type) const
{
    if (m_sgate_comp == nullptr || name == nullptr)
        return false;
    int count = m_sgate_comp->get_number_of_parameter();
    for (int i = 0; i < count; ++i) {
        const char* parameter_name = nullptr;
        const char* parameter_value = nullptr;
        ACF_VARIABLE_TYPE_ENUM parameter_type = ACF_VARIABLE_PARAMETER_UNTYPED;
        if (!m_sgate_comp->get_parameter_at_pos(i, &parameter_name, &parameter_value, &parameter_type))
            continue;
        bool same = case_sensitive ? std::strcmp(parameter_name, name) == 0
                                   : str_case_compare(parameter_name, name) == 0;
        if (same) {
            *value = parameter_value;
            *type = parameter_type;
            return true;
        }
    }
    return false;
}

const char* HOLVA_ELAB_INFO_CORE::get_parameter_value_hdb(const char* name, int position,
                                                          ACF_VARIABLE_TYPE_ENUM* type_out) const
{
    const HDB_DESIGN_UNIT::TYPE unit_type = entity_type();
    const char* value = nullptr;
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
    HDB_PARAMETER* parameter = nullptr;
    std::string database_value;  // holds the text value points at; the last step interns it

    if (get_is_top_entity()) {
        if (!is_verilog_or_vhdl(unit_type)) {
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_EXACT);
        } else {
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_ANY_CASE);
            // A legacy project parameter counts only when the user wrote it.
            if (is_legacy_parameter(name) &&
                (parameter == nullptr ||
                 parameter->get_assignment()->test_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr)))
                return post_process_param_value_and_type(nullptr, type, type_out);
        }
    } else if (m_sgate_comp != nullptr && m_sgate_comp->has_positional_parameters()) {
        if (position >= m_sgate_comp->get_number_of_parameter()) {
            if (is_verilog_or_vhdl(unit_type))
                return post_process_param_value_and_type(nullptr, type, type_out);
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_EXACT);
        } else if (position == -1) {
            return post_process_param_value_and_type(nullptr, type, type_out);
        } else {
            HOLVA_ASSERT_TEXT(position >= 0, "position of parameter must start from 0");
            m_sgate_comp->get_parameter_at_pos(position, nullptr, &value, &type);
            return post_process_param_value_and_type(value, type, type_out);
        }
    } else {
        bool walk = false;
        bool case_sensitive = false;
        if (unit_type == HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY) {
            walk = check_flag(MODE_MATCH_GENERICS_EXACT) || check_flag(MODE_MATCH_GENERICS_ANY_CASE);
            case_sensitive = check_flag(MODE_MATCH_GENERICS_EXACT);
        } else if (unit_type == HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE) {
            walk = check_flag(MODE_MATCH_GENERICS_EXACT) || check_flag(MODE_MATCH_GENERICS_ANY_CASE);
        }
        if (walk) {
            walk_component_parameters(name, case_sensitive, &value, &type);
            // A parameter set in the database overrides the instantiation's.
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_ANY_CASE_INHERITED);
        } else if (is_verilog_or_vhdl(unit_type)) {
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_ANY_CASE);
        } else {
            parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_EXACT);
        }
    }

    if (parameter != nullptr) {
        HDB_ASSIGNMENT* assignment = parameter->get_assignment();
        // Names with a leading blank are per-instance overrides: they count
        // only at the instance they target. " bind" names are exempt.
        if (name != nullptr && name[0] == ' ' && std::strncmp(name, " bind", 5) != 0 &&
            assignment->get_target_str() != m_short_hpath)
            return post_process_param_value_and_type(nullptr, type, type_out);
        database_value = assignment->get_value_str(nullptr);
        value = database_value.c_str();
        type = assignment->get_type();
    }
    return post_process_param_value_and_type(value, type, type_out);
}

const char* HOLVA_ELAB_INFO_CORE::get_parameter_value_ddm(const char* name, int position,
                                                          ACF_VARIABLE_TYPE_ENUM* type_out, std::string* text) const
{
    DDM_MODULE* module = get_ddm_module();
    if (name == nullptr) {
        std::string condition = holva_guarded_sprintf(
            "Positional arguments are not supported. Position %d, DDM module %s", position,
            ddm_module_name(module));
        HOLVA_ASSERT_TEXT(name != nullptr, condition.c_str());
    }
    const HDB_DESIGN_UNIT::TYPE unit_type = entity_type();
    boost::optional<std::string> value;

    if (get_is_top_entity()) {
        auto info = gtn_get_global_parameter_asgn_info(HOLVA_DDM_WRAPPER::get_ddm_db(), name);
        if (info)
            value = info->get_string_value();
        if (info && is_verilog_or_vhdl(unit_type) && is_legacy_parameter(name) &&
            info->get_constraint_stmt()->test_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED))
            value.reset();
        return post_process_param_value_and_type(value ? value->c_str() : nullptr, ACF_VARIABLE_PARAMETER_UNTYPED,
                                                 type_out);
    }

    HOLVA_ASSERT_TEXT(module != nullptr, "mod");
    // The host writes the parameter's code here when it finds one.
    int code = position;
    value = gtn_get_rtl_parameter(module, name, code, false, text);
    if (!value)
        value = gtn_get_ordered_parameter(module, position, code, true, text);
    // Only a found parameter has a code; anything else stays untyped. The
    // code reaches *type_out through the last step alone, so every answer
    // without a value leaves it untyped.
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_PARAMETER_UNTYPED;
    if (value) {
        if (code == 0)
            value.reset();
        else
            type = static_cast<ACF_VARIABLE_TYPE_ENUM>(code);
    }
    if (!value && is_block_diagram_or_legacy_hdl(unit_type))
        holva_get_rx5_parameter_value(name, value, m_facade, text);
    if (!value)
        return nullptr;
    if (*value == "UNUSED" && is_block_diagram_or_legacy_hdl(unit_type)) {
        if (holva_debug_enabled())
            holva_debug(holva_guarded_sprintf("Filtering out value %s for parameter %s on module %s", *value, name,
                                              ddm_module_name(module)));
        return nullptr;
    }
    if (holva_debug_enabled())
        holva_debug(holva_guarded_sprintf("Found parameter %s = %s (type %s) on module %s", name, *value,
                                          acf_get_variable_user_name(type), ddm_module_name(module)));
    return post_process_param_value_and_type(value->c_str(), type, type_out);
}

// The last step of every lookup: the answer is interned here, and only here,
// in its typed form when the caller asks for no type.
const char* HOLVA_ELAB_INFO_CORE::post_process_param_value_and_type(const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                                                    ACF_VARIABLE_TYPE_ENUM* type_out) const
{
    if (type_out != nullptr) {
        *type_out = ACF_VARIABLE_PARAMETER_UNTYPED;
        if (value == nullptr)
            return nullptr;
        if (type != ACF_VARIABLE_PARAMETER_UNSUPPORTED)
            *type_out = type;
        return intern(value);
    }
    if (value == nullptr)
        return nullptr;
    const char* prefix = type_prefix(type);
    if (prefix == nullptr)
        return intern(value);
    HOLVA_SCRATCH_SCOPE scope;
    std::string& typed = scope.text();
    typed.append(prefix);
    typed += '"';
    typed.append(value);
    typed += '"';
    return intern(typed);
}

// ---------------------------------------------------------------------------
// Legacy defaults

bool holva_get_rx5_parameter_value(const char* name, boost::optional<std::string>& value, CMP_FACADE* facade,
                                   std::string* matched_name)
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "DEVICE_FAMILY") == 0) {
        // Without a facade there is no device to ask.
        if (facade == nullptr)
            return false;
        value = std::string(dstr_get_user_string(facade->get_family()));
    } else {
        auto match = std::find_if(std::begin(legacy_defaults), std::end(legacy_defaults),
                                  [name](const LEGACY_DEFAULT& entry) { return std::strcmp(entry.name, name) == 0; });
        if (match == std::end(legacy_defaults))
            return false;
        value = std::string(match->value);
    }
    if (matched_name)
        *matched_name = name;
    return true;
}

// ---------------------------------------------------------------------------
// Origins and relevant parameters

std::string HOLVA_ELAB_INFO_CORE::get_parameter_origin(const char* name) const
{
    if (!get_is_top_entity() || !is_verilog_or_vhdl(entity_type()) || name == nullptr)
        return std::string();
    if (m_full_ddm_flow) {
        auto info = gtn_get_global_parameter_asgn_info(HOLVA_DDM_WRAPPER::get_ddm_db(), name);
        if (!info)
            return std::string();
        const GTN_CONSTRAINT_STMT* statement = info->get_constraint_stmt();
        return statement->get_file_name() + ":" + std::to_string(statement->get_file_lineno());
    }
    HDB_PARAMETER* parameter = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SELECTOR_ANY_CASE);
    return parameter ? parameter->get_assignment()->get_origin_str() : std::string();
}

void HOLVA_ELAB_INFO_CORE::register_relevant_parameter(const char* param_name, const char* value,
                                                       ACF_VARIABLE_TYPE_ENUM type, bool is_default,
                                                       bool is_used) const
{
    HOLVA_ASSERT(param_name != 0);
    HOLVA_ASSERT(value != 0);
    if (m_relevant_param_list)
        m_relevant_param_list->push_back(HOLVA_RELEVANT_PARAMETER{param_name, value, type, is_default});
    // The design-data-model flow makes no schema; the record above is all.
    if (m_curr_comp_schema == nullptr)
        return;
    std::string parsed_value = value;
    if (type == ACF_VARIABLE_PARAMETER_UNTYPED) {
        auto parsed = HDB_PARAMETER::get_parsed_value_and_type(value);
        parsed_value = parsed.first;
        type = parsed.second;
    }
    m_curr_comp_schema->create_parameter(param_name, parsed_value.c_str(), nullptr, type, is_default, is_used);
}

// ---------------------------------------------------------------------------
// Legality

bool HOLVA_ELAB_INFO_CORE::check_integer_parameter(const char* value, bool sign_allowed)
{
    if (value == nullptr || !skip_sign(value, sign_allowed))
        return false;
    for (; *value != '\0'; ++value)
        if (!is_digit(*value))
            return false;
    return true;
}

bool HOLVA_ELAB_INFO_CORE::check_float_parameter(const char* value, bool sign_allowed)
{
    if (value == nullptr || !skip_sign(value, sign_allowed))
        return false;
    bool seen_point = false;
    for (; *value != '\0'; ++value) {
        char c = *value;
        if (c == '.') {
            if (seen_point)
                return false;
            seen_point = true;
        } else if (c == 'E' || c == 'e') {
            // The exponent is written with its sign: 1.5E+3, not 1.5E3.
            if (!is_sign(value[1]))
                return false;
            ++value;
        } else if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

bool HOLVA_ELAB_INFO_CORE::check_based_number_parameter(const char* value, int base)
{
    if (value == nullptr)
        return false;
    for (; *value != '\0'; ++value) {
        if (base == 2 && (*value == 'X' || *value == 'x'))
            continue;
        int digit = digit_value(*value);
        if (digit < 0 || digit >= base)
            return false;
    }
    return true;
}

bool HOLVA_ELAB_INFO_CORE::check_unsized_bit_literal_parameter(const char* value)
{
    if (value == nullptr)
        return false;
    size_t length = std::strlen(value);
    if (length == 1)
        return is_bit_character(value[0]);
    return length == 3 && value[0] == '\'' && value[2] == '\'' && is_bit_character(value[1]);
}

bool HOLVA_ELAB_INFO_CORE::check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type)
{
    if (value == nullptr)
        return false;
    switch (type) {
    case ACF_VARIABLE_PARAMETER_UNSUPPORTED:
        return false;
    case ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL:
        return check_integer_parameter(value, false);
    case ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL:
        return check_integer_parameter(value, true);
    case ACF_VARIABLE_PARAMETER_UNSIGNED_HEX:
    case ACF_VARIABLE_PARAMETER_SIGNED_HEX:
        return check_based_number_parameter(value, 16);
    case ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY:
    case ACF_VARIABLE_PARAMETER_SIGNED_BINARY:
        return check_based_number_parameter(value, 2);
    case ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL:
    case ACF_VARIABLE_PARAMETER_SIGNED_OCTAL:
        return check_based_number_parameter(value, 8);
    case ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT:
        return check_float_parameter(value, false);
    case ACF_VARIABLE_PARAMETER_SIGNED_FLOAT:
        return check_float_parameter(value, true);
    case ACF_VARIABLE_PARAMETER_BIT_LITERAL:
        return check_unsized_bit_literal_parameter(value);
    case ACF_VARIABLE_PARAMETER_STRING:
    case ACF_VARIABLE_PARAMETER_BOOLEAN:
    case ACF_VARIABLE_PARAMETER_CHARACTER:
    case ACF_VARIABLE_PARAMETER_ENUMERATION:
    case ACF_VARIABLE_PARAMETER_TIME:
    case ACF_VARIABLE_PARAMETER_PHYSICAL:
    case ACF_VARIABLE_PARAMETER_UNTYPED:
        return true;
    default:
        holva_debug("Unsupported parameter type");
        return false;
    }
}
