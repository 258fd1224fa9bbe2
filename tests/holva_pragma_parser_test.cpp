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

// Sees every message on its way to the log; throws at message number
// m_throw_at (counting from 0) when asked to.
class RECORDING_REPORT : public MSG_REPORT
{
public:
    bool accept(const MSG_POST* msg) const override
    {
        if (!MSG_REPORT::accept(msg))
            return false;
        if (static_cast<long>(m_posted.size()) == m_throw_at)
            throw std::runtime_error("report refused to go on");
        POSTED posted{msg->get_id(), {}, -1, msg->get_context()};
        for (const MSG_ARG& arg : msg->get_args())
            posted.args.push_back(arg.text());
        if (msg->get_location() != nullptr && msg->get_location()->cast_to_text() != nullptr)
            posted.column = msg->get_location()->cast_to_text()->get_column();
        m_posted.push_back(posted);
        return true;
    }
    mutable std::vector<POSTED> m_posted;
    long m_throw_at = -1;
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
        start_quiet_message_log();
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

TEST_F(HolvaPragmaParser, NestingRuleOfQuotedStrings)
{
    struct NESTING
    {
        std::string quoted;
        std::string value;
    };
    const std::vector<NESTING> cases = {
        {R"("plain")", R"(plain)"},
        // One level written as backslash-quote keeps its backslash ...
        {R"("a \"b\" c")", R"(a \"b\" c)"},
        // ... and a second level written with three backslashes keeps two.
        {R"("x \"y \\\"z\\\" y\" x")", R"(x \"y \\"z\\" y\" x)"},
        // Too many backslashes for the level they open lose the extra ones.
        {R"("a\\\"b")", R"(a\"b)"},
        // Backslashes before anything but a quote stay as written.
        {R"("a\\b")", R"(a\\b)"},
        {R"("a\\")", R"(a\\)"},
        {"\"a\\\nb\"", "a\\\nb"},
        // Too few backslashes to close a level: the quote counts as one more.
        {R"("\\\"x\"\"")", R"(\"x"")"},
    };
    for (const NESTING& c : cases) {
        SCOPED_TRACE(c.quoted);
        ASSERT_TRUE(parse("USER_ATTRIBUTE = " + c.quoted));
        ASSERT_EQ(m_list.size(), 1u);
        EXPECT_EQ(m_list.front().value, c.value);
    }
}

TEST_F(HolvaPragmaParser, HexIdentifiersWhenEnabled)
{
    struct HEX
    {
        bool enabled;
        std::string text;
        ACF_VARIABLE_TYPE_ENUM type;
        std::string value;
    };
    const std::vector<HEX> cases = {
        {true, "USER_ATTRIBUTE = hextoasciiidentifier616263", ACF_VARIABLE_USER_ATTRIBUTE, "abc"},
        {false, "USER_ATTRIBUTE = hextoasciiidentifier616263", ACF_VARIABLE_USER_ATTRIBUTE,
         "hextoasciiidentifier616263"},
        // Names decode too: this is MAX_FANOUT.
        {true, "hextoasciiidentifier4d41585f46414e4f5554 = 3", ACF_VARIABLE_MAX_FANOUT, "3"},
        // The decoded text ends at its first zero byte.
        {true, "USER_ATTRIBUTE = hextoasciiidentifier610062", ACF_VARIABLE_USER_ATTRIBUTE, "a"},
        // Characters other than 0-9 and a-f count as their own codes: 16 * 'A' + 0, modulo 256.
        {true, "USER_ATTRIBUTE = hextoasciiidentifierA0", ACF_VARIABLE_USER_ATTRIBUTE, "\x10"},
        {true, "USER_ATTRIBUTE = hextoasciiidentifier", ACF_VARIABLE_USER_ATTRIBUTE, ""},
        // The prefix is matched with its letter case.
        {true, "USER_ATTRIBUTE = HEXTOASCIIIDENTIFIER61", ACF_VARIABLE_USER_ATTRIBUTE, "HEXTOASCIIIDENTIFIER61"},
    };
    for (const HEX& c : cases) {
        SCOPED_TRACE(c.text);
        cfg_set("holva_enable_hex_pragmas", c.enabled);
        ASSERT_TRUE(parse(c.text));
        ASSERT_EQ(m_list.size(), 1u);
        EXPECT_EQ(m_list.front().type, c.type);
        EXPECT_EQ(m_list.front().value, c.value);
    }
}

TEST_F(HolvaPragmaParser, OddHexDigitsAreASyntaxErrorAtTheIdentifierAsWritten)
{
    cfg_set("holva_enable_hex_pragmas", true);
    const std::vector<CASE> cases = {
        {"USER_ATTRIBUTE = hextoasciiidentifier616", false, {},
         {parse_error("hextoasciiidentifier616", 41)}},
        // Nothing after the error runs: no statement check, no record.
        {"MAX_FANOUT = 1; BOGUS = hextoasciiidentifier6", false, {},
         {parse_error("hextoasciiidentifier6", 46)}},
        {"-to hextoasciiidentifier1 -name MAX_FANOUT 1", false, {}, {parse_error("hextoasciiidentifier1", 26)}},
    };
    EXPECT_EQ(internal_error_of([&] { check(cases); }), "no internal error");
}

TEST_F(HolvaPragmaParser, ParserStackHoldsTwentyThousandEntriesThenFailsWithResultTwo)
{
    // Options are right-recursive: each one read keeps an entry on the stack
    // until the statement ends. With the state, the brace, the option word
    // and its value, 19996 options fill the 20000 entries.
    auto text_with = [](int options) {
        std::string text = "{";
        for (int i = 0; i < options; ++i)
            text += "-to a ";
        return text + "} MAX_FANOUT = 1";
    };
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
    std::list<HOLVA_ASGN_TYPE> list;
    EXPECT_EQ(holva_pragma_parse(s_table, text_with(19996).c_str(), &list, &location), 0);
    EXPECT_EQ(list.size(), 1u);

    m_report.m_posted.clear();
    EXPECT_EQ(holva_pragma_parse(s_table, text_with(19997).c_str(), &list, &location), 2);
    EXPECT_EQ(m_report.m_posted.back(), parse_error("a", 1 + 6 * 19996 + 5 + 1));
    EXPECT_FALSE(holva_parse_internal_option(s_table, text_with(19997).c_str(), &list, &location));
    EXPECT_TRUE(list.empty());
}

TEST_F(HolvaPragmaParser, TokenTracesFollowTheSwitchAndTheDebugLevel)
{
    const std::string text = "{-from a -to b -section_id c} MAX_FANOUT = \"1\" ; -name RAM_STYLE hextoasciiidentifier6f6b !";
    const std::vector<std::string> traces = {
        "Found Left Curly", "Found From", "Found Identifier a", "Found To", "Found Identifier b", "Found Section",
        "Found Identifier c", "Found Right Curly", "Found Identifier MAX_FANOUT", "Found EQUAL",
        "Found Quoted String \"1\"", "Found Semi-Colon", "Found From", "Found Identifier RAM_STYLE",
        "Hex to Ascii invoked  ok", "Found Identifier ok", "Found Unsupported Token !",
    };
    cfg_set("holva_enable_hex_pragmas", true);
    struct SETTING
    {
        bool debug_pragma;
        int level;
        size_t shown;
    };
    for (const SETTING& setting : {SETTING{true, 2, traces.size()}, SETTING{false, 2, 0}, SETTING{true, 0, 0}}) {
        cfg_set("holva_debug_pragma", setting.debug_pragma);
        msg_set_debug_level("HOLVA", setting.level);
        msg_clear_debug_log();
        parse(text);
        parse(",");
        std::vector<std::string> shown;
        for (const MSG_DEBUG_ENTRY& entry : msg_debug_log()) {
            EXPECT_EQ(entry.module, "HOLVA");
            EXPECT_EQ(entry.level, 2);
            shown.push_back(entry.text);
        }
        std::vector<std::string> expected(traces.begin(), traces.begin() + setting.shown);
        if (setting.shown != 0)
            expected.push_back("Found Comma");
        EXPECT_EQ(shown, expected) << setting.debug_pragma << " " << setting.level;
    }
}

TEST_F(HolvaPragmaParser, MessagesPointIntoTheAttributeOnlyAtATextLocation)
{
    // A bad name (at the attribute) and a syntax error (right of its token).
    const std::string text = "BOGUS = 1 ,";
    MSG_TEXT_LOCATION_SCHEMA text_location("dut.v", 40, 7);
    MSG_OBJECT_LOCATION_SCHEMA object_location("u1|q");
    std::list<HOLVA_ASGN_TYPE> list;

    msg_clear_log();
    EXPECT_FALSE(holva_parse_internal_option(s_table, text.c_str(), &list, &text_location));
    ASSERT_EQ(msg_log().size(), 2u);
    struct WHERE
    {
        int number;
        std::string file;
        int line;
        int column;
        std::string context;
    };
    const WHERE expected[] = {{EHOLVA_INVALID_ATTR_NAME, "dut.v", 40, 7, "BOGUS"},
                              {EHOLVA_PARSING_ERROR, "dut.v", 40, 7 + 12, ","}};
    for (size_t i = 0; i < 2; ++i) {
        const MSG_LOG_ENTRY& entry = msg_log()[i];
        EXPECT_EQ(entry.number, expected[i].number);
        EXPECT_EQ(entry.location_kind, MSG_LOG_LOCATION_TEXT);
        EXPECT_EQ(entry.file, expected[i].file);
        EXPECT_EQ(entry.line, expected[i].line);
        EXPECT_EQ(entry.column, expected[i].column);
        EXPECT_EQ(entry.context, expected[i].context);
    }

    // A location that is not a text location, or none at all: no location
    // on any parser message.
    for (MSG_LOCATION_SCHEMA* location : {static_cast<MSG_LOCATION_SCHEMA*>(&object_location),
                                          static_cast<MSG_LOCATION_SCHEMA*>(nullptr)}) {
        msg_clear_log();
        EXPECT_FALSE(holva_parse_internal_option(s_table, text.c_str(), &list, location));
        ASSERT_EQ(msg_log().size(), 2u);
        for (const MSG_LOG_ENTRY& entry : msg_log()) {
            EXPECT_EQ(entry.location_kind, MSG_LOG_LOCATION_NONE);
            EXPECT_EQ(entry.file, "");
        }
    }
}

TEST_F(HolvaPragmaParser, ListGainsRecordsOnSuccessAndIsClearedOnFailure)
{
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
    std::list<HOLVA_ASGN_TYPE> list(1);
    list.front().value = "kept";
    EXPECT_TRUE(holva_parse_internal_option(s_table, "MAX_FANOUT = 2", &list, &location));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list.front().value, "kept");
    EXPECT_FALSE(holva_parse_internal_option(s_table, "MAX_FANOUT = 2;", &list, &location));
    EXPECT_TRUE(list.empty());
}

