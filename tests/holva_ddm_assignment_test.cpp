// The bridge's global and entity assignments on both roads.
#include "holva_system_export.h"

#include "holva_host/cdb_snaw.h"
#include "holva_host/cmp.h"
#include "holva_host/ddm.h"
#include "holva_host/dms.h"
#include "holva_host/gtn.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include "holva_design_fixture.h"
#include "holva_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using PAIRS = std::vector<std::pair<std::string, std::string>>;

// Fixture that puts the message state and the CDB_SNAW DDM switch back to a known start around the
// base design fixture, so each test begins on the HDB road with empty logs.
class DdmAssignmentTest : public HOLVA_DESIGN_FIXTURE
{
protected:
    void SetUp() override
    {
        // The debug level and both logs are reset before the base setup, because later checks
        // compare the whole debug log and count recoverable errors, so entries left by an earlier
        // test would break them.
        msg_set_debug_level("HOLVA", 0);
        msg_clear_debug_log();
        MSG_INTERNAL_ERROR::clear_recoverable_log();
        // Tests that need DDM targets turn this on themselves; forcing it off here keeps the other
        // tests off that road.
        CDB_SNAW::set_ddm(false);
        HOLVA_DESIGN_FIXTURE::SetUp();
    }

    void TearDown() override
    {
        // The base teardown runs first, then the switch and the debug level are reset, since some
        // tests raise the level to 3 to record traces.
        HOLVA_DESIGN_FIXTURE::TearDown();
        CDB_SNAW::set_ddm(false);
        msg_set_debug_level("HOLVA", 0);
    }

    // An applied statement of the DDM, as a settings file would hold it.
    GTN_CONSTRAINT_STMT* ddm_statement(const char* command, const char* name, const char* value,
                                       std::vector<std::pair<std::string, std::string>> extra = {},
                                       unsigned line = 1)
    {
        GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, command, "proj.ksf", line);
        stmt->add_string_arg("-name", name);
        // The value argument is named "value" with no leading dash, unlike "-name".
        stmt->add_string_arg("value", value);
        // Extra arguments are added after the name and value; passing {"-entity", "counter"} is
        // how the tests make an entity assignment.
        for (const auto& argument : extra)
            stmt->add_string_arg(argument.first, argument.second);
        GTN_CONSTRAINT_STMT* stmts[] = {stmt};
        // The statement is applied at once, so the getters see it straight away; applying also
        // rebuilds the assignment cache, as EntityAssignmentListLivesUntilTheCacheIsRebuilt
        // checks.
        gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, stmts);
        // The statement is returned so a test can later set flags on it, as
        // DefaultValueFlagAndNeverAssigned does.
        return stmt;
    }

    // An HDB assignment with its option in a section.
    HDB_OPTION* hdb_option(HDB_SECTION* section, ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                           const std::string& origin)
    {
        // The origin stored here shows up in the HDB multi-value origin text, for example
        // "Assignment SEARCH_PATH = /ip at a.ksf:3".
        HDB_CREATE_ASGN_INFO info;
        info.m_variable = variable;
        info.m_value = value;
        info.m_origin = origin;
        HDB_ASSIGNMENT* assignment = section->get_asgn_container()->create_assignment(info);
        // The option is linked to the assignment just made, so a test can reach that assignment
        // through get_assignment() to set or test its flags.
        return section->add_option(variable, value, assignment);
    }

};

}  // namespace

