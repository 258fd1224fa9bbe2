/*
 * Describes the assignment variables a settings file can hold and answers questions about them:
 * which variable a user name means, where it may be assigned, how old spellings convert and
 * whether a value is legal. A static catalogue lists every variable with its value kind, a bit set
 * of allowed target categories, its legal enumeration values and a default. A lazily built index
 * maps case-folded names and variable numbers to catalogue entries. The look-up by number is where
 * the target tests, conversions, enumeration matching and the legality check all start.
 */
#include "holva_host/acf.h"

#include "holva_host/str.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

// Each target category becomes one bit of an entry's targets mask, so the category's value must be
// below 32 for the shift to be defined.
constexpr unsigned bit(ACF_FILE_CATEGORY_TARGET_TYPE_ENUM category)
{
    return 1u << category;
}

// Masks combined with | in the catalogue; an entry with targets 0, as each parameter type has,
// passes no target test.
constexpr unsigned GLOBAL = bit(ACF_TARGET_GLOBAL);
constexpr unsigned INSTANCE = bit(ACF_TARGET_INSTANCE);
constexpr unsigned NODE = bit(ACF_TARGET_NODE);
constexpr unsigned ENTITY = bit(ACF_TARGET_ENTITY);
constexpr unsigned PIN = bit(ACF_TARGET_PIN);
constexpr unsigned SECTION = bit(ACF_TARGET_SECTION);

