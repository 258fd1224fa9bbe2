/*
 * Tests the host message service. MSG_E and MSG_W fill numbered placeholders and split a trailing
 * identifier off their pattern. Posting records each message in a captured log with its registered
 * type and its location. Suppression, debug levels and the internal-error handler decide what
 * reaches that log or ends the process. Each fixture test starts with a quiet log and turns echo
 * back on afterwards. The environment tests run this program again as a child with a variable set,
 * and they pass only if the child's tests pass.
 */
#include "holva_test_support.h"

#include "holva_host/cfg.h"
#include "holva_host/msg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class HostMsg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests below assert exact log sizes, so this must run before anything is posted in a
        // test.
        start_quiet_message_log();
    }
    // Turns echo back on, so tests outside this fixture are not left quiet.
    void TearDown() override { msg_set_echo(true); }
};

TEST_F(HostMsg, PlaceholdersAreFilledAndIdentifierSplitOff)
{
    struct CASE
    {
        std::string pattern;
        std::vector<MSG_ARG> args;
        std::string text;
        std::string identifier;
    };
    const std::vector<CASE> cases = {
        {"Attribute \"%1!s!\" is illegal/EX_ONE", {"keep"}, "Attribute \"keep\" is illegal", "EX_ONE"},
        {"error %1!s! (line %2!d!)/EX_TWO", {"}", 7}, "error } (line 7)", "EX_TWO"},
        {"value %2!s! before %1!s!/EX_ORDER", {"a", "b"}, "value b before a", "EX_ORDER"},
        {"missing %2!s!/EX_MISSING", {"a"}, "missing %2!s!", "EX_MISSING"},
        {"no identifier", {}, "no identifier", ""},
    };
    for (const CASE& c : cases) {
        // A fresh message for each case, so no argument or text carries over from the previous
        // pattern.
        MSG_E msg(nullptr);
        msg.fill_args(c.pattern, c.args);
        EXPECT_EQ(msg.formatted_text(), c.text) << c.pattern;
        EXPECT_EQ(msg.identifier_name(), c.identifier) << c.pattern;
    }
}

TEST_F(HostMsg, PostedMessageIsLoggedWithLocationAndContext)
{
    const int ids[] = {990001, 990002};
    const MSG_POST_TYPE types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING};
    // The registrar ties each id to the type at the same index: 990001 is an error and 990002 a
    // warning. The entry below is expected to carry the error type registered for 990001.
    MSG_ID_REGISTRAR registrar(ids, types, 2);
    EXPECT_TRUE(MSG_ID_REGISTRAR::is_registered(990002));

    auto msg = std::make_unique<MSG_E>(nullptr);
    msg->fill_args("bad %1!s!/EX_BAD", {"thing"});
    msg->set_id(990001);
    MSG_TEXT_LOCATION_SCHEMA location("top.v", 12, 5);
    // The first argument is the text location's source string and the last is the context that
    // ends up in entry.context. File, line and column come from the schema itself.
    msg->add_location(location.get_unmodified_source().get_string(), &location, "", "thing");
    msg->post();

    ASSERT_EQ(msg_log().size(), 1u);
    const MSG_LOG_ENTRY& entry = msg_log()[0];
    EXPECT_EQ(entry.number, 990001);
    EXPECT_EQ(entry.type, MSG_POST_TYPE_ERROR);
    EXPECT_EQ(entry.identifier, "EX_BAD");
    EXPECT_EQ(entry.text, "bad thing");
    EXPECT_EQ(entry.file, "top.v");
    EXPECT_EQ(entry.line, 12);
    EXPECT_EQ(entry.column, 5);
    EXPECT_EQ(entry.context, "thing");
}

