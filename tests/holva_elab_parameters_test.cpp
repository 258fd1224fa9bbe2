/*
 * Tests how HOLVA_ELAB_INFO_CORE checks, finds and reports parameter values. It covers per-type
 * legality rules, the typed form returned when no type pointer is passed, lookups through
 * hierarchy-database instances and components, lookups through design-data-model modules, legacy
 * defaults, origins and relevant-parameter registration. Contexts come from the fixture's
 * hdb_context and ddm_context. Parameters are added to instances or modules before the context is
 * built, and mode flags are set on a context after it is built but before any lookup. Tests that
 * read the debug trace raise the level, clear the log, act, lower the level and only then inspect
 * the log.
 */
#include "holva_elab_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PARAMETER_TEST = HOLVA_ELAB_FIXTURE;
using UNIT = HDB_DESIGN_UNIT::TYPE;

// Turns a null pointer into the text "(null)" so EXPECT_STREQ and the failure messages can compare
// and print a missing value. A real value spelled "(null)" would therefore compare equal to "not
// found".
const char* text_or_null(const char* text)
{
    return text ? text : "(null)";
}

// ---------------------------------------------------------------------------
// Legality

TEST(ParameterLegality, EachTypeHasItsRule)
{
    // One row per type and value, with the expected verdict. The rows pin down several edges: an
    // empty value passes for unsigned decimal and signed float but fails for a bit literal. A lone
    // sign ("-", "+") passes. Hex takes neither "0x" nor a sign. Binary takes X in either case. A
    // float exponent needs its sign, so "1.5E+3" passes while "1.5E3" and "1.5E" fail.
    struct CASE
    {
        ACF_VARIABLE_TYPE_ENUM type;
        const char* value;
        bool legal;
    } cases[] = {
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "0123", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "+5", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "5a", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "+5", true},
        {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "-", true},  // the sign alone: only digits may follow
        {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "--5", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, " 5", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, "1F", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, "deadBEEF", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, "0x1F", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_HEX, "-1F", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_HEX, "G", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY, "10X1", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY, "10x1", true},
        {ACF_VARIABLE_PARAMETER_SIGNED_BINARY, "102", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_BINARY, "1Z", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL, "017", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL, "8", false},
        {ACF_VARIABLE_PARAMETER_SIGNED_OCTAL, "X", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "1.5E+3", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "1.5E3", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "1.5E", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "1.2.3", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "-1.5", false},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, ".", true},
        {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "1e-2e+3", true},  // as the rule is written: a second exponent
        {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "-1.5", true},
        {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "-2.0e-1", true},
        {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "+", true},
        {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "", true},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "'z'", true},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "1", true},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "X", true},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "'10'", false},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "2", false},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "", false},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "'1", false},
        {ACF_VARIABLE_PARAMETER_STRING, "anything at all", true},
        {ACF_VARIABLE_PARAMETER_BOOLEAN, "maybe", true},
        {ACF_VARIABLE_PARAMETER_CHARACTER, "", true},
        {ACF_VARIABLE_PARAMETER_ENUMERATION, "RED", true},
        {ACF_VARIABLE_PARAMETER_TIME, "10 ns", true},
        {ACF_VARIABLE_PARAMETER_PHYSICAL, "3 mA", true},
        {ACF_VARIABLE_PARAMETER_UNTYPED, "x", true},
        {ACF_VARIABLE_PARAMETER_UNSUPPORTED, "", false},
        {ACF_VARIABLE_PARAMETER_UNSUPPORTED, "1", false},
        {ACF_VARIABLE_MAX_FANOUT, "1", false},
        {ACF_VARIABLE_NONE, "1", false},
    };
    // A default-constructed context with no entity or instance is enough here, so the legality
    // verdicts depend only on the value and the type.
    HOLVA_ELAB_INFO_CORE context;
    // EXPECT rather than ASSERT lets every row run after a failure, and the streamed type number
    // and value identify the failing row.
    for (const CASE& c : cases)
        EXPECT_EQ(context.check_parameter_values_legality(c.value, c.type), c.legal)
            << "type " << c.type << " value \"" << c.value << "\"";
}

// Null fails both through the member check and through each static helper, which needs no context
// object.
TEST(ParameterLegality, ANullValueIsNeverLegal)
{
    HOLVA_ELAB_INFO_CORE context;
    EXPECT_FALSE(context.check_parameter_values_legality(nullptr, ACF_VARIABLE_PARAMETER_STRING));
    EXPECT_FALSE(HOLVA_ELAB_INFO_CORE::check_integer_parameter(nullptr, true));
    EXPECT_FALSE(HOLVA_ELAB_INFO_CORE::check_float_parameter(nullptr, true));
    EXPECT_FALSE(HOLVA_ELAB_INFO_CORE::check_based_number_parameter(nullptr, 16));
    EXPECT_FALSE(HOLVA_ELAB_INFO_CORE::check_unsized_bit_literal_parameter(nullptr));
}