// Built on first call as a function-local static and kept for the life of the process. Order
// matters: where two entries share a number or a name, the index built from this list keeps the
// earlier one.
const std::vector<ACF_VARIABLE_INFO>& catalogue()
{
    static const std::vector<ACF_VARIABLE_INFO> entries = {
        {ACF_VARIABLE_AUTO_RAM_RECOGNITION, "AUTO_RAM_RECOGNITION", ACF_VALUE_KIND_BOOL,
         GLOBAL | INSTANCE | ENTITY | SECTION, {}, "ON"},
        {ACF_VARIABLE_AUTO_ROM_RECOGNITION, "AUTO_ROM_RECOGNITION", ACF_VALUE_KIND_BOOL,
         GLOBAL | INSTANCE | ENTITY | SECTION, {}, "ON"},
        {ACF_VARIABLE_OPTIMIZATION_GOAL, "OPTIMIZATION_GOAL", ACF_VALUE_KIND_ENUMERATION, GLOBAL | INSTANCE | ENTITY | SECTION,
         {ACF_ENUM_VALUE_SPEED, ACF_ENUM_VALUE_AREA, ACF_ENUM_VALUE_BALANCED}, "BALANCED"},
        {ACF_VARIABLE_STATE_MACHINE_ENCODING, "STATE_MACHINE_ENCODING", ACF_VALUE_KIND_ENUMERATION,
         GLOBAL | INSTANCE | ENTITY,
         {ACF_ENUM_VALUE_AUTO, ACF_ENUM_VALUE_ONE_HOT, ACF_ENUM_VALUE_GRAY, ACF_ENUM_VALUE_MINIMAL_BITS,
          ACF_ENUM_VALUE_USER_ENCODED},
         "AUTO"},
        {ACF_VARIABLE_SAFE_STATE_MACHINE, "SAFE_STATE_MACHINE", ACF_VALUE_KIND_BOOL, GLOBAL | INSTANCE | ENTITY, {},
         "OFF"},
        {ACF_VARIABLE_MAX_FANOUT, "MAX_FANOUT", ACF_VALUE_KIND_INT, INSTANCE | NODE | ENTITY, {}, ""},
        {ACF_VARIABLE_PRESERVE_REGISTER, "PRESERVE_REGISTER", ACF_VALUE_KIND_BOOL, INSTANCE | NODE | ENTITY, {},
         "OFF"},
        {ACF_VARIABLE_KEEP_HIERARCHY, "KEEP_HIERARCHY", ACF_VALUE_KIND_BOOL, INSTANCE | ENTITY | SECTION, {}, "OFF"},
        {ACF_VARIABLE_RAM_STYLE, "RAM_STYLE", ACF_VALUE_KIND_ENUMERATION, INSTANCE | NODE | ENTITY,
         {ACF_ENUM_VALUE_AUTO, ACF_ENUM_VALUE_LOGIC, ACF_ENUM_VALUE_BLOCK}, "AUTO"},
        {ACF_VARIABLE_IO_STANDARD, "IO_STANDARD", ACF_VALUE_KIND_STRING, GLOBAL | PIN, {}, ""},
        {ACF_VARIABLE_SEARCH_PATH, "SEARCH_PATH", ACF_VALUE_KIND_STRING, GLOBAL, {}, ""},
        {ACF_VARIABLE_VERILOG_DEFINE, "VERILOG_DEFINE", ACF_VALUE_KIND_STRING, GLOBAL, {}, ""},
        {ACF_VARIABLE_TOP_LEVEL_ENTITY, "TOP_LEVEL_ENTITY", ACF_VALUE_KIND_STRING, GLOBAL, {}, ""},
        {ACF_VARIABLE_OUTPUT_DIRECTORY, "OUTPUT_DIRECTORY", ACF_VALUE_KIND_STRING, GLOBAL, {}, ""},
        {ACF_VARIABLE_MAX_RAM_BLOCKS, "MAX_RAM_BLOCKS", ACF_VALUE_KIND_INT, GLOBAL | ENTITY | SECTION, {}, ""},
        {ACF_VARIABLE_REMOVE_DUPLICATE_REGISTERS, "REMOVE_DUPLICATE_REGISTERS", ACF_VALUE_KIND_BOOL,
         GLOBAL | INSTANCE | ENTITY | SECTION, {}, "ON"},
        {ACF_VARIABLE_HDL_MESSAGE_LEVEL, "HDL_MESSAGE_LEVEL", ACF_VALUE_KIND_ENUMERATION, GLOBAL | ENTITY,
         {ACF_ENUM_VALUE_INFO, ACF_ENUM_VALUE_WARNING, ACF_ENUM_VALUE_ERROR}, "WARNING"},
        {ACF_VARIABLE_SLEW_RATE, "SLEW_RATE", ACF_VALUE_KIND_ENUMERATION, PIN | NODE,
         {ACF_ENUM_VALUE_FAST, ACF_ENUM_VALUE_SLOW}, "FAST"},
        {ACF_VARIABLE_USER_ATTRIBUTE, "USER_ATTRIBUTE", ACF_VALUE_KIND_FREE_FORM, INSTANCE | NODE, {}, ""},
        {ACF_VARIABLE_PARTITION_MEMBER, "PARTITION_MEMBER", ACF_VALUE_KIND_STRING, INSTANCE | SECTION, {}, ""},
        {ACF_VARIABLE_FAMILY, "FAMILY", ACF_VALUE_KIND_STRING, GLOBAL, {}, ""},
        {ACF_VARIABLE_DEVICE, "DEVICE", ACF_VALUE_KIND_STRING, GLOBAL, {}, "AUTO"},

        {ACF_VARIABLE_PARAMETER_UNSUPPORTED, "PARAMETER_UNSUPPORTED", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "PARAMETER_UNSIGNED_DECIMAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "PARAMETER_SIGNED_DECIMAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_STRING, "PARAMETER_STRING", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, "PARAMETER_UNSIGNED_HEX", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_SIGNED_HEX, "PARAMETER_SIGNED_HEX", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY, "PARAMETER_UNSIGNED_BINARY", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_SIGNED_BINARY, "PARAMETER_SIGNED_BINARY", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL, "PARAMETER_UNSIGNED_OCTAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_SIGNED_OCTAL, "PARAMETER_SIGNED_OCTAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_BOOLEAN, "PARAMETER_BOOLEAN", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_CHARACTER, "PARAMETER_CHARACTER", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "PARAMETER_UNSIGNED_FLOAT", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "PARAMETER_BIT_LITERAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "PARAMETER_SIGNED_FLOAT", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_ENUMERATION, "PARAMETER_ENUMERATION", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_TIME, "PARAMETER_TIME", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_PHYSICAL, "PARAMETER_PHYSICAL", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
        {ACF_VARIABLE_PARAMETER_UNTYPED, "PARAMETER_UNTYPED", ACF_VALUE_KIND_PARAMETER_TYPE, 0, {}, ""},
    };
    return entries;
}

// Names retired from the catalogue; projects written by older tools still
// hold them.
const char* const obsolete_names[] = {
    "AUTO_RAM_EXTRACTION",
    "FSM_STYLE",
    "OPTIMIZE_FOR",
};

// Value spellings of older tools and what they became. family DEV_FAMILY_ALL
// marks a rule that holds for every family.
struct CONVERSION
{
    ACF_VARIABLE_TYPE_ENUM type;
    DEV_FAMILY_ENUM family;
    const char* old_value;
    const char* new_value;
};

// Rules are tried in order and the first whose variable, old spelling (compared without regard to
// case) and family all match wins; for example RAM_STYLE "m4k" becomes BLOCK only for
// DEV_FAMILY_BIRCH or when the caller passes DEV_FAMILY_ALL.
const CONVERSION conversions[] = {
    {ACF_VARIABLE_OPTIMIZATION_GOAL, DEV_FAMILY_ALL, "MINIMUM AREA", "AREA"},
    {ACF_VARIABLE_OPTIMIZATION_GOAL, DEV_FAMILY_ALL, "MAXIMUM SPEED", "SPEED"},
    {ACF_VARIABLE_STATE_MACHINE_ENCODING, DEV_FAMILY_ALL, "ONE-HOT", "ONE_HOT"},
    {ACF_VARIABLE_STATE_MACHINE_ENCODING, DEV_FAMILY_ALL, "MINIMAL BITS", "MINIMAL_BITS"},
    {ACF_VARIABLE_RAM_STYLE, DEV_FAMILY_ASTER, "M512", "BLOCK"},
    {ACF_VARIABLE_RAM_STYLE, DEV_FAMILY_BIRCH, "M4K", "BLOCK"},
};

// Indexed by the numeric value of an ACF_ENUM_VALUE_ENUM, so its order must follow that
// enumeration's: acf_enum_value_name returns entry N for value N.
const char* const enum_value_names[] = {
    "", "SPEED", "AREA", "BALANCED", "AUTO", "ONE_HOT", "GRAY", "MINIMAL_BITS", "USER_ENCODED", "LOGIC", "BLOCK",
    "INFO", "WARNING", "ERROR", "FAST", "SLOW",
};

// Hash of a name with A-Z folded, so that names differing only in case meet.
struct FOLDED_HASH
{
    // Mixes each byte, lowered with str_ascii_tolower, into the state by an xor followed by a
    // multiply, so "Max_Fanout" and "MAX_FANOUT" hash alike. It must fold at least the characters
    // FOLDED_EQUAL treats as equal, or equal names could land in different buckets.
    size_t operator()(std::string_view name) const
    {
        size_t h = 14695981039346656037ull;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(str_ascii_tolower(c))) * 1099511628211ull;
        return h;
    }
};