// On the HDB road, a global getter reads the root namespace unless a section is named, and returns
// the caller's default when the variable, the section or the facade is missing.
TEST_F(DdmAssignmentTest, HdbGlobalGettersReadTheRootOrTheUnnamedSection)
{
    hdb_option(&m_ns, ACF_VARIABLE_SAFE_STATE_MACHINE, "ON", "a.ksf:1");
    hdb_option(&m_ns, ACF_VARIABLE_MAX_FANOUT, "40", "a.ksf:2");
    hdb_option(&m_ns, ACF_VARIABLE_OPTIMIZATION_GOAL, "AREA", "a.ksf:3");
    hdb_option(&m_ns, ACF_VARIABLE_DEVICE, "X100", "a.ksf:4");
    // The partition section has an empty name; its MAX_FANOUT of 8 must not hide the root's 40
    // when no section is asked for.
    HDB_SECTION* partition = m_ns.create_section(ACF_SECTION_PARTITION, "");
    hdb_option(partition, ACF_VARIABLE_MAX_FANOUT, "8", "a.ksf:5");

    EXPECT_TRUE(HOLVA_DDM_WRAPPER::get_global_bool_assignment(ACF_VARIABLE_SAFE_STATE_MACHINE, false));
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_MAX_FANOUT, -1), 40);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_MAX_FANOUT, -1, ACF_SECTION_PARTITION), 8);
    // A section the design does not have gives the default.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_MAX_FANOUT, -1, ACF_SECTION_CLOCK), -1);
    // The stored text "AREA" is read back as the enum value ACF_ENUM_VALUE_AREA.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_enum_assignment(ACF_VARIABLE_OPTIMIZATION_GOAL, ACF_ENUM_VALUE_NONE),
              ACF_ENUM_VALUE_AREA);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_DEVICE, "none"), "X100");
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_assignment_as_string(ACF_VARIABLE_DEVICE, "none"), "X100");
    // FAMILY was never assigned, so the caller's default "none" comes back.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_FAMILY, "none"), "none");

    // With no facade the HDB road has nothing to read, so even MAX_FANOUT, set above, falls back
    // to -1.
    KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_MAX_FANOUT, -1), -1);
}

// On the DDM road the section argument makes no difference: the value comes from the applied
// set_global_assignment statements.
TEST_F(DdmAssignmentTest, DdmGlobalGettersIgnoreTheSection)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    ddm_statement("set_global_assignment", "MAX_FANOUT", "40");
    // The lower-case text "block" still reads back as ACF_ENUM_VALUE_BLOCK.
    ddm_statement("set_global_assignment", "RAM_STYLE", "block");
    ddm_statement("set_global_assignment", "DEVICE", "X100");
    // A bool written with the last argument true is applied, so it reads back both as a bool and,
    // through get_global_assignment_as_string, as "true".
    HOLVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(ACF_VARIABLE_SAFE_STATE_MACHINE, true, {}, true);

    // CLOCK is asked for here, yet the global value 40 still comes back.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_int_assignment(ACF_VARIABLE_MAX_FANOUT, -1, ACF_SECTION_CLOCK), 40);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_enum_assignment(ACF_VARIABLE_RAM_STYLE, ACF_ENUM_VALUE_NONE),
              ACF_ENUM_VALUE_BLOCK);
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::get_global_bool_assignment(ACF_VARIABLE_SAFE_STATE_MACHINE, false));
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_assignment_as_string(ACF_VARIABLE_SAFE_STATE_MACHINE, ""), "true");
    // On this road the device name is read from the DEVICE global assignment.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_device_name(), "X100");
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_FAMILY, "none"), "none");
}

// A variable counts as default when it was never assigned or when its assignment or statement
// carries the default-value flag, and this is checked on both roads.
TEST_F(DdmAssignmentTest, DefaultValueFlagAndNeverAssigned)
{
    // The option is given an empty origin; it is still a real assignment and so not a default
    // until it is flagged.
    HDB_OPTION* option = hdb_option(&m_ns, ACF_VARIABLE_MAX_FANOUT, "40", "");
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_RAM_STYLE));
    EXPECT_FALSE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_MAX_FANOUT));
    // The flag is set on the assignment behind the option, not on the option itself.
    option->get_assignment()->set_flag(HDB_ASSIGNMENT::FLAG_DEFAULT_VALUE, nullptr);
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_MAX_FANOUT));

    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    // Once the DDM flow is on there is no statement for MAX_FANOUT yet, so it still reports
    // default.
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_MAX_FANOUT));
    GTN_CONSTRAINT_STMT* stmt = ddm_statement("set_global_assignment", "MAX_FANOUT", "40");
    EXPECT_FALSE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_MAX_FANOUT));
    // The flag is set after the statement was applied, and the next query sees it, so the flag is
    // read from the statement at query time.
    stmt->set_flag(GTN_CONSTRAINT_STMT::FLAG_DEFAULT_VALUE);
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::is_global_assignment_default_value(ACF_VARIABLE_MAX_FANOUT));
}