TEST(ParameterLegality, BasedNumbersTakeDigitsAndLettersOnlyWhateverTheBase)
{
    // The helper is public: callers may use bases beyond the 2, 8 and 16 of
    // the parameter types. Letters count 10 to 35, either case; anything
    // that is neither a digit nor a letter is never a digit.
    struct CASE
    {
        // Every character of value must be a digit of this base for the row to pass.
        const char* value;
        int base;
        bool legal;
    };
    // Worked rows: "G" counts 16, so it fails in base 16 and passes in base 17. "Z" counts 35, so
    // it fails in base 35 while "Zz" passes in base 36. "0" counts 0, which is not below base 0 or
    // -5, so it fails, whereas "" has no digits to check and passes even in base 0. "10X1" passes
    // in base 2 while "X" fails in base 8. Signs, points, blanks, bytes above 0x7F and the ASCII
    // neighbours of the digit and letter ranges fail even in huge bases.
    const CASE cases[] = {
        {"1F", 16, true},    {"1f", 16, true},     {"G", 16, false},     {"G", 17, true},
        {"g", 17, true},     {"Zz", 36, true},     {"Z", 35, false},     {"10X1", 2, true},
        {"X", 8, false},     {"-1", 64, false},    {"+1", 300, false},   {"1.0", 300, false},
        {"\xff", 300, false}, {"\x80", 1000, false}, {"a b", 300, false}, {":", 300, false},
        {"@", 300, false},   {"[", 300, false},    {"_", 300, false},    {"\t", 300, false},
        {"", 0, true},       {"0", 0, false},      {"0", -5, false},
    };
    // Base and value are printed with each failure so a bad row can be found in the table.
    for (const CASE& c : cases)
        EXPECT_EQ(HOLVA_ELAB_INFO_CORE::check_based_number_parameter(c.value, c.base), c.legal)
            << "base " << c.base << " value \"" << c.value << "\"";
}

// An unsupported type must leave exactly one debug line, and nothing else may be traced during the
// check.
TEST(ParameterLegality, UnsupportedTypesAreTraced)
{
    // Tracing is raised before the log is cleared and the context is built, so the single expected
    // entry comes from the legality call alone.
    msg_set_debug_level("HOLVA", 2);
    msg_clear_debug_log();
    HOLVA_ELAB_INFO_CORE context;
    context.check_parameter_values_legality("1", ACF_VARIABLE_MAX_FANOUT);
    // The level goes back to 0 before the assertions, so an early return from a failing ASSERT
    // cannot leave tracing on for later tests.
    msg_set_debug_level("HOLVA", 0);
    ASSERT_EQ(msg_debug_log().size(), 1u);
    EXPECT_EQ(msg_debug_log()[0].text, "Unsupported parameter type");
}

// ---------------------------------------------------------------------------
// Typed forms

TEST_F(PARAMETER_TEST, TypedFormsCarryTheirPrefix)
{
    // Expected typed form of the value "1010" per type. Decimal types share the D prefix, float
    // types share F, and signed hex, binary and octal add S. String, boolean, character, bit
    // literal, time, untyped and unsupported come back bare, without quotes.
    struct CASE
    {
        ACF_VARIABLE_TYPE_ENUM type;
        const char* typed;
    } cases[] = {
        {ACF_VARIABLE_PARAMETER_UNSIGNED_DECIMAL, "D\"1010\""}, {ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "D\"1010\""},
        {ACF_VARIABLE_PARAMETER_STRING, "1010"},                {ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, "H\"1010\""},
        {ACF_VARIABLE_PARAMETER_SIGNED_HEX, "SH\"1010\""},      {ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY, "B\"1010\""},
        {ACF_VARIABLE_PARAMETER_SIGNED_BINARY, "SB\"1010\""},   {ACF_VARIABLE_PARAMETER_UNSIGNED_OCTAL, "O\"1010\""},
        {ACF_VARIABLE_PARAMETER_SIGNED_OCTAL, "SO\"1010\""},    {ACF_VARIABLE_PARAMETER_BOOLEAN, "1010"},
        {ACF_VARIABLE_PARAMETER_CHARACTER, "1010"},             {ACF_VARIABLE_PARAMETER_UNSIGNED_FLOAT, "F\"1010\""},
        {ACF_VARIABLE_PARAMETER_BIT_LITERAL, "1010"},           {ACF_VARIABLE_PARAMETER_SIGNED_FLOAT, "F\"1010\""},
        {ACF_VARIABLE_PARAMETER_ENUMERATION, "E\"1010\""},      {ACF_VARIABLE_PARAMETER_TIME, "1010"},
        {ACF_VARIABLE_PARAMETER_PHYSICAL, "P\"1010\""},         {ACF_VARIABLE_PARAMETER_UNTYPED, "1010"},
        {ACF_VARIABLE_PARAMETER_UNSUPPORTED, "1010"},
    };
    // One legacy-HDL entity serves every case. Each case gets its own instance, named from the
    // type number, so the "P" parameters never meet.
    HOLVA_ENTITY* entity = hdb_entity(UNIT::TYPE_LEGACY_HDL);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.type);
        HDB_INSTANCE_NAME* at = instance("u" + std::to_string(c.type));
        at->add_parameter("P", "1010", c.type);
        // The context is built after the parameter is added, so it sees the value.
        HOLVA_ELAB_INFO_CORE& context = hdb_context(entity, at, component(false));
        // A null type pointer asks for the typed form rather than the raw value.
        const char* typed = context.get_parameter_value("P", -1, nullptr, nullptr);
        EXPECT_STREQ(typed, c.typed);
        // Pointer equality, not only text equality: the typed result must be the same interned
        // copy the fixture's interned returns for that text.
        EXPECT_EQ(typed, interned(c.typed));
        ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_NONE;
        // With a type pointer the raw value comes back and the type is written out.
        EXPECT_STREQ(context.get_parameter_value("P", -1, &type, nullptr), "1010");
        // An unsupported type is reported as untyped rather than as itself.
        EXPECT_EQ(type, c.type == ACF_VARIABLE_PARAMETER_UNSUPPORTED ? ACF_VARIABLE_PARAMETER_UNTYPED : c.type);
    }
}