TEST_F(HolvaPragmaParser, NullArgumentsAreInternalErrors)
{
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
    std::list<HOLVA_ASGN_TYPE> list;
    EXPECT_EQ(internal_error_of([&] { holva_parse_internal_option(nullptr, "A = 1", &list, &location); }),
              "HOLVA/holva_pragma_parser: string_table != 0");
    EXPECT_EQ(internal_error_of([&] { holva_parse_internal_option(s_table, nullptr, &list, &location); }),
              "HOLVA/holva_pragma_parser: text != 0");
    EXPECT_EQ(internal_error_of([&] { holva_parse_internal_option(s_table, "A = 1", nullptr, &location); }),
              "HOLVA/holva_pragma_parser: list != 0");
}

TEST_F(HolvaPragmaParser, LongTokensScanLikeAnyOther)
{
    const std::string letters(300000, 'x');
    for (const std::string& value : {letters, "\"" + letters + "\""}) {
        ASSERT_TRUE(parse("USER_ATTRIBUTE = " + value));
        ASSERT_EQ(m_list.size(), 1u);
        EXPECT_EQ(m_list.front().value, letters);
    }
    // An unclosed quote before a long run is still one character of its own.
    EXPECT_FALSE(parse("USER_ATTRIBUTE = \"" + letters));
    EXPECT_EQ(posted(), std::vector<POSTED>{parse_error("\"", 19)});
}

