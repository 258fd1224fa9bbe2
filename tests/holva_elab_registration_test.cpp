/*
 * Exercises the registration methods of HOLVA_ELAB_INFO_CORE on a context that SetUp makes for a
 * Verilog module entity under the fixture's root. The tests cover assignment records with their
 * interned strings and location copies, the invalid and front-end-only lists, rename information,
 * group names, the equality of HOLVA_GROUP_TYPE, and the parsing of attribute texts into
 * point-to-point records with their message numbers. Records are read back through
 * export_assignment and the get_*_list accessors, and message numbers through the fixture's
 * message log, which is cleared before each checked call. The last two tests run in child
 * processes, because what they check depends on a configuration key read once per process.
 */
#include "holva_elab_fixture.h"

#include "holva_host/cfg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <string>
#include <vector>

namespace {

// context() dereferences the pointer set in SetUp, so it can be used only after the base fixture's
// SetUp has run.
class REGISTRATION_TEST : public HOLVA_ELAB_FIXTURE
{
protected:
    void SetUp() override
    {
        HOLVA_ELAB_FIXTURE::SetUp();
        // Keeps the address of the context that hdb_context returns for a Verilog module entity
        // under the fixture's root.
        m_context = &hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    }

    HOLVA_ELAB_INFO_CORE& context() { return *m_context; }

    HOLVA_ELAB_INFO_CORE* m_context = nullptr;
};

TEST_F(REGISTRATION_TEST, FrontEndAssignmentsAreInternedAndCarryTheirOwnLocation)
{
    std::string target = "u1|q";
    std::string value = "4";
    // Allocated on the heap and deleted right after registration.
    auto* where = new MSG_TEXT_LOCATION_SCHEMA("a.v", 10, 3);
    // The target and value come from local buffers. EXPECT_EQ on char pointers compares addresses,
    // so the checks below require the interned pointers, not the caller's buffers.
    context().register_assignment(target.c_str(), ACF_VARIABLE_MAX_FANOUT, value.c_str(), where);
    MSG_OBJECT_LOCATION_SCHEMA netlist_object("cell");
    // An entity assignment has no target; its record's target is null.
    context().register_entity_assignment(ACF_VARIABLE_KEEP_HIERARCHY, "ON", &netlist_object);
    // A null location is allowed here and gives a record without a location;
    // register_entity_assignment rejects it (see the next test).
    context().register_assignment("u2", ACF_VARIABLE_MAX_FANOUT, "2", nullptr);
    delete where;  // the records hold copies

    const HOLVA_ELAB_INFO_CORE::ASGN_LIST& records = *context().export_assignment();
    ASSERT_EQ(records.size(), 3u);
    // Records are in call order.
    auto record = records.begin();
    EXPECT_EQ(record->target, interned("u1|q"));
    EXPECT_EQ(record->value, interned("4"));
    EXPECT_EQ(record->source, nullptr);
    EXPECT_EQ(record->section, nullptr);
    EXPECT_EQ(record->type, ACF_VARIABLE_MAX_FANOUT);
    ASSERT_TRUE(record->location);
    EXPECT_EQ(record->location->cast_to_text()->get_line(), 10);
    ++record;
    EXPECT_EQ(record->target, nullptr);
    EXPECT_EQ(record->value, interned("ON"));
    // A location that is no text position is copied as what it is.
    ASSERT_TRUE(record->location);
    EXPECT_EQ(record->location->cast_to_text(), nullptr);
    ++record;
    EXPECT_FALSE(record->location);
}

TEST_F(REGISTRATION_TEST, MissingArgumentsAreInternalErrors)
{
    // Each case leaves out one argument; every case must raise the internal error with the
    // context's prefix.
    MSG_TEXT_LOCATION_SCHEMA where("a.v", 1, 1);
    struct CASE
    {
        std::function<void()> call;
        const char* error;
    } cases[] = {
        {[&] { context().register_assignment(nullptr, ACF_VARIABLE_MAX_FANOUT, "1", &where); }, "Name is empty"},
        {[&] { context().register_assignment("n", ACF_VARIABLE_NONE, "1", &where); }, "Assignment is empty"},
        {[&] { context().register_assignment("n", ACF_VARIABLE_MAX_FANOUT, nullptr, &where); }, "Value is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_NONE, "1", &where); }, "Assignment is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_MAX_FANOUT, nullptr, &where); }, "Value is empty"},
        {[&] { context().register_entity_assignment(ACF_VARIABLE_MAX_FANOUT, "1", nullptr); }, "Location is empty"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of(c.call), std::string("HOLVA/holva_elab_info_core: ") + c.error);
    EXPECT_EQ(context().export_assignment(), nullptr) << "nothing half-made was kept";
}

