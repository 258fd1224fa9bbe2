// The library's messages: registration, the texts the builders make, the
// warning that can be suppressed, and posting with and without a location.
#include "holva_messages.h"

#include "holva_front_end.h"
#include "holva_pragma_parser.h"
#include "holva_string_table.h"
#include "holva_test_support.h"

#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Tests of the library's fourteen message numbers: their registration at load, the text and
// identifier each builder produces, suppression of the one warning, posting with text, object or
// no location, freeing a message when posting throws, and debug output. SetUp starts a quiet
// message log, which the tests read through msg_log and msg_debug_log. TearDown clears the default
// message index (which the suppression test fills), puts the HOLVA debug level back to 0 and turns
// echo on again. This keeps a suppression or debug level set in one test from reaching the next.
class HolvaMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        start_quiet_message_log();
    }
    void TearDown() override
    {
        MSG_INDEX::get_default_index()->clear();
        msg_set_debug_level("HOLVA", 0);
        msg_set_echo(true);
    }
};

TEST_F(HolvaMessages, FourteenNumbersRegisteredAtLoad)
{
    // A closed range: 271000 and 271013 are both included, which makes fourteen numbers.
    for (int id = 271000; id <= 271013; ++id) {
        // INFO is the starting value and is neither of the expected types, so a lookup that
        // returned true without writing the type would still fail the check below.
        MSG_POST_TYPE type = MSG_POST_TYPE_INFO;
        ASSERT_TRUE(MSG_ID_REGISTRAR::lookup_post_type(id, &type)) << id;
        // WHOLVA_OBSOLETE_ATTR_NAME is the only warning; every other number is an error.
        EXPECT_EQ(type, id == WHOLVA_OBSOLETE_ATTR_NAME ? MSG_POST_TYPE_WARNING : MSG_POST_TYPE_ERROR) << id;
    }
    // The numbers just outside both ends are unregistered, so the block has no extra entries on
    // either side.
    EXPECT_FALSE(MSG_ID_REGISTRAR::is_registered(271014));
    EXPECT_FALSE(MSG_ID_REGISTRAR::is_registered(270999));
}