TEST_F(HolvaPragmaParser, EndOfTextShowsAnEmptyToken)
{
    // The token before the end is long, so a stale token length would read
    // far past the text.
    const std::string name(5000, 'n');
    EXPECT_FALSE(parse("-name " + name));
    EXPECT_EQ(posted(), std::vector<POSTED>{parse_error("", 5007)});
}

TEST_F(HolvaPragmaParser, ScannerFailureIsAParseFailure)
{
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
    std::list<HOLVA_ASGN_TYPE> list(1);
    holva_pragma_fail_next_input_after(0);
    EXPECT_FALSE(holva_parse_internal_option(s_table, "MAX_FANOUT = 1", &list, &location));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(posted(), std::vector<POSTED>{parse_error("", 1)});

    // Failing after the whole text was read, where the scanner asks for
    // more: the statements read before are gone with the rest.
    const std::string text = "MAX_FANOUT = 1; RAM_STYLE = AUTO; SAFE_STATE_MACHINE = ON";
    m_report.m_posted.clear();
    holva_pragma_fail_next_input_after(text.size());
    EXPECT_FALSE(holva_parse_internal_option(s_table, text.c_str(), &list, &location));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].number, EHOLVA_PARSING_ERROR);
    EXPECT_EQ(posted()[0].args[0], "");

    // The failure was for one parse only.
    EXPECT_TRUE(holva_parse_internal_option(s_table, text.c_str(), &list, &location));
}