// Pairs with FOLDED_HASH: keys the map takes as equal must hash alike, while the reverse need not
// hold.
struct FOLDED_EQUAL
{
    bool operator()(std::string_view a, std::string_view b) const { return str_case_equal(a, b); }
};

// The catalogue looked up by user name and by number. Built once; the
// answers are the linear search's: the first entry that matches.
struct INDEX
{
    // Keys view the user names of the static catalogue entries, which live as long as the process,
    // so the views stay valid.
    std::unordered_map<std::string_view, ACF_VARIABLE_TYPE_ENUM, FOLDED_HASH, FOLDED_EQUAL> by_name;
    // Indexed by variable number; numbers that no entry has stay null.
    std::vector<const ACF_VARIABLE_INFO*> by_type;
};

const INDEX& catalogue_index()
{
    // The lambda runs once to initialise the function-local static, so the index is built on the
    // first look-up and shared after that.
    static const INDEX built = [] {
        INDEX index;
        for (const ACF_VARIABLE_INFO& info : catalogue()) {
            // Parameter-type entries are reachable by number but not by user name, so
            // acf_user_name_to_variable_type never returns one.
            if (info.kind != ACF_VALUE_KIND_PARAMETER_TYPE)
                index.by_name.emplace(info.user_name, info.type);
            // The vector grows to the largest number seen plus one: an entry numbered 5 meeting a
            // 3-slot vector grows it to 6 slots, and the new slots stay null until an entry fills
            // them.
            size_t slot = static_cast<size_t>(info.type);
            if (slot >= index.by_type.size())
                index.by_type.resize(slot + 1, nullptr);
            // Only the first entry with a number is kept, as emplace above also leaves an earlier
            // name in place.
            if (index.by_type[slot] == nullptr)
                index.by_type[slot] = &info;
        }
        return index;
    }();
    return built;
}

}  // namespace