// Multi-value getters append every assignment in creation order and keep duplicates; the two roads
// differ only in how they write origins.
TEST_F(DdmAssignmentTest, MultiValuesKeepOrderAndDuplicates)
{
    hdb_option(&m_ns, ACF_VARIABLE_SEARCH_PATH, "/ip", "a.ksf:3");
    hdb_option(&m_ns, ACF_VARIABLE_SEARCH_PATH, "/ip", "a.ksf:9");
    // The list starts with "kept" to show that the getter appends to the caller's vector rather
    // than replacing it.
    std::vector<std::string> values = {"kept"};
    HOLVA_DDM_WRAPPER::get_global_multi_string_assignment(ACF_VARIABLE_SEARCH_PATH, values);
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "/ip", "/ip"}));
    PAIRS pairs;
    HOLVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(ACF_VARIABLE_SEARCH_PATH, pairs);
    // On the HDB road the origin is a full sentence built from the variable name, the value and
    // the stored origin.
    EXPECT_EQ(pairs, (PAIRS{{"/ip", "Assignment SEARCH_PATH = /ip at a.ksf:3"},
                            {"/ip", "Assignment SEARCH_PATH = /ip at a.ksf:9"}}));

    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    ddm_statement("set_global_assignment", "SEARCH_PATH", "/lib", {}, 7);
    ddm_statement("set_global_assignment", "SEARCH_PATH", "/lib", {}, 120);
    // The vectors are cleared so that only what the DDM road returns is compared.
    pairs.clear();
    HOLVA_DDM_WRAPPER::get_global_multi_string_assignment_to_origin_map(ACF_VARIABLE_SEARCH_PATH, pairs);
    // On the DDM road the origin is just file:line.
    EXPECT_EQ(pairs, (PAIRS{{"/lib", "proj.ksf:7"}, {"/lib", "proj.ksf:120"}}));
    values.clear();
    HOLVA_DDM_WRAPPER::get_global_multi_string_assignment(ACF_VARIABLE_SEARCH_PATH, values);
    // After the switch only the DDM statements are listed, not the HDB options added earlier.
    EXPECT_EQ(values, (std::vector<std::string>{"/lib", "/lib"}));
}

// With the flag true the entity name must match exactly; with false a lower-cased name is tried as
// well, so "Counter" and "COUNTER" reach the assignments on "counter".
TEST_F(DdmAssignmentTest, DdmEntityAssignmentsFallBackToLowerCaseOnlyWhenAsked)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    ddm_statement("set_global_assignment", "HDL_MESSAGE_LEVEL", "ERROR", {{"-entity", "counter"}}, 3);
    ddm_statement("set_global_assignment", "HDL_MESSAGE_LEVEL", "INFO", {{"-entity", "counter"}}, 4);
    ddm_statement("set_global_assignment", "HDL_MESSAGE_LEVEL", "ERROR", {{"-entity", "counter"}}, 5);

    EXPECT_FALSE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "Counter", true,
                                                                 nullptr));
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "Counter", false,
                                                                nullptr));
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity_string_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "COUNTER", false, "none",
                                                              nullptr),
              "ERROR");
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity_string_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "COUNTER", true, "none",
                                                              nullptr),
              "none");
    std::map<std::string, std::string> origins;
    HOLVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "counter", true,
                                                                 origins, nullptr);
    EXPECT_EQ(origins, (std::map<std::string, std::string>{{"ERROR", "proj.ksf:5"}, {"INFO", "proj.ksf:4"}}));

    // Without a DDM database the list is simply empty, whatever the flow.
    HOLVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    EXPECT_TRUE(
        HOLVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "counter", true).empty());
}

// The entity list is the assignment cache's own: the reference holds through
// reads and statements not yet applied; an applied statement rebuilds the
// cache, and only a new ask sees what it added.
TEST_F(DdmAssignmentTest, EntityAssignmentListLivesUntilTheCacheIsRebuilt)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    ddm_statement("set_global_assignment", "HDL_MESSAGE_LEVEL", "ERROR", {{"-entity", "counter"}});
    // The lambda returns the list's address so the test can tell whether a later ask gets the same
    // vector.
    auto ask = [] {
        return &HOLVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "counter", true);
    };
    const std::vector<GTN_ASGN_CACHE::ASGN_INFO>* infos = ask();
    // ASSERT stops the test here, because front() is called on this list further down.
    ASSERT_EQ(infos->size(), 1u);

    // None of these three calls applies a statement: two are reads, and the write passes false as
    // its last argument so it is not applied.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_DEVICE, "none"), "none");
    EXPECT_FALSE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_MAX_FANOUT, "counter", false, nullptr));
    HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_TOP_LEVEL_ENTITY, "top", {}, false,
                                                                   false);
    // The cache was not rebuilt, so the old pointer is still the one handed out.
    EXPECT_EQ(ask(), infos);
    EXPECT_EQ(infos->front().get_string_value(), "ERROR");

    // Applying a statement rebuilds the cache, so the old infos pointer must not be used after
    // this; only fresh asks are made.
    ddm_statement("set_global_assignment", "HDL_MESSAGE_LEVEL", "INFO", {{"-entity", "counter"}});
    ASSERT_EQ(ask()->size(), 2u);
    EXPECT_EQ(ask()->back().get_string_value(), "INFO");
}