// A 5000-character hex value must come back in full, 5003 characters with the H prefix and quotes,
// so the typed form has no fixed-size limit at this length.
TEST_F(PARAMETER_TEST, LongValuesComeBackWholeInTypedForm)
{
    std::string value(5000, 'A');
    HDB_INSTANCE_NAME* at = instance("u1");
    at->add_parameter("P", value, ACF_VARIABLE_PARAMETER_UNSIGNED_HEX);
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(UNIT::TYPE_LEGACY_HDL), at, component(false));
    EXPECT_EQ(std::string(context.get_parameter_value("P", -1, nullptr, nullptr)), "H\"" + value + "\"");
}

// ---------------------------------------------------------------------------
// The hierarchy-database flow

struct LOOKUP
{
    // May be null when position selects the parameter.
    const char* name;
    // -1 looks up by name; 0 and up select by position. -2 raises an internal error in
    // PositionalComponents.
    int position;
    const char* value;  // null: not found
    // The type expected in the out-pointer; lookups that find nothing report untyped.
    ACF_VARIABLE_TYPE_ENUM type;
};

// Checks each lookup's raw value and reported type, naming the lookup in any failure.
void expect_lookups(const HOLVA_ELAB_INFO_CORE& context, const std::vector<LOOKUP>& lookups)
{
    for (const LOOKUP& l : lookups) {
        // Starts at NONE so a lookup that never writes the type fails the check instead of passing
        // by accident.
        ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_NONE;
        const char* value = context.get_parameter_value(l.name, l.position, &type, nullptr);
        EXPECT_STREQ(text_or_null(value), text_or_null(l.value)) << text_or_null(l.name) << " at " << l.position;
        EXPECT_EQ(type, l.type) << text_or_null(l.name) << " at " << l.position;
    }
}