// Negative numbers, numbers past the last slot and numbers in gaps of the numbering all give null.
const ACF_VARIABLE_INFO* acf_get_variable_info(ACF_VARIABLE_TYPE_ENUM type)
{
    const std::vector<const ACF_VARIABLE_INFO*>& by_type = catalogue_index().by_type;
    return type >= 0 && static_cast<size_t>(type) < by_type.size() ? by_type[static_cast<size_t>(type)] : nullptr;
}

const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type)
{
    const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
    // Unknown numbers give an empty string rather than null.
    return info ? info->user_name : "";
}

ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(std::string_view name)
{
    // The look-up ignores case through FOLDED_HASH and FOLDED_EQUAL; a name not in the catalogue,
    // or one belonging to a parameter-type entry, gives ACF_VARIABLE_NONE.
    auto found = catalogue_index().by_name.find(name);
    return found != catalogue_index().by_name.end() ? found->second : ACF_VARIABLE_NONE;
}

bool acf_is_obsolete_assignment_name(std::string_view name)
{
    // A linear search over a short list, compared without regard to case.
    for (const char* obsolete : obsolete_names)
        if (str_case_equal(obsolete, name))
            return true;
    return false;
}

bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, ACF_FILE_CATEGORY_TARGET_TYPE_ENUM category,
                                        bool allow_global_only, bool honour_section_targets)
{
    const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
    // Categories outside 0..31 are refused before the shift below, which for a 32-bit unsigned is
    // undefined at 32 or more.
    if (info == nullptr || category < 0 || category > 31)
        return false;
    // Sections count only when the caller asks for them, even if the variable's mask has the
    // section bit.
    if (!honour_section_targets && category == ACF_TARGET_SECTION)
        return false;
    // A variable whose only target is the global one, such as SEARCH_PATH, is refused unless the
    // caller allows it; a mask of GLOBAL | PIN, as IO_STANDARD has, passes this test.
    if (!allow_global_only && info->targets == GLOBAL)
        return false;
    // Example: MAX_FANOUT has INSTANCE | NODE | ENTITY, so a query for the pin category fails here
    // while one for the node category succeeds.
    return (info->targets & (1u << category)) != 0;
}

bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, int category, bool allow_global_only,
                                        bool honour_section_targets)
{
    // The range check comes before the cast, so an out-of-range integer never becomes an
    // enumeration value.
    if (category < 0 || category > 31)
        return false;
    return acf_test_file_category_target_type(type, static_cast<ACF_FILE_CATEGORY_TARGET_TYPE_ENUM>(category),
                                              allow_global_only, honour_section_targets);
}

boost::optional<std::string> acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type, const std::string& value,
                                                          DEV_FAMILY_ENUM family)
{
    for (const CONVERSION& rule : conversions) {
        if (rule.type != type || !str_case_equal(rule.old_value, value))
            continue;
        // A caller family of DEV_FAMILY_ALL takes any rule; otherwise the rule must be family-wide
        // or name the caller's family. A rule that matches the spelling but not the family does
        // not end the search, so a later rule may still apply.
        if (family == DEV_FAMILY_ALL || rule.family == DEV_FAMILY_ALL || rule.family == family)
            return std::string(rule.new_value);
    }
    // Booleans were once written YES and NO.
    const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
    // Only boolean variables take this fallback, and only after no table rule matched; for example
    // SAFE_STATE_MACHINE "yes" gives ON.
    if (info != nullptr && info->kind == ACF_VALUE_KIND_BOOL) {
        if (str_case_equal("YES", value))
            return std::string("ON");
        if (str_case_equal("NO", value))
            return std::string("OFF");
    }
    // No table rule or boolean fallback matched the value.
    return boost::none;
}