TEST_F(HostMsg, SuppressedNumbersAreRefusedByTheDefaultReport)
{
    // Suppression is keyed by number in the default index, so the id must be set before the report
    // is asked. Neither this post nor the null warning's post may add an entry.
    MSG_INDEX::get_default_index()->suppress(990003);
    MSG_W warning(nullptr);
    warning.fill_args("quiet/EX_QUIET", {});
    warning.set_id(990003);
    EXPECT_FALSE(msg_get_default_report()->accept(&warning));
    warning.post();
    MSG_W_NULL null_warning;
    null_warning.post();
    EXPECT_TRUE(msg_log().empty());
}

TEST_F(HostMsg, NonTextLocationHasNoTextView)
{
    // An object location names something without a file position: it has no text view and its
    // unmodified source is an empty string. A text location's cast returns the same object.
    MSG_OBJECT_LOCATION_SCHEMA object("u1|q");
    EXPECT_EQ(object.cast_to_text(), nullptr);
    EXPECT_STREQ(object.get_unmodified_source().get_string(), "");
    MSG_TEXT_LOCATION_SCHEMA text("a.vhd", 3, 1);
    EXPECT_EQ(text.cast_to_text(), &text);
}

TEST_F(HostMsg, LogTellsNoLocationFromNonTextLocation)
{
    const MSG_OBJECT_LOCATION_SCHEMA object("u1|q");
    const MSG_TEXT_LOCATION_SCHEMA text("a.vhd", 3, 9);
    struct CASE
    {
        const MSG_LOCATION_SCHEMA* location;
        MSG_LOG_LOCATION_KIND_ENUM kind;
        int line;
        int column;
    };
    // There is one post per case, in this order, so log entry i matches case i. A location without
    // a text view is logged as OTHER with line and column 0, and a message with no location as
    // NONE.
    const std::vector<CASE> cases = {
        {nullptr, MSG_LOG_LOCATION_NONE, 0, 0},
        {&object, MSG_LOG_LOCATION_OTHER, 0, 0},
        {&text, MSG_LOG_LOCATION_TEXT, 3, 9},
    };
    for (const CASE& c : cases) {
        MSG_E msg(nullptr);
        msg.fill_args("located/EX_LOCATED", {});
        msg.set_id(990004);
        if (c.location != nullptr)
            msg.add_location(c.location->get_unmodified_source().get_string(), c.location, "", "ctx");
        msg.post();
    }
    ASSERT_EQ(msg_log().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(msg_log()[i].location_kind, cases[i].kind) << i;
        EXPECT_EQ(msg_log()[i].line, cases[i].line) << i;
        EXPECT_EQ(msg_log()[i].column, cases[i].column) << i;
    }
}

TEST_F(HostMsg, DebugOutputFollowsModuleLevels)
{
    // With HOLVA at level 2, messages of level 2 or lower are kept and level 3 is dropped. OTHER
    // has no level set, so even its level 1 is dropped. MSG_D collects printf text and logs it on
    // post, giving two debug entries.
    msg_set_debug_level("HOLVA", 2);
    msg_local_vdebug("HOLVA", 2, "%s", "shown");
    msg_local_vdebug("HOLVA", 3, "%s", "too detailed");
    msg_local_vdebug("OTHER", 1, "%s", "other module is off");
    MSG_D debug("HOLVA", 1);
    debug.printf("value %d", 42);
    debug.post();
    ASSERT_EQ(msg_debug_log().size(), 2u);
    EXPECT_EQ(msg_debug_log()[0].text, "shown");
    EXPECT_EQ(msg_debug_log()[1].text, "value 42");
    // Resets the level so later tests see HOLVA debugging off again.
    msg_set_debug_level("HOLVA", 0);
}

TEST_F(HostMsg, ThrowingHandlerCarriesTheReport)
{
    // While this scope lives, an internal error is thrown as an exception carrying the report
    // instead of ending the process.
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    try {
        MSG_INTERNAL_ERROR::report("x != NULL", "HOLVA", "holva_area", 17);
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
        EXPECT_EQ(error.condition(), "x != NULL");
        EXPECT_EQ(error.module(), "HOLVA");
        EXPECT_EQ(error.file(), "holva_area");
        EXPECT_EQ(error.line(), 17);
    }
}