TEST_F(REGISTRATION_TEST, RejectedAndFrontEndOnlyAssignmentsKeepTheCallersOrder)
{
    MSG_TEXT_LOCATION_SCHEMA where("a.v", 1, 1);
    // Accepted even with null value, location and extra text, and with reason NONE.
    EXPECT_TRUE(context().register_invalid_assignment("A", "b", &where,
                                                      HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE, "c"));
    EXPECT_TRUE(context().register_invalid_assignment("D", nullptr, nullptr, HOLVA_INVALID_ASSIGNMENT_REASON_NONE,
                                                      nullptr));
    // Goes to the front-end-only list, not the invalid one.
    context().register_verific_only_assignment("E", "f", &where, nullptr);

    const auto& invalid = *context().get_invalid_asgn_list();
    ASSERT_EQ(invalid.size(), 2u);
    EXPECT_EQ(invalid.front().m_first, interned("A"));
    EXPECT_EQ(invalid.front().m_second, interned("b"));
    EXPECT_EQ(invalid.front().m_location, &where);  // the caller's, not a copy
    EXPECT_EQ(invalid.front().m_reason, HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE);
    EXPECT_EQ(invalid.front().m_third, interned("c"));
    EXPECT_EQ(invalid.back().m_second, nullptr);
    EXPECT_EQ(invalid.back().m_third, nullptr);
    const auto& only = *context().get_verific_only_asgn_list();
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only.front().m_first, interned("E"));
    EXPECT_EQ(only.front().m_third, nullptr);
}

TEST_F(REGISTRATION_TEST, RenameInformationKeepsTheFirstKeyPointer)
{
    // Two buffers with equal content, so the map key's address shows which registration set it.
    std::string first_key = "net";
    std::string second_key = "net";
    context().register_edif_rename_info("a", first_key.c_str(), "b", "c");
    context().register_edif_rename_info("x", second_key.c_str(), "y", "z");
    context().register_edif_rename_info("p", "alpha", "q", "r");
    // A null key is not stored, so the map holds two entries.
    context().register_edif_rename_info("never", nullptr, "stored", "");
    const auto& renames = *context().get_rename_info_list();
    ASSERT_EQ(renames.size(), 2u);
    EXPECT_STREQ(renames.begin()->first, "alpha");  // byte order
    auto net = renames.find("net");
    // The second "net" registration replaced the value (x, y, z), but the key still points into
    // the first buffer.
    EXPECT_EQ(net->first, first_key.c_str());
    EXPECT_STREQ(net->second.m_first, "x");
    EXPECT_STREQ(net->second.m_second, "y");
    EXPECT_STREQ(net->second.m_third, "z");
}

