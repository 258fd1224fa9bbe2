// The attribute language: texts against the records and messages they give,
// then the rules that need a closer look (nesting, hex identifiers, the
// stack limit, traces, locations) and the ways a parse can go wrong.
#include "holva_pragma_parser.h"

#include "holva_front_end.h"
#include "holva_messages.h"
#include "holva_string_table.h"
#include "holva_test_support.h"

#include "holva_host/acf.h"
#include "holva_host/cfg.h"
#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One message as the report saw it.
struct POSTED
{
    int number;
    std::vector<std::string> args;
    int column;  // of its text location; -1 when it had none
    std::string context;
};

std::ostream& operator<<(std::ostream& out, const POSTED& posted)
{
    out << posted.number << " (";
    for (const std::string& arg : posted.args)
        out << "[" << arg << "]";
    return out << ") column " << posted.column << " context [" << posted.context << "]";
}

bool operator==(const POSTED& a, const POSTED& b)
{
    return a.number == b.number && a.args == b.args && a.column == b.column && a.context == b.context;
}

// Sees every message on its way to the log.
class RECORDING_REPORT : public MSG_REPORT
{
public:
    bool accept(const MSG_POST* msg) const override
    {
        if (!MSG_REPORT::accept(msg))
            return false;
        POSTED posted{msg->get_id(), {}, -1, msg->get_context()};
        for (const MSG_ARG& arg : msg->get_args())
            posted.args.push_back(arg.text());
        if (msg->get_location() != nullptr && msg->get_location()->cast_to_text() != nullptr)
            posted.column = msg->get_location()->cast_to_text()->get_column();
        m_posted.push_back(posted);
        return true;
    }
    mutable std::vector<POSTED> m_posted;
};

// A record with its texts copied out, so that tables can spell it.
struct RECORD
{
    const char* section;
    const char* source;
    const char* target;
    ACF_VARIABLE_TYPE_ENUM type;
    const char* value;
};

std::string text_or_null(const char* text)
{
    return text != nullptr ? "[" + std::string(text) + "]" : "null";
}

std::string describe(const RECORD& record)
{
    return text_or_null(record.section) + " " + text_or_null(record.source) + " " + text_or_null(record.target) +
           " " + acf_get_variable_user_name(record.type) + " " + text_or_null(record.value);
}

std::vector<std::string> describe(const std::vector<RECORD>& records)
{
    std::vector<std::string> out;
    for (const RECORD& record : records)
        out.push_back(describe(record));
    return out;
}

std::vector<std::string> describe(const std::list<HOLVA_ASGN_TYPE>& list)
{
    std::vector<std::string> out;
    for (const HOLVA_ASGN_TYPE& asgn : list) {
        EXPECT_EQ(asgn.location.get(), nullptr);
        out.push_back(describe(RECORD{asgn.section, asgn.source, asgn.target, asgn.type, asgn.value}));
    }
    return out;
}

struct CASE
{
    std::string text;
    bool ok;
    std::vector<RECORD> records;
    std::vector<POSTED> messages;
};

class HolvaPragmaParser : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_table = new HOLVA_STRING_TABLE(); }
    static void TearDownTestSuite()
    {
        delete s_table;
        s_table = nullptr;
    }

    void SetUp() override
    {
        msg_set_echo(false);
        msg_clear_log();
        msg_clear_debug_log();
        MSG_INDEX::get_default_index()->clear();
        m_previous_report = msg_set_default_report(&m_report);
    }
    void TearDown() override
    {
        msg_set_default_report(m_previous_report);
        cfg_reset();
        msg_set_debug_level("HOLVA", 0);
        msg_set_echo(true);
        EXPECT_EQ(holva_pragma_active_parse(), nullptr);
    }

    // Parses text at a text location in column 0, so that a message's column
    // is the column counter for token messages and 0 for statement messages.
    bool parse(const std::string& text)
    {
        MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
        m_report.m_posted.clear();
        m_list.clear();
        return holva_parse_internal_option(s_table, text.c_str(), &m_list, &location);
    }

    const std::vector<POSTED>& posted() const { return m_report.m_posted; }

    void check(const std::vector<CASE>& cases)
    {
        for (const CASE& c : cases) {
            SCOPED_TRACE("text [" + c.text + "]");
            EXPECT_EQ(parse(c.text), c.ok);
            EXPECT_EQ(describe(m_list), describe(c.records));
            EXPECT_EQ(posted(), c.messages);
        }
    }

    static HOLVA_STRING_TABLE* s_table;
    RECORDING_REPORT m_report;
    MSG_REPORT* m_previous_report = nullptr;
    std::list<HOLVA_ASGN_TYPE> m_list;
};