TEST_F(HolvaMessages, BuildersFillTheirPatterns)
{
    struct CASE
    {
        std::function<MSG_POST*()> build;
        int number;
        std::string text;
        std::string identifier;
    };
    // Each case fixes the number, the text after the arguments are filled in, and the identifier
    // name. 271001 is the one warning, which matches the post-type check in the loop.
    const std::vector<CASE> cases = {
        {[] { return holva_msg_invalid_attr_name("KEEP"); }, 271000,
         "Can't process assignment. Attribute name \"KEEP\" is illegal -- use a legal attribute for assignment in "
         "ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_INVALID_ATTR_NAME"},
        {[] { return holva_msg_obsolete_attr_name("FSM_STYLE"); }, 271001,
         "Ignored obsolete assignment \"FSM_STYLE\" in zelmar_attribute", "WHOLVA_OBSOLETE_ATTR_NAME"},
        {[] { return holva_msg_invalid_attr_value("many", "MAX_FANOUT"); }, 271002,
         "Can't process assignment. Attribute value \"many\" for attribute \"MAX_FANOUT\" is illegal -- use a legal "
         "attribute value for assignment in ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_INVALID_ATTR_VALUE"},
        {[] { return holva_msg_invalid_attr_section("s1", "MAX_FANOUT"); }, 271003,
         "Can't process assignment. Attribute section \"s1\" for attribute \"MAX_FANOUT\" is illegal -- use a legal "
         "attribute section for assignment in ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_INVALID_ATTR_SECTION"},
        {[] { return holva_msg_parsing_error(";", 17); }, 271004,
         "Can't process assignment. Attribute format is illegal -- parsing error ; (line 17). Use legal format for "
         "ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_PARSING_ERROR"},
        {[] { return holva_msg_fully_specified("a", "b"); }, 271005,
         "Can't create assignment -- source \"a\" and destination \"b\" already specified for point-to-point "
         "assignment",
         "EHOLVA_FULLY_SPECIFIED"},
        {[] { return holva_msg_incomplete_pt2pt(); }, 271006,
         "Can't create assignment -- point-to-point assignment does not contain both source and destination values",
         "EHOLVA_INCOMPLETE_PT2PT"},
        {[] { return holva_msg_multi_asgn_source("b"); }, 271007,
         "Can't process assignment. Attribute format is illegal -- multiple source values \"b\" specified for "
         "assignment using '-from' option. Use legal format for ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_MULTI_ASGN_SOURCE"},
        {[] { return holva_msg_multi_asgn_target("t"); }, 271008,
         "Can't process assignment. Attribute format is illegal -- multiple destination values \"t\" specified for "
         "the assignment using '-to' option. Use legal format for ZELMAR_ATTRIBUTE assignment.",
         "EHOLVA_MULTI_ASGN_TARGET"},
        {[] { return holva_msg_multi_asgn_section("s"); }, 271009,
         "Can't process assignment. Attribute format is illegal -- multiple section identifier values \"s\" "
         "specified for the assignment using '-section_id' option. Use legal format for ZELMAR_ATTRIBUTE "
         "assignment.",
         "EHOLVA_MULTI_ASGN_SECTION"},
        {[] { return holva_msg_bad_attr_value("'"); }, 271010,
         "Unrecognizable value ' -- put the value within quotation marks", "EHOLVA_BAD_ATTR_VALUE"},
        {[] { return holva_msg_invalid_entity_asgn("IO_STANDARD"); }, 271011,
         "Can't make global setting IO_STANDARD using ZELMAR_ATTRIBUTE", "EHOLVA_INVALID_ENTITY_ASGN"},
        {[] { return holva_msg_bad_zelmar_attribute("A = 1;"); }, 271012,
         "Can't process ZELMAR_ATTRIBUTE \"A = 1;\" from design file", "EHOLVA_BAD_ZELMAR_ATTRIBUTE"},
        {[] { return holva_msg_bad_inst_zelmar_attribute("A = 1;", "u1"); }, 271013,
         "Can't process ZELMAR_ATTRIBUTE \"A = 1;\" on u1 from design file", "EHOLVA_BAD_INST_ZELMAR_ATTRIBUTE"},
    };
    for (const CASE& c : cases) {
        // The builder returns a new message that the caller owns, so unique_ptr frees it after
        // each case.
        std::unique_ptr<MSG_POST> msg(c.build());
        EXPECT_EQ(msg->get_id(), c.number);
        EXPECT_EQ(msg->get_post_type(), c.number == 271001 ? MSG_POST_TYPE_WARNING : MSG_POST_TYPE_ERROR);
        EXPECT_EQ(msg->formatted_text(), c.text) << c.number;
        EXPECT_EQ(msg->identifier_name(), c.identifier) << c.number;
    }
    // The column of 271004 is an integer argument.
    std::unique_ptr<MSG_POST> parse_error(holva_msg_parsing_error("x", 3));
    // The token comes first and the number second.
    ASSERT_EQ(parse_error->get_args().size(), 2u);
    EXPECT_TRUE(parse_error->get_args()[1].is_int());
}

TEST_F(HolvaMessages, SuppressedObsoleteNameWarningShowsNothing)
{
    // The number is suppressed on the default index before the message is built. The builder then
    // returns a null warning with id 0 and no arguments instead of the real message.
    MSG_INDEX::get_default_index()->suppress(WHOLVA_OBSOLETE_ATTR_NAME);
    std::unique_ptr<MSG_POST> msg(holva_msg_obsolete_attr_name("FSM_STYLE"));
    EXPECT_NE(dynamic_cast<MSG_W_NULL*>(msg.get()), nullptr);
    EXPECT_EQ(msg->get_id(), 0);
    EXPECT_TRUE(msg->get_args().empty());

    // Through the parser: nothing visible, and the statement still dropped.
    auto table = std::make_unique<HOLVA_STRING_TABLE>();
    std::list<HOLVA_ASGN_TYPE> list;
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 3, 1);
    // The parser still returns true and adds nothing to the list for the obsolete name. Posting
    // the null warning leaves the log empty.
    EXPECT_TRUE(holva_parse_internal_option(table.get(), "FSM_STYLE = GRAY", &list, &location));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(msg_log().empty());
}