TEST_F(REGISTRATION_TEST, GroupsAreInternedAndOverwritten)
{
    // Registering "bus" again overwrites its count and ranges; m_groups is the fixture's table,
    // keyed by interned name.
    context().register_group_name("bus", 1, {{7, 0}});
    context().register_group_name("bus", 2, {{3, 0}, {7, 4}});
    // A count of 5 with one range is stored as 1.
    context().register_group_name("wide", 5, {{1, 0}});  // counts only ranges it has
    ASSERT_EQ(m_groups.size(), 2u);
    EXPECT_EQ(m_groups.begin()->first, interned("bus"));
    EXPECT_EQ(m_groups.begin()->second.m_count, 2);
    EXPECT_EQ(m_groups.begin()->second.m_ranges.size(), 2u);
    EXPECT_EQ(m_groups.at(interned("wide")).m_count, 1);
}

TEST(GroupType, EqualityReadsOnlyWhatBothHold)
{
    using R = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Equal when the counts match and the first count ranges agree. A range present on one side
    // only within the count makes them unequal; ranges past the count, and every range when the
    // count is zero or negative, are not compared.
    struct CASE
    {
        HOLVA_GROUP_TYPE a, b;
        bool equal;
    } cases[] = {
        {{2, R{{1, 0}, {3, 2}}}, {2, R{{1, 0}, {3, 2}, {9, 9}}}, true},
        {{2, R{{1, 0}, {3, 2}}}, {2, R{{1, 0}, {3, 1}}}, false},
        {{2, R{{1, 0}, {3, 2}}}, {1, R{{1, 0}, {3, 2}}}, false},
        {{0, R{{1, 0}}}, {0, R{}}, true},
        {{-3, R{}}, {-3, R{{5, 5}}}, true},
        // Counts past the ranges (possible in a hand-made group) never read past them.
        {{1000, R{{1, 0}}}, {1000, R{{1, 0}}}, true},
        {{1000, R{{1, 0}}}, {1000, R{{1, 0}, {2, 2}}}, false},
        {{1000, R{}}, {1000, R{}}, true},
    };
    for (const CASE& c : cases) {
        // Checked in both directions and through != as well.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

// ---------------------------------------------------------------------------
// Attributes

struct RECORD
{
    const char* source;
    const char* target;
    const char* value;
};

// The records of a list as texts ("-" for none), for comparison.
std::vector<std::string> texts(const HOLVA_ELAB_INFO_CORE::ASGN_LIST& records)
{
    std::vector<std::string> out;
    for (const HOLVA_ASGN_TYPE& record : records)
        out.push_back(std::string(record.source ? record.source : "-") + " " + (record.target ? record.target : "-") +
                      " " + (record.value ? record.value : "-"));
    return out;
}

// Message numbers from the log, in the order they were logged.
std::vector<int> numbers()
{
    std::vector<int> out;
    for (const MSG_LOG_ENTRY& entry : msg_log())
        out.push_back(entry.number);
    return out;
}

TEST_F(REGISTRATION_TEST, PointToPointRules)
{
    // Each text is parsed twice into the same list: first as an entity option, then as an option
    // of instance u1. The instance run's expectations therefore include what the entity run left
    // there.
    struct CASE
    {
        const char* text;
        std::vector<std::string> entity_records;
        std::vector<int> entity_messages;
        bool entity_result;
        std::vector<std::string> instance_records;
        std::vector<int> instance_messages;
        bool instance_result;
    } cases[] = {
        {"-name MAX_FANOUT 4", {"- - 4"}, {}, true, {"- u1 4"}, {}, true},
        {"-name MAX_FANOUT 4 -to q", {"- q 4"}, {}, true, {"- q 4"}, {}, true},
        {"-name MAX_FANOUT 4 -from a", {}, {271006}, false, {"a u1 4"}, {}, true},
        {"-from a -to b -name MAX_FANOUT 4", {"a b 4"}, {}, true, {"a b 4"}, {271005}, false},
        {"-name MAX_FANOUT 4 -from a; MAX_FANOUT = 5", {"- - 5"}, {271006}, false, {"a u1 4", "- u1 5"}, {}, true},
        {"MAX_FANOUT = 4;", {}, {271004, 271012}, false, {}, {271004, 271013}, false},
        {"-name NOT_AN_ASSIGNMENT 4; MAX_FANOUT = 5", {"- - 5"}, {271000}, true, {"- u1 5"}, {271000}, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        HOLVA_ELAB_INFO_CORE::ASGN_LIST out;
        msg_clear_log();
        EXPECT_EQ(context().register_entity_internal_option(c.text, new MSG_TEXT_LOCATION_SCHEMA("e.v", 2, 4), &out),
                  c.entity_result);
        EXPECT_EQ(texts(out), c.entity_records);
        EXPECT_EQ(numbers(), c.entity_messages);
        msg_clear_log();
        EXPECT_EQ(context().register_instance_internal_option("u1", c.text,
                                                              new MSG_TEXT_LOCATION_SCHEMA("i.v", 3, 5), &out),
                  c.instance_result);
        EXPECT_EQ(texts(out), c.instance_records);
        EXPECT_EQ(numbers(), c.instance_messages);
    }
    // When a caller's list is given, the context's own list is never made.
    EXPECT_EQ(context().export_assignment(), nullptr) << "every record went to the caller's list";
}

TEST_F(REGISTRATION_TEST, AttributeMessagesCarryTheTextAndTheCallersLocation)
{
    // "-name" alone logs two messages; the second, 271013, is checked for its text and the
    // caller's file, line and column.
    EXPECT_FALSE(context().register_instance_internal_option("u7", "-name", new MSG_TEXT_LOCATION_SCHEMA("i.v", 9, 2),
                                                             nullptr));
    ASSERT_EQ(msg_log().size(), 2u);
    const MSG_LOG_ENTRY& bad = msg_log()[1];
    EXPECT_EQ(bad.number, 271013);
    EXPECT_EQ(bad.text, "Can't process ZELMAR_ATTRIBUTE \"-name\" on u7 from design file");
    EXPECT_EQ(bad.file, "i.v");
    EXPECT_EQ(bad.line, 9);
    EXPECT_EQ(bad.column, 2);
    EXPECT_EQ(bad.context, "");
    msg_clear_log();
    EXPECT_FALSE(context().register_entity_internal_option("-name MAX_FANOUT 1 -from x",
                                                           new MSG_TEXT_LOCATION_SCHEMA("e.v", 1, 1), nullptr));
    ASSERT_EQ(msg_log().size(), 1u);
    // The entity's message for -from without -to.
    EXPECT_EQ(msg_log()[0].text, "Can't create assignment -- point-to-point assignment does not contain both source "
                                 "and destination values");
    EXPECT_EQ(msg_log()[0].file, "e.v");
}

TEST_F(REGISTRATION_TEST, RecordsOwnTheirLocationCopies)
{
    // The context's own list, then a caller's; a location that is no text
    // position is copied as what it is. Run under AddressSanitizer, the copies
    // are freed exactly once whatever happens to the lists.
    context().register_entity_internal_option("MAX_FANOUT = 1", new MSG_OBJECT_LOCATION_SCHEMA("cell"), nullptr);
    context().register_instance_internal_option("u1", "MAX_FANOUT = 2", new MSG_TEXT_LOCATION_SCHEMA("a.v", 5, 6),
                                                nullptr);
    // Copying the list gives new location objects (checked below), not shared ones.
    HOLVA_ELAB_INFO_CORE::ASGN_LIST copy = *context().export_assignment();
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.front().location->cast_to_text(), nullptr);
    EXPECT_NE(copy.front().location.get(), context().export_assignment()->front().location.get());
    EXPECT_EQ(copy.back().location->cast_to_text()->get_column(), 6);
    HOLVA_ELAB_INFO_CORE::ASGN_LIST out = copy;
    // A successful call replaces the caller's list: the two copied records are gone.
    context().register_entity_internal_option("MAX_FANOUT = 3", new MSG_TEXT_LOCATION_SCHEMA("b.v", 1, 1), &out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"- - 3"}));
    // A failed parse leaves the caller's list as it was.
    context().register_entity_internal_option("=", new MSG_TEXT_LOCATION_SCHEMA("b.v", 1, 1), &out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"- - 3"}));
    // The clone info is owned here and keeps its own assignment list, which still holds both
    // records after initialize resets the context.
    std::unique_ptr<NL_CLONE_INFO> record(context().get_clone_info());
    context().initialize(context().get_entity(), root(), nullptr, nullptr, nullptr, nullptr, m_table.get(),
                         nullptr, nullptr, nullptr);
    auto* core = dynamic_cast<NL_CLONE_INFO_CORE*>(record.get());
    EXPECT_EQ(core->get_asgn_list()->size(), 2u);
    // A null location is an internal error even when a caller's list is given.
    EXPECT_EQ(internal_error_of([&] { context().register_entity_internal_option("MAX_FANOUT = 1", nullptr, &out); }),
              "HOLVA/holva_elab_info_core: location");
    EXPECT_EQ(
        internal_error_of([&] { context().register_instance_internal_option("u", "MAX_FANOUT = 1", nullptr, &out); }),
        "HOLVA/holva_elab_info_core: location");
}