TEST(HostMsgDeathTest, DefaultInternalErrorPrintsOneLineAndAborts)
{
    // Without a throw scope, the default handler writes one line to standard error and aborts.
    // EXPECT_DEATH runs the call in a child and matches that line.
    EXPECT_DEATH(MSG_INTERNAL_ERROR::report("x != NULL", "HOLVA", "holva_area", 17),
                 "Internal Error: Sub-system: HOLVA, File: holva_area, Line: 17, Condition: x != NULL");
}

} // namespace

namespace {

// The environment is read when the service first needs it, which may be
// during start-up. So these checks run in a fresh copy of this program
// started with the variables already set; in the ordinary run they skip.
void run_with_environment(const char* test_name, const char* variable, const char* value)
{
    // Zero-filled and read with one byte to spare, so the path stays terminated; readlink adds no
    // terminator.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The variable is set only for the child command. Quoting keeps commas in the value and spaces
    // in the path intact, and the filter runs just the named child test. std::system returns 0
    // only when the child exits with success, which Google Test does only when its tests pass.
    std::string command = std::string(variable) + "='" + value + "' '" + self + "' --gtest_filter=" + test_name +
                          " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(HostEnvironment, ConfigurationSwitchesComeFromTheEnvironment)
{
    // A key given with no value, such as bare_key, counts as on.
    run_with_environment("HostEnvironmentChild.ConfigurationSwitches", "HOLVA_CFG",
                         "holva_debug_pragma=on,holva_enable_hex_pragmas=off,bare_key");
}

TEST(HostEnvironment, DebugLevelsComeFromTheEnvironment)
{
    // The empty item between the commas and the item with an empty name must leave levels
    // untouched; the empty name still reads 0 in the child.
    run_with_environment("HostEnvironmentChild.DebugLevels", "HOLVA_MSG_DEBUG", "HOLVA=2,,OTHER=1,=5");
}

TEST(HostEnvironmentChild, ConfigurationSwitches)
{
    if (std::getenv("HOLVA_CFG") == nullptr)
        GTEST_SKIP() << "runs only as the child of ConfigurationSwitchesComeFromTheEnvironment";
    // For a key with no value, cfg_is_on returns its second argument, which defaults to false.
    EXPECT_EQ(cfg_is_on("holva_debug_pragma"), ZELMAR_TRUE);
    EXPECT_EQ(cfg_is_on("holva_enable_hex_pragmas", ZELMAR_TRUE), ZELMAR_FALSE);
    EXPECT_EQ(cfg_is_on("bare_key"), ZELMAR_TRUE);
    EXPECT_EQ(cfg_is_on("unset_key"), ZELMAR_FALSE);
    EXPECT_EQ(cfg_is_on("unset_key", ZELMAR_TRUE), ZELMAR_TRUE);
    // Code overrides the environment until it forgets its own value.
    cfg_set("holva_debug_pragma", false);
    EXPECT_EQ(cfg_is_on("holva_debug_pragma"), ZELMAR_FALSE);
    cfg_unset("holva_debug_pragma");
    EXPECT_EQ(cfg_is_on("holva_debug_pragma"), ZELMAR_TRUE);
}

TEST(HostEnvironmentChild, DebugLevels)
{
    if (std::getenv("HOLVA_MSG_DEBUG") == nullptr)
        GTEST_SKIP() << "runs only as the child of DebugLevelsComeFromTheEnvironment";
    // debug_messages_enabled(module, level) holds for levels up to the module's own level, parsed
    // from HOLVA_MSG_DEBUG.
    EXPECT_EQ(msg_get_debug_level("HOLVA"), 2);
    EXPECT_EQ(msg_get_debug_level("OTHER"), 1);
    EXPECT_EQ(msg_get_debug_level(""), 0);
    EXPECT_TRUE(MSG_D::debug_messages_enabled("HOLVA", 2));
    EXPECT_FALSE(MSG_D::debug_messages_enabled("HOLVA", 3));
}

} // namespace