// On the HDB road, entity assignments are read from the entity section of the source component
// with the entity's name, inside the namespace passed in.
TEST_F(DdmAssignmentTest, HdbEntityAssignmentsLiveInTheComponentsEntitySection)
{
    // The component gets the lower-case name, so the mixed-case lookups below only work when
    // lower-case fallback is allowed.
    HDB_SOURCE_COMPONENT* component = m_ns.create_component("counter");
    HDB_SECTION* section = component->create_section(ACF_SECTION_ENTITY, "");
    hdb_option(section, ACF_VARIABLE_HDL_MESSAGE_LEVEL, "ERROR", "a.ksf:1");
    hdb_option(section, ACF_VARIABLE_HDL_MESSAGE_LEVEL, "INFO", "a.ksf:2");
    hdb_option(section, ACF_VARIABLE_HDL_MESSAGE_LEVEL, "ERROR", "a.ksf:3");

    const auto variable = ACF_VARIABLE_HDL_MESSAGE_LEVEL;
    EXPECT_TRUE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(variable, "Counter", false, &m_ns));
    // With the flag true, "Counter" is not matched against the component "counter".
    EXPECT_FALSE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(variable, "Counter", true, &m_ns));
    EXPECT_FALSE(HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_MAX_FANOUT, "counter", true, &m_ns));
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity_string_assignment(variable, "counter", true, "none", &m_ns), "ERROR");
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_entity_string_assignment(variable, "other", false, "none", &m_ns), "none");
    std::map<std::string, std::string> origins;
    // Here too the map keeps one origin per value; for the repeated ERROR it is a.ksf:3.
    HOLVA_DDM_WRAPPER::get_entity_string_assignments_and_origins(variable, "COUNTER", false, origins, &m_ns);
    EXPECT_EQ(origins, (std::map<std::string, std::string>{{"ERROR", "a.ksf:3"}, {"INFO", "a.ksf:2"}}));

    // Passing a null namespace on the HDB road raises an internal error whose text ends in the
    // failed condition, here "ns".
    EXPECT_EQ(internal_error_of([] {
                  HOLVA_DDM_WRAPPER::entity_has_string_assignment(ACF_VARIABLE_HDL_MESSAGE_LEVEL, "x", true, nullptr);
              }),
              "HOLVA/holva_ddm_wrapper: ns");
}

// Each global writer first checks that the DDM flow is on; the fixture leaves it off, so each must
// fail on that condition.
TEST_F(DdmAssignmentTest, GlobalWritersBelongToTheDdmFlow)
{
    std::vector<std::function<void()>> writers = {
        [] { HOLVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(ACF_VARIABLE_SAFE_STATE_MACHINE, true, {},
                                                                           true); },
        [] { HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_DEVICE, "X", {}, false,
                                                                            true); },
        [] { HOLVA_DDM_WRAPPER::modify_existing_string_assignment_with_arguments(ACF_VARIABLE_DEVICE, {}); },
    };
    for (const auto& writer : writers)
        EXPECT_EQ(internal_error_of(writer), "HOLVA/holva_ddm_wrapper: HOLVA_DDM_WRAPPER::is_ddm_flow()");
}

