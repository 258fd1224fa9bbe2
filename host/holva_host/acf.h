// Reference assignment catalogue: the tool's assignment names with their
// variable numbers, value kinds, legal values, target categories and the
// obsolete names that older projects still carry.
#pragma once

#include "holva_host/dev.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Assignment kinds. The numbers are what projects and databases store, so
// they never change; the names are this catalogue's own.
enum ACF_VARIABLE_TYPE_ENUM : int
{
    ACF_VARIABLE_NONE = 0,

    // Ordinary assignments.
    ACF_VARIABLE_AUTO_RAM_RECOGNITION = 101,
    ACF_VARIABLE_AUTO_ROM_RECOGNITION = 102,
    ACF_VARIABLE_OPTIMIZATION_GOAL = 103,
    ACF_VARIABLE_STATE_MACHINE_ENCODING = 104,
    ACF_VARIABLE_SAFE_STATE_MACHINE = 105,
    ACF_VARIABLE_MAX_FANOUT = 106,
    ACF_VARIABLE_PRESERVE_REGISTER = 107,
    ACF_VARIABLE_KEEP_HIERARCHY = 108,
    ACF_VARIABLE_RAM_STYLE = 109,
    ACF_VARIABLE_IO_STANDARD = 110,
    ACF_VARIABLE_SEARCH_PATH = 111,
    ACF_VARIABLE_VERILOG_DEFINE = 112,
    ACF_VARIABLE_TOP_LEVEL_ENTITY = 113,
    ACF_VARIABLE_OUTPUT_DIRECTORY = 114,
    ACF_VARIABLE_MAX_RAM_BLOCKS = 115,
    ACF_VARIABLE_REMOVE_DUPLICATE_REGISTERS = 116,
    ACF_VARIABLE_HDL_MESSAGE_LEVEL = 117,
    // Output pins only: neither a section nor an entity can carry it.
    ACF_VARIABLE_SLEW_RATE = 118,

    // A free-form attribute carried on entities: any value is kept as given,
    // though the catalogue itself vouches for none (ACF_VALUE_KIND_FREE_FORM).
    ACF_VARIABLE_USER_ATTRIBUTE = 217,
    // Partition membership of an entity: the only entity assignment that is
    // not a per-entity setting of the catalogue's ordinary kind.
    ACF_VARIABLE_PARTITION_MEMBER = 979,

    ACF_VARIABLE_FAMILY = 415,
    ACF_VARIABLE_DEVICE = 772,

    // Parameter type codes: how a parameter value is written.
    ACF_VARIABLE_PARAMETER_UNSUPPORTED = 413,
    ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL = 528,
    ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL = 529,
    ACF_VARIABLE_PARAMETER_STRING = 530,
    ACF_VARIABLE_PARAMETER_UNSIGNED_HEX = 531,
    ACF_VARIABLE_PARAMETER_SIGNED_HEX = 532,
    ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY = 533,
    ACF_VARIABLE_PARAMETER_SIGNED_BINARY = 534,
    ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL = 535,
    ACF_VARIABLE_PARAMETER_SIGNED_OCTAL = 536,
    ACF_VARIABLE_PARAMETER_BOOLEAN = 537,
    ACF_VARIABLE_PARAMETER_CHARACTER = 538,
    ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT = 539,
    ACF_VARIABLE_PARAMETER_BIT_LITERAL = 540,
    ACF_VARIABLE_PARAMETER_SIGNED_FLOAT = 541,
    ACF_VARIABLE_PARAMETER_ENUMERATION = 542,
    ACF_VARIABLE_PARAMETER_TIME = 543,
    ACF_VARIABLE_PARAMETER_PHYSICAL = 544,
    ACF_VARIABLE_PARAMETER_UNTYPED = 545,
};

// Sections that group assignments. 0 is the unnamed global level.
enum ACF_SECTION_TYPE_ENUM : int
{
    ACF_SECTION_GLOBAL = 0,
    ACF_SECTION_CLOCK = 7,
    ACF_SECTION_PARTITION = 12,
    ACF_SECTION_ENTITY = 39,
};

// Per-file arguments a source file can carry.
enum ACF_ARGUMENT_TYPE_ENUM : int
{
    ACF_ARGUMENT_NONE = 0,
    ACF_ARGUMENT_HDL_VERSION = 1,
    ACF_ARGUMENT_LIBRARY = 2,
    ACF_ARGUMENT_ENCODING = 3,
    ACF_ARGUMENT_DEFINES = 4,
    ACF_ARGUMENT_INCLUDE_DIRS = 5,
};