TEST_F(HolvaPragmaParser, ExceptionThroughTheParserLeavesNothingBehind)
{
    // Enough repeated targets that the parser stack is on the heap when the
    // report throws at the 250th message.
    std::string text = "{";
    for (int i = 0; i < 300; ++i)
        text += "-to a ";
    text += "} MAX_FANOUT = 1";
    std::list<HOLVA_ASGN_TYPE> list(1);
    std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(new MSG_TEXT_LOCATION_SCHEMA("top.v", 12, 0));
    m_report.m_throw_at = 250;
    EXPECT_THROW(holva_parse_internal_option(s_table, text.c_str(), &list, location.get()), std::runtime_error);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(holva_pragma_active_parse(), nullptr);

    // Nothing of that parse is used again: its location and list are gone.
    location.reset();
    m_report.m_throw_at = -1;
    EXPECT_TRUE(parse("BOGUS = 1; MAX_FANOUT = 1"));
    EXPECT_EQ(m_list.size(), 1u);
}

// A text of HOLVA_PRAGMA_MAX_TEXT_LENGTH + 1 letters without a gigabyte of
// memory: one mebibyte of letters mapped over and over, then a zero page.
class HUGE_TEXT
{
public:
    explicit HUGE_TEXT(size_t letters)
    {
        const size_t block = size_t(1) << 20;
        m_size = (letters / block + 1) * block + static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_base = static_cast<char*>(
            mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
        int fd = memfd_create("holva_letters", 0);
        if (m_base == MAP_FAILED || fd < 0 || ftruncate(fd, static_cast<off_t>(block)) != 0)
            throw std::runtime_error("no mapping");
        std::string chunk(block, 'a');
        if (pwrite(fd, chunk.data(), block, 0) != static_cast<ssize_t>(block))
            throw std::runtime_error("no letters");
        for (size_t offset = 0; offset < letters; offset += block)
            mmap(m_base + offset, block, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
        close(fd);
        // Past the letters: the reservation's own zero pages.
        mmap(m_base + letters, m_size - letters, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    }
    ~HUGE_TEXT() { munmap(m_base, m_size); }
    const char* text() const { return m_base; }

private:
    char* m_base = nullptr;
    size_t m_size = 0;
};

TEST_F(HolvaPragmaParser, TextLongerThanTheScannerTakesIsRefused)
{
    static_assert(HOLVA_PRAGMA_MAX_TEXT_LENGTH + 1 == (size_t(1) << 30), "one gibibyte of letters");
    HUGE_TEXT huge(HOLVA_PRAGMA_MAX_TEXT_LENGTH + 1);
    ASSERT_EQ(huge.text()[HOLVA_PRAGMA_MAX_TEXT_LENGTH], 'a');
    ASSERT_EQ(huge.text()[HOLVA_PRAGMA_MAX_TEXT_LENGTH + 1], '\0');
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 0);
    std::list<HOLVA_ASGN_TYPE> list(1);
    EXPECT_FALSE(holva_parse_internal_option(s_table, huge.text(), &list, &location));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(posted(), std::vector<POSTED>{parse_error("", 1)});
}

} // namespace