TEST_F(PARAMETER_TEST, TopEntityReadsTheProjectsParameters)
{
    HDB_INSTANCE_NAME* top = root();
    top->add_parameter("WIDTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    // Both STYLE and DEPTH are flagged generated, yet for VHDL and Verilog only STYLE disappears.
    // The filter therefore depends on the name as well as the flag.
    top->add_parameter("style", "SLOW", ACF_VARIABLE_PARAMETER_STRING)
        ->get_assignment()
        ->set_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr);
    top->add_parameter("DEPTH", "4", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL)
        ->get_assignment()
        ->set_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr);
    top->add_parameter("CARRY_CHAIN", "AUTO", ACF_VARIABLE_PARAMETER_STRING);

    // Verilog and VHDL units match names in any case and ignore legacy
    // project parameters the tool filled in.
    for (UNIT unit : {UNIT::TYPE_VHDL_ENTITY, UNIT::TYPE_VERILOG_MODULE}) {
        SCOPED_TRACE(unit);
        // Names are stored as "WIDTH", "style" and "CARRY_CHAIN" but looked up in other cases.
        // ENABLE_CLK_LATENCY and MISSING were never added, and both report untyped with no value.
        expect_lookups(hdb_context(hdb_entity(unit), top),
                       {{"width", -1, "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                        {"STYLE", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                        {"DEPTH", -1, "4", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                        {"carry_chain", -1, "AUTO", ACF_VARIABLE_PARAMETER_STRING},
                        {"ENABLE_CLK_LATENCY", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                        {"MISSING", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
    }
    // Other units match names exactly and take whatever is there.
    expect_lookups(hdb_context(hdb_entity(UNIT::TYPE_BLOCK_DIAGRAM), top),
                   {{"width", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                    {"WIDTH", -1, "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                    {"style", -1, "SLOW", ACF_VARIABLE_PARAMETER_STRING}});
}

// A component built with true answers by position, and the name passed beside a position is not
// used.
TEST_F(PARAMETER_TEST, PositionalComponents)
{
    HDB_INSTANCE_NAME* u1 = instance("u1");
    // EXTRA lives on the instance, not on the component, so only the hierarchy database can supply
    // it.
    u1->add_parameter("EXTRA", "9", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    CDB_SGATE_COMPONENT* gate = component(true, {{"A", "1", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                                                 {"B", "0101", ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY}});
    for (UNIT unit : {UNIT::TYPE_VERILOG_MODULE, UNIT::TYPE_VHDL_ENTITY}) {
        SCOPED_TRACE(unit);
        // Positions 0 and 1 hit the component's two parameters whatever the name, even null.
        // Position 2 lies past them and finds nothing, and a by-name lookup of EXTRA finds nothing
        // either.
        expect_lookups(hdb_context(hdb_entity(unit), u1, gate),
                       {{"ignored", 0, "1", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                        {nullptr, 1, "0101", ACF_VARIABLE_PARAMETER_UNSIGNED_BINARY},
                        {"EXTRA", 2, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                        {"EXTRA", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
    }
    // Beyond the component's parameters other units ask the database.
    HOLVA_ELAB_INFO_CORE& diagram = hdb_context(hdb_entity(UNIT::TYPE_BLOCK_DIAGRAM), u1, gate);
    // Position 2 falls through to the database and finds EXTRA. "extra" at 7 misses because this
    // unit matches names exactly, and a by-name lookup still misses.
    expect_lookups(diagram, {{"EXTRA", 2, "9", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                             {"extra", 7, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                             {"EXTRA", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
    // internal_error_of returns the message raised inside the lambda; negative positions other
    // than -1 are rejected this way.
    EXPECT_EQ(internal_error_of([&] { diagram.get_parameter_value("A", -2, nullptr, nullptr); }),
              "HOLVA/holva_elab_info_core: position of parameter must start from 0");
}

// Which mode flags let a named component answer "Width" for its "WIDTH" depends on the unit kind.
// Each case lists the flags set and the value expected.
TEST_F(PARAMETER_TEST, NamedComponentsWalkTheirParametersUnderTheFrontEndsMode)
{
    HDB_INSTANCE_NAME* u1 = instance("u1");
    CDB_SGATE_COMPONENT* gate = component(false, {{"WIDTH", "16", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL}});
    using MODE = HOLVA_ELAB_INFO_CORE::MODE;
    struct CASE
    {
        UNIT unit;
        std::vector<MODE> modes;
        const char* width;  // the value found for "Width"
    } cases[] = {
        {UNIT::TYPE_VHDL_ENTITY, {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT}, nullptr},
        {UNIT::TYPE_VHDL_ENTITY, {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE}, "16"},
        {UNIT::TYPE_VHDL_ENTITY,
         {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE, HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT},
         nullptr},
        {UNIT::TYPE_VHDL_ENTITY, {}, nullptr},
        {UNIT::TYPE_VERILOG_MODULE, {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT}, "16"},
        {UNIT::TYPE_VERILOG_MODULE, {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE}, "16"},
        {UNIT::TYPE_VERILOG_MODULE, {}, nullptr},
        {UNIT::TYPE_BLOCK_DIAGRAM, {HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE}, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " with " + std::to_string(c.modes.size()) + " modes");
        // Each case builds its own context and sets the flags after building it, before the
        // lookup.
        HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(c.unit), u1, gate);
        // For VHDL, setting ANY_CASE and then EXACT ends with no match, the same as EXACT alone.
        // For Verilog, EXACT alone still finds "Width". With no mode at all, neither unit finds
        // it.
        for (MODE mode : c.modes)
            context.set_flag(mode);
        // The type pointer is null, so a found value comes back in its typed form, D"16".
        EXPECT_STREQ(text_or_null(context.get_parameter_value("Width", -1, nullptr, nullptr)),
                     c.width ? (std::string("D\"") + c.width + "\"").c_str() : "(null)");
    }
}

// A parent instance's database parameter beats the component's own value of the same name once a
// matching mode is set.
TEST_F(PARAMETER_TEST, DatabaseParametersOverrideTheWalk)
{
    HDB_INSTANCE_NAME* parent = instance("top|mid");
    // The second argument makes u1 a child of parent, so a lookup on u1 can walk up to "depth".
    HDB_INSTANCE_NAME* u1 = instance("top|mid|u1", parent);
    parent->add_parameter("depth", "32", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    CDB_SGATE_COMPONENT* gate = component(false, {{"WIDTH", "16", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                                                  {"DEPTH", "4", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL}});
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(UNIT::TYPE_VERILOG_MODULE), u1, gate);
    context.set_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE);
    // "depth" on the parent matches "DEPTH" under ANY_CASE and yields 32 instead of the
    // component's 4.
    expect_lookups(context, {{"WIDTH", -1, "16", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                             {"DEPTH", -1, "32", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},  // inherited override
                             {"NONE", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
    // Without a mode only the instance's own parameters count.
    HOLVA_ELAB_INFO_CORE& plain = hdb_context(hdb_entity(UNIT::TYPE_VERILOG_MODULE), u1, gate);
    // With no mode, DEPTH is found neither on the component nor on the parent; u1 itself holds no
    // parameters.
    expect_lookups(plain, {{"DEPTH", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
}

TEST_F(PARAMETER_TEST, BlankPrefixedNamesCountOnlyAtTheirTarget)
{
    // The host targets an instance's own parameters at its own path.
    HDB_INSTANCE_NAME* u1 = instance("top|u1");
    // Names beginning with a blank are stored and looked up with the blank included.
    u1->add_parameter(" local", "mine", ACF_VARIABLE_PARAMETER_STRING);
    u1->add_parameter(" bind_x", "bound", ACF_VARIABLE_PARAMETER_STRING);
    CDB_SGATE_COMPONENT* gate = component(false);
    // At the instance that holds them, both blank-prefixed names are found as they are.
    expect_lookups(hdb_context(hdb_entity(UNIT::TYPE_LEGACY_HDL), u1, gate),
                   {{" local", -1, "mine", ACF_VARIABLE_PARAMETER_STRING},
                    {" bind_x", -1, "bound", ACF_VARIABLE_PARAMETER_STRING}});
    // Inherited by an instance below, only the " bind" name still counts.
    HOLVA_ELAB_INFO_CORE& nested =
        hdb_context(hdb_entity(UNIT::TYPE_VERILOG_MODULE), instance("top|u1|inner", u1), gate);
    // The mode is set so the lookup walks up to u1 at all; without it only an instance's own
    // parameters count.
    nested.set_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE);
    expect_lookups(nested, {{" local", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                            {" bind_x", -1, "bound", ACF_VARIABLE_PARAMETER_STRING}});
}

// ---------------------------------------------------------------------------
// The design-data-model flow

TEST_F(PARAMETER_TEST, DdmModulesAnswerByNameThenPosition)
{
    // Design-data-model module "fifo": "GONE" carries type code 0 rather than a named type.
    HOLVA_ENTITY* entity = gtn_entity(UNIT::TYPE_VERILOG_MODULE, "fifo");
    DDM_MODULE* fifo = module(entity, {{"WIDTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                                       {"MODE", "fast", ACF_VARIABLE_PARAMETER_STRING},
                                       {"GONE", "1", 0}});
    HOLVA_ELAB_INFO_CORE& context = ddm_context(entity, fifo);
    // Names match in any case. An unknown name falls back to its position, and position 1 gives
    // "fast". A code-0 parameter counts as absent. Position 5 is past the three parameters and
    // finds nothing.
    expect_lookups(context, {{"WIDTH", -1, "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                             {"width", -1, "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},  // any case
                             {"unknown", 1, "fast", ACF_VARIABLE_PARAMETER_STRING},
                             {"GONE", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},      // code 0
                             {"unknown", 5, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});  // never the position
    std::string matched;
    // The last argument receives the spelling as stored, "WIDTH", not the spelling asked for.
    context.get_parameter_value("Width", -1, nullptr, &matched);
    EXPECT_EQ(matched, "WIDTH");
    // The typed form wraps the decimal value as D"8".
    EXPECT_STREQ(context.get_parameter_value("WIDTH", -1, nullptr, nullptr), "D\"8\"");
}

TEST_F(PARAMETER_TEST, DdmLegacyUnitsFallBackToTheLegacyDefaults)
{
    // The family is set before any context is built, since DEVICE_FAMILY reports that family's
    // user string.
    m_facade.set_family(DEV_FAMILY_CEDAR);
    for (UNIT unit : {UNIT::TYPE_BLOCK_DIAGRAM, UNIT::TYPE_LEGACY_HDL}) {
        SCOPED_TRACE(unit);
        HOLVA_ENTITY* entity = gtn_entity(unit, "legacy" + std::to_string(unit));
        HOLVA_ELAB_INFO_CORE& context =
            ddm_context(entity, module(entity, {{"KEEP", "UNUSED", ACF_VARIABLE_PARAMETER_STRING}}));
        // For block diagrams and legacy HDL, the module's "UNUSED" value is dropped and absent
        // names fall back to the legacy defaults, always as untyped. Defaults match names exactly,
        // so "carry_chain" misses, and a name with a position still answers by name.
        expect_lookups(context, {{"CARRY_CHAIN", 3, "MANUAL", ACF_VARIABLE_PARAMETER_UNTYPED},
                                 {"carry_chain", 3, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                                 {"STYLE", -1, "FAST", ACF_VARIABLE_PARAMETER_UNTYPED},
                                 {"DEVICE_FAMILY", -1, dstr_get_user_string(DEV_FAMILY_CEDAR),
                                  ACF_VARIABLE_PARAMETER_UNTYPED},
                                 {"KEEP", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
        std::string matched;
        // A default found this way reports its own name as the matched spelling.
        context.get_parameter_value("OPTIMIZE_FOR_SPEED", -1, nullptr, &matched);
        EXPECT_EQ(matched, "OPTIMIZE_FOR_SPEED");
    }
    // Verilog modules keep what they were given, and have no legacy defaults.
    HOLVA_ENTITY* entity = gtn_entity(UNIT::TYPE_VERILOG_MODULE, "modern");
    // A Verilog module keeps "UNUSED" as a real value and has no defaults, so CARRY_CHAIN misses.
    HOLVA_ELAB_INFO_CORE& modern =
        ddm_context(entity, module(entity, {{"KEEP", "UNUSED", ACF_VARIABLE_PARAMETER_STRING}}));
    expect_lookups(modern, {{"KEEP", -1, "UNUSED", ACF_VARIABLE_PARAMETER_STRING},
                            {"CARRY_CHAIN", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
}

TEST_F(PARAMETER_TEST, DdmLookupsAreTraced)
{
    // Tracing is on while the module and context are built, but the log is cleared afterwards so
    // only the two lookups are counted.
    msg_set_debug_level("HOLVA", 2);
    HOLVA_ENTITY* entity = gtn_entity(UNIT::TYPE_BLOCK_DIAGRAM, "bd");
    DDM_MODULE* made = module(entity, {{"W", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                                       {"U", "UNUSED", ACF_VARIABLE_PARAMETER_STRING}});
    // The hierarchy is joined with "|" and followed by the entity name, giving the module path
    // shown in both trace lines.
    made->set_hierarchy({"top", "sub"});
    HOLVA_ELAB_INFO_CORE& context = ddm_context(entity, made);
    msg_clear_debug_log();
    context.get_parameter_value("W", -1, nullptr, nullptr);
    context.get_parameter_value("U", -1, nullptr, nullptr);
    msg_set_debug_level("HOLVA", 0);
    ASSERT_EQ(msg_debug_log().size(), 2u);
    // A found value is traced with its value, its type name and the module path; a dropped
    // "UNUSED" value is traced as filtered out.
    EXPECT_EQ(msg_debug_log()[0].text, "Found parameter W = 8 (type PARAMETER_SIGNED_DECIMAL) on module top|sub|bd");
    EXPECT_EQ(msg_debug_log()[1].text, "Filtering out value UNUSED for parameter U on module top|sub|bd");
}

TEST_F(PARAMETER_TEST, DdmTopEntityReadsTheProjectsParameters)
{
    // Project parameters carry a file and line. The last argument, set on STYLE and OTHER, filters
    // out STYLE for a Verilog top but not OTHER, so the filter again depends on the name.
    project_parameter("WIDTH", "12", "proj.qsf", 7);
    project_parameter("STYLE", "SLOW", "proj.qsf", 8, true);
    project_parameter("OTHER", "x", "proj.qsf", 9, true);
    // A null module makes this the top entity, which reads project parameters and reports them as
    // untyped.
    HOLVA_ELAB_INFO_CORE& context = ddm_context(gtn_entity(UNIT::TYPE_VERILOG_MODULE), nullptr);
    expect_lookups(context, {{"WIDTH", -1, "12", ACF_VARIABLE_PARAMETER_UNTYPED},
                             {"STYLE", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED},
                             {"OTHER", -1, "x", ACF_VARIABLE_PARAMETER_UNTYPED}});
    // The origin is the file and line joined by a colon; a name not found gives an empty origin.
    EXPECT_EQ(context.get_parameter_origin("WIDTH"), "proj.qsf:7");
    EXPECT_EQ(context.get_parameter_origin("MISSING"), "");
    HOLVA_ELAB_INFO_CORE& diagram = ddm_context(gtn_entity(UNIT::TYPE_BLOCK_DIAGRAM, "bd"), nullptr);
    // A block-diagram top keeps STYLE. Untyped values have a bare typed form, so the raw "SLOW"
    // comes back.
    EXPECT_STREQ(diagram.get_parameter_value("STYLE", -1, nullptr, nullptr), "SLOW");
    EXPECT_EQ(diagram.get_parameter_origin("WIDTH"), "");
}

TEST_F(PARAMETER_TEST, DdmInternalErrors)
{
    HOLVA_ENTITY* entity = gtn_entity(UNIT::TYPE_VERILOG_MODULE, "m");
    HOLVA_ELAB_INFO_CORE& context = ddm_context(entity, module(entity));
    // A position of 0 or more is refused for modules, and the message names the module.
    EXPECT_EQ(internal_error_of([&] { context.get_parameter_value(nullptr, 3, nullptr, nullptr); }),
              "HOLVA/holva_elab_info_core: Positional arguments are not supported. Position 3, DDM module m");
    context.set_current_ddm_module(nullptr);
    EXPECT_EQ(internal_error_of([&] { context.get_parameter_value(nullptr, 0, nullptr, nullptr); }),
              "HOLVA/holva_elab_info_core: Positional arguments are not supported. Position 0, DDM module <none>");
    EXPECT_EQ(internal_error_of([&] { context.get_parameter_value("W", -1, nullptr, nullptr); }),
              "HOLVA/holva_elab_info_core: mod");
}

TEST_F(PARAMETER_TEST, HdbOrigins)
{
    HDB_INSTANCE_NAME* top = root();
    // An explicit origin is kept as given; DEPTH has none and reports "<generated>".
    top->add_parameter("WIDTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, "proj.qsf:12");
    top->add_parameter("DEPTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(UNIT::TYPE_VHDL_ENTITY), top);
    // For a VHDL top the origin lookup matches names in any case. A block-diagram top, a non-top
    // instance and a null name all give an empty origin.
    EXPECT_EQ(context.get_parameter_origin("width"), "proj.qsf:12");
    EXPECT_EQ(context.get_parameter_origin("DEPTH"), "<generated>");
    EXPECT_EQ(context.get_parameter_origin("NONE"), "");
    EXPECT_EQ(context.get_parameter_origin(nullptr), "");
    EXPECT_EQ(hdb_context(hdb_entity(UNIT::TYPE_BLOCK_DIAGRAM), top).get_parameter_origin("WIDTH"), "");
    EXPECT_EQ(hdb_context(hdb_entity(UNIT::TYPE_VHDL_ENTITY), instance("u1"), component(false))
                  .get_parameter_origin("WIDTH"),
              "");
}

TEST_F(PARAMETER_TEST, AContextWithoutAnEntityLooksUpAsAUnitOfUnknownType)
{
    root()->add_parameter("WIDTH", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    // A null entity makes the context behave as a unit of unknown type.
    HOLVA_ELAB_INFO_CORE& context = hdb_context(nullptr, root());
    // Unknown units match names exactly and know no legacy defaults.
    expect_lookups(context, {{"WIDTH", -1, "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL},
                             {"width", -1, nullptr, ACF_VARIABLE_PARAMETER_UNTYPED}});
    EXPECT_EQ(context.get_parameter_origin("WIDTH"), "");
}

// Each round builds and drops its own string table. The second round checks that filtering the
// generated STYLE still works after the first round's table is gone.
TEST_F(PARAMETER_TEST, LegacySetOutlivesTheTableOfTheFirstContext)
{
    root()->add_parameter("style", "SLOW", ACF_VARIABLE_PARAMETER_STRING)
        ->get_assignment()
        ->set_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr);
    HOLVA_ENTITY* entity = hdb_entity(UNIT::TYPE_VERILOG_MODULE);
    for (int round = 0; round < 2; ++round) {
        // The table is declared before the context, so the context is destroyed first at the end
        // of each round, then the table.
        auto table = std::make_unique<HOLVA_STRING_TABLE>();
        HOLVA_ELAB_INFO_CORE context;
        // Only the entity, the root instance, the string table and the facade are supplied; the
        // other arguments are null.
        context.initialize(entity, root(), nullptr, nullptr, nullptr, nullptr, table.get(), &m_facade, nullptr,
                           nullptr);
        // A pointer comparison with nullptr: the filtered STYLE must find nothing in both rounds.
        EXPECT_EQ(context.get_parameter_value("STYLE", -1, nullptr, nullptr), nullptr) << "round " << round;
    }
}

// Reads the legacy defaults table directly. Names match exactly, DEVICE_FAMILY needs a facade to
// answer, and a null name finds nothing.
TEST(LegacyDefaults, TableIsReadByteForByte)
{
    CMP_FACADE facade;
    facade.set_family(DEV_FAMILY_ASTER);
    struct CASE
    {
        const char* name;
        CMP_FACADE* facade;
        const char* value;
    } cases[] = {
        {"STYLE", nullptr, "FAST"},          {"OPTIMIZE_FOR_SPEED", nullptr, "5"},
        {"CARRY_CHAIN", nullptr, "MANUAL"},  {"CASCADE_CHAIN", nullptr, "MANUAL"},
        {"ENABLE_CLK_LATENCY", nullptr, "OFF"}, {"Style", nullptr, nullptr},
        {"DEVICE_FAMILY", &facade, dstr_get_user_string(DEV_FAMILY_ASTER)},
        {"DEVICE_FAMILY", nullptr, nullptr}, {"device_family", &facade, nullptr},
        {nullptr, &facade, nullptr},
    };
    for (const CASE& c : cases) {
        // The value and matched spelling are preset so the test can show that a miss leaves both
        // unchanged and a hit overwrites both.
        boost::optional<std::string> value = std::string("untouched");
        std::string matched = "none";
        bool found = holva_get_rx5_parameter_value(c.name, value, c.facade, &matched);
        EXPECT_EQ(found, c.value != nullptr) << text_or_null(c.name);
        EXPECT_EQ(*value, c.value ? c.value : "untouched") << text_or_null(c.name);
        EXPECT_EQ(matched, c.value ? c.name : "none") << text_or_null(c.name);
    }
}

// ---------------------------------------------------------------------------
// Relevant parameters

TEST_F(PARAMETER_TEST, RelevantParametersGoToTheSchemaParsedWhenUntyped)
{
    // The last two flags end up as the schema entry's is_default and is_used.
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(UNIT::TYPE_VERILOG_MODULE), instance("u1"));
    context.register_relevant_parameter("W", "8", ACF_VARIABLE_PARAMETER_UNTYPED, true, false);
    context.register_relevant_parameter("S", "\"abc\"", ACF_VARIABLE_PARAMETER_UNTYPED, false, true);
    context.register_relevant_parameter("H", "1F", ACF_VARIABLE_PARAMETER_UNSIGNED_HEX, false, false);
    // The current component schema collects one entry per registered parameter, in the order
    // registered.
    const auto& schema = context.get_curr_comp_schema()->get_parameters();
    ASSERT_EQ(schema.size(), 3u);
    // Untyped values are parsed for the schema: "8" becomes signed decimal, and a quoted "abc"
    // becomes a string without its quotes. A typed value keeps its type, and no location is
    // recorded.
    EXPECT_EQ(schema[0].value, "8");
    EXPECT_EQ(schema[0].type, ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL);
    EXPECT_TRUE(schema[0].is_default);
    EXPECT_EQ(schema[1].value, "abc");
    EXPECT_EQ(schema[1].type, ACF_VARIABLE_PARAMETER_STRING);
    EXPECT_TRUE(schema[1].is_used);
    EXPECT_EQ(schema[2].type, ACF_VARIABLE_PARAMETER_UNSIGNED_HEX);
    EXPECT_EQ(schema[2].location, nullptr);
    // The context's own records keep what was given.
    const auto& records = *context.get_relevant_param_list();
    // The context's own list keeps the value and type exactly as registered, untyped included.
    EXPECT_EQ(records.front().m_value, "8");
    EXPECT_EQ(records.front().m_type, ACF_VARIABLE_PARAMETER_UNTYPED);
}

TEST_F(PARAMETER_TEST, RelevantParametersWithoutASchemaAreOnlyRecorded)
{
    HOLVA_ENTITY* entity = gtn_entity(UNIT::TYPE_VERILOG_MODULE);
    // A design-data-model context has no component schema here, so registering only appends to the
    // context's list.
    HOLVA_ELAB_INFO_CORE& context = ddm_context(entity, module(entity));
    context.register_relevant_parameter("W", "8", ACF_VARIABLE_PARAMETER_UNTYPED, false, false);
    EXPECT_EQ(context.get_relevant_param_list()->size(), 1u);
    // A null name or a null value raises an internal error, and the list stays at its one entry.
    EXPECT_EQ(internal_error_of([&] { context.register_relevant_parameter(nullptr, "1", {}, false, false); }),
              "HOLVA/holva_elab_info_core: param_name != 0");
    EXPECT_EQ(internal_error_of([&] { context.register_relevant_parameter("W", nullptr, {}, false, false); }),
              "HOLVA/holva_elab_info_core: value != 0");
    EXPECT_EQ(context.get_relevant_param_list()->size(), 1u);
}

}  // namespace