TEST_F(HolvaMessages, PostingAttachesTheLocationGiven)
{
    const MSG_TEXT_LOCATION_SCHEMA text("top.v", 8, 4);
    const MSG_OBJECT_LOCATION_SCHEMA object("u1|q");
    struct CASE
    {
        std::function<void()> post;
        MSG_LOG_LOCATION_KIND_ENUM kind;
        std::string file;
        int line;
        int column;
        std::string context;
    };
    // Text locations keep their file, line, column and context. An object location is logged as
    // OTHER with no file or line. A null location is logged as NONE and also drops its context.
    // The column variant adds its column to the location's column, so column 4 plus 9 logs 13.
    // With a null location it attaches nothing.
    const std::vector<CASE> cases = {
        {[&] { holva_post_message(holva_msg_incomplete_pt2pt(), &text, ""); }, MSG_LOG_LOCATION_TEXT, "top.v", 8, 4,
         ""},
        {[&] { holva_post_message(holva_msg_invalid_attr_name("X"), &text, "X"); }, MSG_LOG_LOCATION_TEXT, "top.v",
         8, 4, "X"},
        {[&] { holva_post_message(holva_msg_incomplete_pt2pt(), &object, ""); }, MSG_LOG_LOCATION_OTHER, "", 0, 0,
         ""},
        {[&] { holva_post_message(holva_msg_incomplete_pt2pt(), nullptr, "ignored"); }, MSG_LOG_LOCATION_NONE, "", 0,
         0, ""},
        {[&] { holva_post_message_at_column(holva_msg_parsing_error(";", 9), &text, 9, ";"); },
         MSG_LOG_LOCATION_TEXT, "top.v", 8, 13, ";"},
        {[&] { holva_post_message_at_column(holva_msg_parsing_error(";", 9), nullptr, 9, ";"); },
         MSG_LOG_LOCATION_NONE, "", 0, 0, ""},
    };
    // Each case must add exactly one entry, which the running size check enforces before the
    // newest entry is read.
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].post();
        ASSERT_EQ(msg_log().size(), i + 1);
        const MSG_LOG_ENTRY& entry = msg_log().back();
        EXPECT_EQ(entry.location_kind, cases[i].kind) << i;
        EXPECT_EQ(entry.file, cases[i].file) << i;
        EXPECT_EQ(entry.line, cases[i].line) << i;
        EXPECT_EQ(entry.column, cases[i].column) << i;
        EXPECT_EQ(entry.context, cases[i].context) << i;
    }
    // A null message posts nothing, so the log keeps the same size.
    holva_post_message(nullptr, &text, "");
    EXPECT_EQ(msg_log().size(), cases.size());
}

// Refuses every message by throwing.
class THROWING_REPORT : public MSG_REPORT
{
public:
    // accept throws for every message, so posting throws partway through. The test can then see
    // whether the message was freed anyway.
    bool accept(const MSG_POST*) const override { throw std::runtime_error("no"); }
};

TEST_F(HolvaMessages, MessageIsDeletedEvenWhenPostingThrows)
{
    // Under the leak checker a message (or the column-adjusted location)
    // left behind here is reported.
    THROWING_REPORT report;
    // The throwing report is installed only for this test, and the previous report is put back
    // afterwards. EXPECT_THROW does not abort the test, so the restore is always reached.
    MSG_REPORT* previous = msg_set_default_report(&report);
    const MSG_TEXT_LOCATION_SCHEMA text("top.v", 8, 4);
    EXPECT_THROW(holva_post_message(holva_msg_incomplete_pt2pt(), &text, ""), std::runtime_error);
    // The column variant also builds a column-adjusted copy of the location, and that copy must
    // also be freed when posting throws.
    EXPECT_THROW(holva_post_message_at_column(holva_msg_parsing_error("", 2), &text, 2, ""), std::runtime_error);
    msg_set_default_report(previous);
}

TEST_F(HolvaMessages, DebugRoutineWritesTheTextAsGiven)
{
    msg_set_debug_level("HOLVA", 2);
    // The directives "%s" and "%d" are logged exactly as written, with no arguments substituted.
    holva_debug("100%s done %d");
    ASSERT_EQ(msg_debug_log().size(), 1u);
    EXPECT_EQ(msg_debug_log()[0].module, "HOLVA");
    // The entry records the module's current level, which is the 2 set above.
    EXPECT_EQ(msg_debug_log()[0].level, 2);
    EXPECT_EQ(msg_debug_log()[0].text, "100%s done %d");
}

} // namespace