// Enumerated assignment values, numbered across the whole catalogue. The
// tool stores them in 16 bits.
enum ACF_ENUM_VALUE_ENUM : std::uint16_t
{
    ACF_ENUM_VALUE_NONE = 0,
    ACF_ENUM_VALUE_SPEED = 1,
    ACF_ENUM_VALUE_AREA = 2,
    ACF_ENUM_VALUE_BALANCED = 3,
    ACF_ENUM_VALUE_AUTO = 4,
    ACF_ENUM_VALUE_ONE_HOT = 5,
    ACF_ENUM_VALUE_GRAY = 6,
    ACF_ENUM_VALUE_MINIMAL_BITS = 7,
    ACF_ENUM_VALUE_USER_ENCODED = 8,
    ACF_ENUM_VALUE_LOGIC = 9,
    ACF_ENUM_VALUE_BLOCK = 10,
    ACF_ENUM_VALUE_INFO = 11,
    ACF_ENUM_VALUE_WARNING = 12,
    ACF_ENUM_VALUE_ERROR = 13,
    ACF_ENUM_VALUE_FAST = 14,
    ACF_ENUM_VALUE_SLOW = 15,
};

// The kind of value an assignment takes.
enum ACF_VALUE_KIND_ENUM
{
    ACF_VALUE_KIND_BOOL,
    ACF_VALUE_KIND_INT,
    ACF_VALUE_KIND_ENUMERATION,
    ACF_VALUE_KIND_STRING,
    // No rule for the value at all: the catalogue calls no value legal, and
    // whoever keeps such values does so knowing the variable.
    ACF_VALUE_KIND_FREE_FORM,
    // Parameter type codes: not assignable by name.
    ACF_VALUE_KIND_PARAMETER_TYPE,
};

// Where an assignment may be made (a bit per category in the catalogue).
enum ACF_FILE_CATEGORY_TARGET_TYPE_ENUM : int
{
    ACF_TARGET_GLOBAL = 1,
    ACF_TARGET_INSTANCE = 2,
    ACF_TARGET_NODE = 3,
    ACF_TARGET_ENTITY = 4,
    ACF_TARGET_PIN = 5,
    ACF_TARGET_SECTION = 6,
};

// One entry of the catalogue.
struct ACF_VARIABLE_INFO
{
    ACF_VARIABLE_TYPE_ENUM type;
    const char* user_name;
    ACF_VALUE_KIND_ENUM kind;
    unsigned targets;  // bit (1 << category) per allowed ACF_FILE_CATEGORY_TARGET_TYPE_ENUM
    std::vector<ACF_ENUM_VALUE_ENUM> legal_values;  // enumerations only
    const char* default_value;
};

// The catalogue entry of a variable; null for a number the catalogue lacks.
const ACF_VARIABLE_INFO* acf_get_variable_info(ACF_VARIABLE_TYPE_ENUM type);

// The user name of a variable; "" for a number the catalogue lacks.
const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type);
// The variable of a user name (letter case ignored); ACF_VARIABLE_NONE when
// the name is not a current assignment name. Parameter type codes have user
// names but are not assignments, so they are not found here.
ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(std::string_view name);
// True when the name (letter case ignored) is a retired assignment name.
bool acf_is_obsolete_assignment_name(std::string_view name);

// True when an assignment of this variable may target the category.
// Parameter type codes have no targets. With allow_global_only false, a
// variable whose only target is the global level fails every test; with
// honour_section_targets false, the section category never passes.
bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, ACF_FILE_CATEGORY_TARGET_TYPE_ENUM category,
                                        bool allow_global_only, bool honour_section_targets);
bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, int category, bool allow_global_only,
                                        bool honour_section_targets);

// Rewrites a value written in an older form into today's form for the family
// (DEV_FAMILY_ALL applies the rules of every family). No value when there is
// no rule for it.
boost::optional<std::string> acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type, const std::string& value,
                                                          DEV_FAMILY_ENUM family);
boost::optional<std::string> acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type, const std::string& value,
                                                          int family);

// Names and values are taken as views: the parser asks for every attribute
// it reads, so no look-up makes a string of its own.
// Values: letter case is ignored throughout.
// True when the text is a legal value of the variable.
bool acf_value_is_legal(ACF_VARIABLE_TYPE_ENUM type, std::string_view value);
// The text of an enumerated value; "" for an unknown one.
const char* acf_enum_value_name(ACF_ENUM_VALUE_ENUM value);
// The enumerated value a text names among the variable's legal values;
// ACF_ENUM_VALUE_NONE when it names none.
ACF_ENUM_VALUE_ENUM acf_enum_value_of(ACF_VARIABLE_TYPE_ENUM type, std::string_view value);
// Boolean texts: ON, OFF, TRUE, FALSE, 1, 0.
bool acf_parse_bool(std::string_view value, bool* out);
// Decimal integers with an optional sign that fit in 32 bits.
bool acf_parse_int(std::string_view value, int* out);