// A written statement is marked generated and carries its extra arguments and properties, but only
// an applied one shows up in the getters.
TEST_F(DdmAssignmentTest, WrittenStatementsShowOnlyWhenApplied)
{
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    // The last argument false leaves the statement unapplied, so the read below still gives the
    // default.
    HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_TOP_LEVEL_ENTITY, "top",
                                                                   {{"-comment", "driver"}}, true, false);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_global_string_assignment(ACF_VARIABLE_TOP_LEVEL_ENTITY, "none"), "none");
    HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_TOP_LEVEL_ENTITY, "chip",
                                                                   {{"-comment", "driver"}}, true, true);
    // The statement is read back straight from the GTN global assignment info, so its flags and
    // arguments can be checked.
    auto info = gtn_get_global_asgn_info(m_db, ACF_VARIABLE_TOP_LEVEL_ENTITY);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->get_string_value(), "chip");
    EXPECT_TRUE(info->m_stmt->test_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED));
    // The "-comment" pair given to the writer is now an argument of the statement.
    EXPECT_EQ(info->m_stmt->get_arg("-comment")->get_value_as_string(), "driver");

    // Properties become statement properties; each value is a boost variant, read here as a
    // std::string.
    HOLVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(ACF_VARIABLE_AUTO_RAM_RECOGNITION, false,
                                                                  {{"origin", "gui"}}, true);
    auto bool_info = gtn_get_global_asgn_info(m_db, ACF_VARIABLE_AUTO_RAM_RECOGNITION);
    ASSERT_TRUE(bool_info);
    EXPECT_FALSE(bool_info->get_bool_value());
    const DDM_PROPERTY_VALUE* property = bool_info->m_stmt->get_property("origin");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(boost::get<std::string>(*property), "gui");
}

TEST_F(DdmAssignmentTest, DeviceNameOnBothRoads)
{
    // On the HDB road a chip must exist before the device name can be read or set.
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::get_device_name(); }), "HOLVA/holva_ddm_wrapper: hdb_chip != 0");
    HDB_CHIP* chip = m_ns.create_chip("chip");
    // A chip that has no device yet cannot take a new device name: the setter only changes an
    // existing one.
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::set_device_name("X"); }), "HOLVA/holva_ddm_wrapper: device");
    chip->set_device("X100");
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_device_name(), "X100");
    // The setter changes the chip's device, as the next check reads through the chip itself.
    HOLVA_DDM_WRAPPER::set_device_name("X200");
    EXPECT_EQ(chip->get_device()->get_name(), "X200");

    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    // On the DDM road with no DEVICE statement there is nothing for the setter to change.
    EXPECT_EQ(internal_error_of([] { HOLVA_DDM_WRAPPER::set_device_name("X"); }),
              "HOLVA/holva_ddm_wrapper: asgn_info_result");
    // This statement has only "-name", so it starts with a single argument.
    GTN_CONSTRAINT_STMT* stmt = GTN_CONSTRAINT_STMT_MANAGER::get().create(m_db, "set_global_assignment", "p.ksf", 2);
    stmt->add_string_arg("-name", "DEVICE");
    GTN_CONSTRAINT_STMT* stmts[] = {stmt};
    gtn_apply_constraint_stmts_on_hierarchy_tree(m_db, stmts);
    // The statement has no value yet: the device name adds one, then replaces it.
    HOLVA_DDM_WRAPPER::set_device_name("X300");
    // Two arguments now: "-name" and the value the setter added.
    EXPECT_EQ(stmt->get_args().size(), 2u);
    GTN_ASGN_MANAGER::get().clear();
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_device_name(), "X300");
    HOLVA_DDM_WRAPPER::set_device_name("X400");
    // The second set changes the value in place: the argument count stays at two.
    EXPECT_EQ(stmt->get_args().size(), 2u);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_device_name(), "X400");
}