boost::optional<std::string> acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type, const std::string& value,
                                                          int family)
{
    // The integer is cast to the family enumeration without a range check, then handled as by the
    // overload above.
    return acf_convert_old_value_to_new(type, value, static_cast<DEV_FAMILY_ENUM>(family));
}

// Accepts the six spellings below in any case; on failure *out is left as it was. out may be null,
// as when acf_value_is_legal only tests the text.
bool acf_parse_bool(std::string_view value, bool* out)
{
    static const struct
    {
        const char* text;
        bool value;
    } texts[] = {{"ON", true}, {"TRUE", true}, {"1", true}, {"OFF", false}, {"FALSE", false}, {"0", false}};
    for (const auto& entry : texts) {
        if (str_case_equal(entry.text, value)) {
            if (out)
                *out = entry.value;
            return true;
        }
    }
    return false;
}

bool acf_parse_int(std::string_view value, int* out)
{
    // Empty text is refused, and so is anything longer than twelve characters, before any digit is
    // read.
    if (value.empty() || value.size() > 12)
        return false;
    // An optional single sign; a lone sign with no digits is refused.
    size_t i = (value[0] == '+' || value[0] == '-') ? 1 : 0;
    if (i == value.size())
        return false;
    // At most eleven digits: the sum cannot leave a long long.
    long long parsed = 0;
    for (size_t j = i; j < value.size(); ++j) {
        if (value[j] < '0' || value[j] > '9')
            return false;
        // Example: "-2147483648" accumulates 2147483648, which the long long holds, and the
        // negation below makes it INT_MIN, which passes the range check; "2147483648" fails that
        // check.
        parsed = parsed * 10 + (value[j] - '0');
    }
    if (value[0] == '-')
        parsed = -parsed;
    if (parsed < INT_MIN || parsed > INT_MAX)
        return false;
    if (out)
        *out = static_cast<int>(parsed);
    return true;
}

const char* acf_enum_value_name(ACF_ENUM_VALUE_ENUM value)
{
    // A negative value converts to a huge size_t and so falls outside the table, giving an empty
    // string like any value past its end.
    size_t index = value;
    return index < sizeof(enum_value_names) / sizeof(enum_value_names[0]) ? enum_value_names[index] : "";
}

ACF_ENUM_VALUE_ENUM acf_enum_value_of(ACF_VARIABLE_TYPE_ENUM type, std::string_view value)
{
    const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
    if (info == nullptr)
        return ACF_ENUM_VALUE_NONE;
    // Only the variable's own legal values are tried: RAM_STYLE accepts "block" but not "speed",
    // though SPEED is a known value name. An entry with an empty legal list, as each
    // non-enumeration entry has, gives ACF_ENUM_VALUE_NONE.
    for (ACF_ENUM_VALUE_ENUM legal : info->legal_values)
        if (str_case_equal(acf_enum_value_name(legal), value))
            return legal;
    return ACF_ENUM_VALUE_NONE;
}

bool acf_value_is_legal(ACF_VARIABLE_TYPE_ENUM type, std::string_view value)
{
    const ACF_VARIABLE_INFO* info = acf_get_variable_info(type);
    if (info == nullptr)
        return false;
    // The check follows the value kind: any text is legal for a string, none for free-form and
    // parameter-type variables, and a kind outside the switch falls through to false.
    switch (info->kind) {
    case ACF_VALUE_KIND_BOOL:
        return acf_parse_bool(value, nullptr);
    case ACF_VALUE_KIND_INT:
        return acf_parse_int(value, nullptr);
    case ACF_VALUE_KIND_ENUMERATION:
        return acf_enum_value_of(type, value) != ACF_ENUM_VALUE_NONE;
    case ACF_VALUE_KIND_STRING:
        return true;
    case ACF_VALUE_KIND_FREE_FORM:
    case ACF_VALUE_KIND_PARAMETER_TYPE:
        return false;
    }
    return false;
}