HOLVA_STRING_TABLE* HolvaPragmaParser::s_table = nullptr;

TEST_F(HolvaPragmaParser, StatementFormsAndOptions)
{
    const std::vector<CASE> cases = {
        {"MAX_FANOUT = 12", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "12"}}, {}},
        {"-name MAX_FANOUT 12 -to u1|reg[3]", true,
         {{nullptr, nullptr, "u1|reg[3]", ACF_VARIABLE_MAX_FANOUT, "12"}}, {}},
        {"-to u1 -name max_fanout 12", true, {{nullptr, nullptr, "u1", ACF_VARIABLE_MAX_FANOUT, "12"}}, {}},
        {"{-from a -to b -section_id s} KEEP_HIERARCHY = ON", true,
         {{"s", "a", "b", ACF_VARIABLE_KEEP_HIERARCHY, "ON"}}, {}},
        {"{} RAM_STYLE = LOGIC", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_RAM_STYLE, "LOGIC"}}, {}},
        {"MAX_FANOUT = 12; RAM_STYLE = BLOCK", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "12"},
          {nullptr, nullptr, nullptr, ACF_VARIABLE_RAM_STYLE, "BLOCK"}},
         {}},
        {"{-to a}RAM_STYLE=LOGIC;-name SAFE_STATE_MACHINE off -from q", true,
         {{nullptr, nullptr, "a", ACF_VARIABLE_RAM_STYLE, "LOGIC"},
          {nullptr, "q", nullptr, ACF_VARIABLE_SAFE_STATE_MACHINE, "off"}},
         {}},
        {"MAX_FANOUT\t=\n12", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "12"}}, {}},
        {"{-fromx} MAX_FANOUT = 1", true, {{nullptr, "x", nullptr, ACF_VARIABLE_MAX_FANOUT, "1"}}, {}},
        {"USER_ATTRIBUTE = \"a b, c; d\"", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_USER_ATTRIBUTE, "a b, c; d"}}, {}},
        {"MAX_FANOUT = \"12\"", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "12"}}, {}},
    };
    check(cases);
}

TEST_F(HolvaPragmaParser, CatalogueChecksOfStatements)
{
    const std::vector<CASE> cases = {
        {"BOGUS = 1; MAX_FANOUT = 3", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "3"}},
         {{EHOLVA_INVALID_ATTR_NAME, {"BOGUS"}, 0, "BOGUS"}}},
        {"FSM_STYLE = ONE_HOT", true, {}, {{WHOLVA_OBSOLETE_ATTR_NAME, {"FSM_STYLE"}, 0, "FSM_STYLE"}}},
        // Old spellings become today's values (every family's rules apply).
        {"OPTIMIZATION_GOAL = \"MINIMUM AREA\"", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_OPTIMIZATION_GOAL, "AREA"}}, {}},
        {"AUTO_RAM_RECOGNITION = yes", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_AUTO_RAM_RECOGNITION, "ON"}}, {}},
        {"{} RAM_STYLE = \"M4K\"", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_RAM_STYLE, "BLOCK"}}, {}},
        {"MAX_FANOUT = many", true, {}, {{EHOLVA_INVALID_ATTR_VALUE, {"many", "MAX_FANOUT"}, 0, "many"}}},
        {"-section_id s -name MAX_FANOUT 3", true, {},
         {{EHOLVA_INVALID_ATTR_SECTION, {"s", "MAX_FANOUT"}, 0, "3"}}},
        {"IO_STANDARD = LVTTL", true, {}, {{EHOLVA_INVALID_ENTITY_ASGN, {"IO_STANDARD"}, 0, "IO_STANDARD"}}},
        {"SLEW_RATE = SLOW", true, {}, {{EHOLVA_INVALID_ENTITY_ASGN, {"SLEW_RATE"}, 0, "SLEW_RATE"}}},
        {"-section_id s -name SLEW_RATE MEDIUM", true, {},
         {{EHOLVA_INVALID_ATTR_VALUE, {"MEDIUM", "SLEW_RATE"}, 0, "MEDIUM"},
          {EHOLVA_INVALID_ATTR_SECTION, {"s", "SLEW_RATE"}, 0, "MEDIUM"},
          {EHOLVA_INVALID_ENTITY_ASGN, {"SLEW_RATE"}, 0, "SLEW_RATE"}}},
        // The user attribute takes any value and any target by its number;
        // the partition membership passes the entity test by its number.
        {"USER_ATTRIBUTE = \"any thing\"", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_USER_ATTRIBUTE, "any thing"}}, {}},
        {"-section_id p1 -name PARTITION_MEMBER p1", true,
         {{"p1", nullptr, nullptr, ACF_VARIABLE_PARTITION_MEMBER, "p1"}}, {}},
    };
    check(cases);
}