// On the DDM road a module gets an applied, generated statement, an instance gets an unapplied
// set_instance_assignment on its hierarchical path, and each gets debug traces.
TEST_F(DdmAssignmentTest, NewAssignmentOnDdmTargets)
{
    // Turned on only for this test; SetUp and TearDown put it back to false.
    CDB_SNAW::set_ddm(true);
    // Level 3 makes the wrapper write the traces that are compared against the debug log below.
    msg_set_debug_level("HOLVA", 3);
    GTN_ENTITY* entity =
        GTN_ENTITY_MANAGER::get().create_entity(m_db, "Core", "lib", HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    // The module is tied to entity "Core", so its assignment is found under "core" only with
    // lower-case fallback (flag false).
    DDM_MODULE* module = m_db->create_module("core", entity, nullptr);
    DDM_MODULE* top = m_db->create_module("top", nullptr, nullptr);
    DDM_INSTANCE* u1 = m_db->create_instance("u1", top, module);

    // The last argument true applies the statement; the instance call below passes false and stays
    // unapplied.
    HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(module), ACF_SECTION_CLOCK,
                                             ACF_VARIABLE_PRESERVE_REGISTER, "ON", true);
    HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(u1), ACF_SECTION_GLOBAL, ACF_VARIABLE_MAX_FANOUT, "9",
                                             false);
    const auto& stmts = m_db->stmt_store();
    ASSERT_EQ(stmts.size(), 2u);
    EXPECT_TRUE(stmts[0]->is_applied());
    EXPECT_TRUE(stmts[0]->test_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED));
    EXPECT_EQ(stmts[1]->get_command(), "set_instance_assignment");
    // The instance target is written as the path from the top module, "top|u1".
    EXPECT_EQ(stmts[1]->get_arg("-to")->get_value_as_string(), "top|u1");
    EXPECT_FALSE(stmts[1]->is_applied());
    EXPECT_TRUE(stmts[1]->test_flag(GTN_CONSTRAINT_STMT::FLAG_GENERATED));
    // The module's assignment is now an entity assignment of its unit.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_asgn_infos_for_entity_assignment(ACF_VARIABLE_PRESERVE_REGISTER, "core", false)
                  .size(),
              1u);

    std::vector<std::string> traces;
    for (const MSG_DEBUG_ENTRY& entry : msg_debug_log())
        traces.push_back(entry.text);
    EXPECT_EQ(traces, (std::vector<std::string>{"Creating new assignment on DDM Module (core)",
                                                "Added string assignment on core",
                                                "Creating new assignment on DDM Instance (top|u1)",
                                                "Added string assignment on top|u1"}));

    HDB_NAMESPACE ns;
    // An HDB instance name is not a target the DDM road accepts, so the call raises the
    // unsupported-type error.
    HDB_INSTANCE_NAME* iname = ns.create_instance(nullptr, "top", nullptr);
    EXPECT_EQ(internal_error_of([&] {
                  HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(iname), ACF_SECTION_GLOBAL,
                                                           ACF_VARIABLE_MAX_FANOUT, "1", false);
              }),
              "HOLVA/holva_ddm_wrapper: Calling HOLVA_DDM_WRAPPER::create_new_assignment for an unsupported SNAW underlying "
              "type");
}

// Each failed check on the DDM road names its own condition and makes no
// statement.
TEST_F(DdmAssignmentTest, NewAssignmentOnDdmTargetsChecksDatabaseAndStatement)
{
    CDB_SNAW::set_ddm(true);
    // These objects are built with no database, so the first check, on "ddm_db", fails.
    DDM_MODULE detached_module(nullptr, "detached", nullptr, nullptr);
    DDM_INSTANCE detached_instance(nullptr, "u9", nullptr, nullptr);
    DDM_MODULE* module = m_db->create_module("core", nullptr, nullptr);
    // A hierarchical instance is not one of the accepted target types, and neither is an empty
    // target.
    DDM_HIER_INSTANCE* empty_path = m_db->create_hier_instance("top|gone", nullptr);
    struct CASE
    {
        CDB_SNAW::TARGET target;
        ACF_VARIABLE_TYPE_ENUM variable;
        const char* expected;
    };
    const std::vector<CASE> cases = {
        {CDB_SNAW::TARGET(&detached_module), ACF_VARIABLE_MAX_FANOUT, "HOLVA/holva_ddm_wrapper: ddm_db"},
        {CDB_SNAW::TARGET(&detached_instance), ACF_VARIABLE_MAX_FANOUT, "HOLVA/holva_ddm_wrapper: ddm_db"},
        // The netlist layer makes no module assignment of a variable the
        // catalogue does not know.
        {CDB_SNAW::TARGET(module), ACF_VARIABLE_NONE, "HOLVA/holva_ddm_wrapper: asgn != nullptr"},
        {CDB_SNAW::TARGET(empty_path), ACF_VARIABLE_MAX_FANOUT,
         "HOLVA/holva_ddm_wrapper: Calling HOLVA_DDM_WRAPPER::create_new_assignment for an unsupported SNAW underlying "
         "type"},
        {CDB_SNAW::TARGET(), ACF_VARIABLE_MAX_FANOUT,
         "HOLVA/holva_ddm_wrapper: Calling HOLVA_DDM_WRAPPER::create_new_assignment for an unsupported SNAW underlying "
         "type"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] {
                      HOLVA_DDM_WRAPPER::create_new_assignment(c.target, ACF_SECTION_GLOBAL, c.variable, "1", true);
                  }),
                  c.expected);
    // No case created a statement, because each check fails before anything is written.
    EXPECT_TRUE(m_db->stmt_store().empty());
}