TEST_F(REGISTRATION_TEST, SourceFillingFollowsTheKeyReadOncePerProcess)
{
    // Each case in a process of its own: the key is read once.
    // A fresh process, not a fork: an earlier test may have read it already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both starting values, each flipped before the second call; the second record follows the
    // first value, because the key was read at the first call.
    for (bool on : {false, true}) {
        EXPECT_EXIT(
            {
                msg_set_debug_level("HOLVA", 2);
                cfg_set("holva_auto_fill_source_for_instance_asgn_with_target", on);
                HOLVA_ELAB_INFO_CORE::ASGN_LIST out;
                context().register_instance_internal_option("u1", "-name MAX_FANOUT 4 -to q",
                                                            new MSG_TEXT_LOCATION_SCHEMA("i.v", 1, 1), &out);
                cfg_set("holva_auto_fill_source_for_instance_asgn_with_target", !on);
                context().register_instance_internal_option("u2", "-name MAX_FANOUT 5 -to r",
                                                            new MSG_TEXT_LOCATION_SCHEMA("i.v", 1, 1), &out);
                std::string expected_record = on ? "u2 r 5" : "- r 5";
                std::string expected_trace = std::string(on ? "Setting" : "Not setting") +
                                             " source u2 on assignment MAX_FANOUT value 5 target r";
                bool traced = !msg_debug_log().empty() && msg_debug_log().back().text == expected_trace;
                std::exit(texts(out) == std::vector<std::string>{expected_record} && traced ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(REGISTRATION_TEST, SourceFillingKeyIsReadAtTheFirstCallEvenWhenItNeedsNoSource)
{
    // The first call has no statement with a target, so it has no use for
    // the key; it is read there all the same, and switching it on later
    // changes nothing for the rest of the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second call's record "- r 5" has no source, although the key is on by then.
    EXPECT_EXIT(
        {
            cfg_set("holva_auto_fill_source_for_instance_asgn_with_target", false);
            HOLVA_ELAB_INFO_CORE::ASGN_LIST first;
            context().register_instance_internal_option("u1", "MAX_FANOUT = 4",
                                                        new MSG_TEXT_LOCATION_SCHEMA("i.v", 1, 1), &first);
            cfg_set("holva_auto_fill_source_for_instance_asgn_with_target", true);
            HOLVA_ELAB_INFO_CORE::ASGN_LIST second;
            context().register_instance_internal_option("u2", "-name MAX_FANOUT 5 -to r",
                                                        new MSG_TEXT_LOCATION_SCHEMA("i.v", 1, 1), &second);
            std::exit(texts(first) == std::vector<std::string>{"- u1 4"} &&
                              texts(second) == std::vector<std::string>{"- r 5"}
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