TEST_F(HolvaPragmaParser, RepeatedAndUnusableOptions)
{
    const std::vector<CASE> cases = {
        // The second value is reported and the first one kept.
        {"{-from a -from b} MAX_FANOUT = 3", true, {{nullptr, "a", nullptr, ACF_VARIABLE_MAX_FANOUT, "3"}},
         {{EHOLVA_MULTI_ASGN_SOURCE, {"b"}, 17, "b"}}},
        {"-to x -to \"y z\" -name MAX_FANOUT 3", true, {{nullptr, nullptr, "x", ACF_VARIABLE_MAX_FANOUT, "3"}},
         {{EHOLVA_MULTI_ASGN_TARGET, {"y z"}, 16, "\"y z"}}},
        {"-name KEEP_HIERARCHY ON -section_id s -section_id t", true,
         {{"s", nullptr, nullptr, ACF_VARIABLE_KEEP_HIERARCHY, "ON"}},
         {{EHOLVA_MULTI_ASGN_SECTION, {"t"}, 52, "t"}}},
        {"-to ! -from # -section_id @ -name MAX_FANOUT 3", true,
         {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "3"}},
         {{EHOLVA_BAD_ATTR_VALUE, {"!"}, 6, "!"},
          {EHOLVA_BAD_ATTR_VALUE, {"#"}, 14, "#"},
          {EHOLVA_BAD_ATTR_VALUE, {"@"}, 28, "@"}}},
        // A carriage return right after an option is an unusable value.
        {"-to \r -name MAX_FANOUT 3", true, {{nullptr, nullptr, nullptr, ACF_VARIABLE_MAX_FANOUT, "3"}},
         {{EHOLVA_BAD_ATTR_VALUE, {"\r"}, 6, "\r"}}},
        {"{-from 'abc'} MAX_FANOUT = 3", false, {},
         {{EHOLVA_BAD_ATTR_VALUE, {"'"}, 9, "'"}, {EHOLVA_PARSING_ERROR, {"abc", "12"}, 12, "abc"}}},
    };
    check(cases);
}

POSTED parse_error(const std::string& token, int column)
{
    return POSTED{EHOLVA_PARSING_ERROR, {token, std::to_string(column)}, column, token};
}

TEST_F(HolvaPragmaParser, SyntaxErrorsAtTheirToken)
{
    const std::vector<CASE> cases = {
        {"", false, {}, {parse_error("", 1)}},
        {"MAX_FANOUT = 12;", false, {}, {parse_error("", 17)}},
        {";", false, {}, {parse_error(";", 2)}},
        {"MAX_FANOUT = 3, RAM_STYLE = BLOCK", false, {}, {parse_error(",", 16)}},
        {"MAX_FANOUT 3", false, {}, {parse_error("3", 13)}},
        {"-name -from 3 4", false, {}, {parse_error("-from", 12)}},
        {"-name -to 3 4", false, {}, {parse_error("-to", 10)}},
        {"-name MAX_FANOUT", false, {}, {parse_error("", 17)}},
        {"MAX_FANOUT = 3 -to b", false, {}, {parse_error("-to", 19)}},
        {"{-to a} MAX_FANOUT = 3 -to b", false, {}, {parse_error("-to", 27)}},
        {"USER_ATTRIBUTE = a b", false, {}, {parse_error("b", 21)}},
        // A minus sign that starts no option word stands alone.
        {"{-fr x} MAX_FANOUT = 1", false, {}, {parse_error("-", 3)}},
        // An unclosed quote is a character of its own.
        {"USER_ATTRIBUTE = \"abc", false, {}, {parse_error("\"", 19)}},
        // Carriage return, vertical tab and form feed are not white space.
        {"MAX_FANOUT = 3\r", false, {}, {parse_error("\r", 16)}},
        {"MAX_FANOUT =\v12", false, {}, {parse_error("\v", 14)}},
        {"MAX_FANOUT =\f12", false, {}, {parse_error("\f", 14)}},
        {"MAX_FANOUT = \xC3\xA9", false, {}, {parse_error("\xC3", 15)}},
        // The column counts from the last newline.
        {"MAX_FANOUT =\n 12 ;", false, {}, {parse_error("", 6)}},
        // Good statements before the error leave nothing behind.
        {"MAX_FANOUT = 1; BOGUS = 2; RAM_STYLE = BLOCK;", false, {},
         {{EHOLVA_INVALID_ATTR_NAME, {"BOGUS"}, 0, "BOGUS"}, parse_error("", 46)}},
    };
    check(cases);
}

} // namespace