// In the service flow the database may not be handed over yet: the writers
// then stop on the missing statement instead of writing anywhere. Runs in a
// fresh process, since nothing turns the service flow off.
namespace {

// The function returns an exit code: 0 when every check passes, 1 when a writer fails on another
// condition, 2 when the device setter does.
int writers_without_a_service_database()
{
    // The service flow is created with no DDM database handed over.
    HOLVA_SYNTH_AS_SERVICE::create();
    HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
    const std::vector<std::function<void()>> writers = {
        [] { HOLVA_DDM_WRAPPER::add_global_bool_assignment_with_properties(ACF_VARIABLE_SAFE_STATE_MACHINE, true, {},
                                                                           true); },
        [] { HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_DEVICE, "X", {}, true,
                                                                            true); },
    };
    for (const auto& writer : writers)
        if (internal_error_of(writer) != "HOLVA/holva_ddm_wrapper: stmt")
            return 1;
    // The device setter stops earlier, on the missing assignment info, before it reaches any
    // statement.
    if (internal_error_of([] { HOLVA_DDM_WRAPPER::set_device_name("X"); }) != "HOLVA/holva_ddm_wrapper: asgn_info_result")
        return 2;
    return 0;
}

}  // namespace

TEST(DdmAssignmentServiceTest, WritersWithoutAServiceDatabaseStopOnTheStatement)
{
    // The threadsafe death-test style runs the child in a newly started process, so the service
    // flow created there does not reach the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(writers_without_a_service_database()), ::testing::ExitedWithCode(0), "");
}

// On the HDB road an instance target gets a generated option on the instance, while the assignment
// itself is stored in the root component's entity section.
TEST_F(DdmAssignmentTest, NewAssignmentOnAnHdbInstanceGoesOnWithoutItsOption)
{
    HDB_SOURCE_COMPONENT* root_component = m_ns.create_component("top");
    HDB_INSTANCE_NAME* root = m_ns.create_instance(nullptr, "top", root_component);
    // u1 has no component of its own, which is why the assignment is made in the root component
    // "top".
    HDB_INSTANCE_NAME* u1 = m_ns.create_instance(root, "u1", nullptr);
    msg_set_debug_level("HOLVA", 3);

    HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(u1), ACF_SECTION_ENTITY, ACF_VARIABLE_MAX_FANOUT, "12",
                                             true);
    HDB_OPTION* option = HDB_OPTION::get_option(u1, ACF_VARIABLE_MAX_FANOUT, false, 4);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->get_int_value(), 12);
    EXPECT_TRUE(option->get_assignment()->test_flag(HDB_ASSIGNMENT::FLAG_GENERATED, nullptr));
    // The assignment's target is the hierarchical path "top|u1".
    EXPECT_EQ(option->get_assignment()->get_target_str(), "top|u1");

    // An illegal value makes no option: reported, and the operation finishes.
    HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(u1), ACF_SECTION_ENTITY, ACF_VARIABLE_MAX_FANOUT,
                                             "many", true);
    // SetUp cleared this log, so exactly one recoverable error means only the "many" call failed.
    ASSERT_EQ(MSG_INTERNAL_ERROR::recoverable_log().size(), 1u);
    EXPECT_EQ(MSG_INTERNAL_ERROR::recoverable_log()[0].condition, "generated_option != nullptr");
    EXPECT_EQ(MSG_INTERNAL_ERROR::recoverable_log()[0].file, "holva_ddm_wrapper");
    std::list<HDB_ASSIGNMENT*> made;
    root_component->find_section(ACF_SECTION_ENTITY, "")->get_asgn_container()->find_assignment(
        ACF_VARIABLE_MAX_FANOUT, made);
    // Two assignments exist: the bad value still makes its assignment, only the option is missing.
    EXPECT_EQ(made.size(), 2u);
    // The trace after the failure shows that the call still ran to its end.
    EXPECT_EQ(msg_debug_log().back().text, "Added string assignment on top|u1");

    HDB_NAMESPACE rootless;
    // Without a component in its namespace, the orphan instance has nowhere to hold an assignment,
    // so the call fails on "asgn != nullptr".
    HDB_INSTANCE_NAME* orphan = rootless.create_instance(nullptr, "orphan", nullptr);
    EXPECT_EQ(internal_error_of([&] {
                  HOLVA_DDM_WRAPPER::create_new_assignment(CDB_SNAW::TARGET(orphan), ACF_SECTION_GLOBAL,
                                                           ACF_VARIABLE_MAX_FANOUT, "1", false);
              }),
              "HOLVA/holva_ddm_wrapper: asgn != nullptr");
}

// The message location comes from an HDB entity's own location or from a GTN entity's source file
// and line, depending on the wrapper type.
TEST_F(DdmAssignmentTest, EntityLocationGoesOntoTheMessage)
{
    HDB_ENTITY* hdb_entity = m_ns.create_entity("top", nullptr, HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, nullptr);
    MSG_TEXT_LOCATION_SCHEMA where("rtl/top.v", 14, 2);
    hdb_entity->set_location(&where);
    HOLVA_ENTITY* hdb = new HOLVA_HDB_ENTITY(hdb_entity);

    GTN_SOURCE_FILE* file =
        GTN_SOURCE_FILE_MANAGER::get().find_or_create(m_db, FIO_FILE_TYPE_VHDL, "/p/core.vhd", "lib", "");
    GTN_ENTITY* gtn_entity =
        GTN_ENTITY_MANAGER::get().create_entity(m_db, "core", "lib", HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY, file, 31);
    HOLVA_ENTITY* gtn = new HOLVA_GTN_ENTITY(gtn_entity);

    struct CASE
    {
        HOLVA_ENTITY* entity;
        std::string file;
        int line;
    };
    for (const CASE& c : std::vector<CASE>{{hdb, "rtl/top.v", 14}, {gtn, "/p/core.vhd", 31}}) {
        MSG_E post(msg_get_default_report());
        HOLVA_DDM_WRAPPER::add_entity_location_to_msg(&post, c.entity);
        EXPECT_EQ(post.get_location_file(), c.file);
        ASSERT_NE(post.get_location(), nullptr);
        EXPECT_EQ(post.get_location()->cast_to_text()->get_line(), c.line);
    }

    // A GTN wrapper with no entity behind it fails on "gtn_entity".
    struct NEITHER : HOLVA_GTN_ENTITY
    {
        NEITHER() : HOLVA_GTN_ENTITY(nullptr) {}
    };
    NEITHER* neither = new NEITHER();
    MSG_E post(msg_get_default_report());
    EXPECT_EQ(internal_error_of([&] { HOLVA_DDM_WRAPPER::add_entity_location_to_msg(&post, neither); }),
              "HOLVA/holva_ddm_wrapper: gtn_entity");
}

TEST_F(DdmAssignmentTest, BaseFamilyComesFromTheFacadeOutsideTheServiceFlow)
{
    // Outside the service flow the family is read from the facade.
    m_facade.set_family(DEV_FAMILY_CEDAR);
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_base_family_enum(), DEV_FAMILY_CEDAR);
    KCU_FACADE_UTIL::get_instance().set_facade(nullptr);
    // With no facade the call returns 54.
    EXPECT_EQ(HOLVA_DDM_WRAPPER::get_base_family_enum(), 54);
}

TEST(DdmAssignmentServiceTest, BaseFamilyComesFromTheFamilyAssignmentInTheServiceFlow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the service flow the family comes from the FAMILY global assignment: 54 before it is
    // written, DEV_FAMILY_BIRCH after "birch"; the exit code tells which check failed.
    EXPECT_EXIT(
        {
            HOLVA_SYNTH_AS_SERVICE::create();
            HOLVA_DDM_WRAPPER::enable_ddm_flow(true);
            DDM_DB db;
            HOLVA_SYNTH_AS_SERVICE::get()->set_ddm_db(&db);
            int result = HOLVA_DDM_WRAPPER::get_base_family_enum() == 54 ? 0 : 1;
            HOLVA_DDM_WRAPPER::add_global_string_assignment_with_arguments(ACF_VARIABLE_FAMILY, "birch", {}, false,
                                                                           true);
            if (HOLVA_DDM_WRAPPER::get_base_family_enum() != DEV_FAMILY_BIRCH)
                result = 2;
            HOLVA_SYNTH_AS_SERVICE::get()->set_ddm_db(nullptr);
            std::exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}
