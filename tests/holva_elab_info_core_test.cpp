/*
 * Exercises HOLVA_ELAB_INFO_CORE, the elaboration context, through contexts built by
 * HOLVA_ELAB_FIXTURE, which also owns the location map, group map, default-value list, string
 * table and gate components that each initialiser is handed and keeps pointers to. The early tests
 * cover defaults, name generation, initialisation on the hierarchy-database and design-data-model
 * flows, re-initialisation, flags, copying, message locations, boundary pins, message posting and
 * additional files. The clone tests then take a context's collections into an NL_CLONE_INFO record
 * and feed them to other contexts, in many orders of lifetimes, checking after every step that
 * whatever still holds a list can read it whole. The last test checks that the netlist-cloning
 * switch is read from configuration once per process.
 */
#include "holva_elab_fixture.h"

#include "holva_host/cfg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using CONTEXT_TEST = HOLVA_ELAB_FIXTURE;

TEST_F(CONTEXT_TEST, FreshContextAnswersAsTheTopEntity)
{
    // Built directly rather than through the fixture, so no entity, table, namespace or facade is
    // attached and every answer comes from the constructor's defaults.
    HOLVA_ELAB_INFO_CORE context;
    EXPECT_TRUE(context.get_is_top_entity());
    EXPECT_TRUE(context.is_all_port_used());
    EXPECT_EQ(context.get_entity(), nullptr);
    EXPECT_EQ(context.get_string_table(), nullptr);
    EXPECT_FALSE(context.get_is_full_ddm_flow());
    EXPECT_TRUE(context.get_generate_sgate_netlist());
    EXPECT_EQ(context.get_architecture(), nullptr);
    EXPECT_EQ(context.export_assignment(), nullptr);
    EXPECT_EQ(context.get_curr_comp_schema(), nullptr);
    // Nothing to look up or intern in: answers are empty, never a crash.
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_NONE;
    // A miss still writes the type out-parameter, as untyped, so a caller can read it without
    // checking the returned value first.
    EXPECT_EQ(context.get_parameter_value("WIDTH", -1, &type, nullptr), nullptr);
    EXPECT_EQ(type, ACF_VARIABLE_PARAMETER_UNTYPED);
    // With no string table there is nowhere to intern a result, so no name is made even from valid
    // parts.
    EXPECT_EQ(context.generate_string_name("n", nullptr, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(context.get_project_name(), "");
    EXPECT_FALSE(context.is_create_verilog_file());
    EXPECT_EQ(context.get_global_assignment(ACF_SECTION_GLOBAL, ACF_VARIABLE_FAMILY), nullptr);
}

TEST_F(CONTEXT_TEST, GeneratedNames)
{
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    // One row per call: the parts passed to generate_string_name and the text it must return.
    struct CASE
    {
        const char* name;
        const char* instance;
        const char* suffix;
        int index1, index2, kind;
        // Traced for the "r|q" row: the name splits at its last '|' into "r|" and "q", the
        // instance goes between them as "u2:" to give "r|u2:q", kind 2 appends index2 then index1
        // as "[9][0]", and a non-null suffix adds '~' plus the suffix, giving "r|u2:q[9][0]~s".
        // Kind 1 appends only index1, kinds 0 and 7 append none, a null suffix adds no '~' while
        // an empty one adds a bare '~', and a suffix of "~" comes out the same as one of " ".
        const char* expected;
    } cases[] = {
        {"a|b|c", "u1", nullptr, 0, 0, 0, "a|b|u1:c"},
        {"c", "u1", nullptr, 0, 0, 0, "u1:c"},
        {"a|", "u1", nullptr, 0, 0, 0, "a|u1:"},
        {"x", nullptr, "~", 3, 5, 2, "x[5][3]~ "},
        {"x", nullptr, " ", 3, 5, 2, "x[5][3]~ "},
        {"x", nullptr, "q", 3, 0, 1, "x[3]~q"},
        {"x", nullptr, "", 0, 0, 0, "x~"},
        {"x", nullptr, nullptr, -2147483647 - 1, 0, 1, "x[-2147483648]"},
        {"x", nullptr, nullptr, 1, 2, 7, "x"},
        {"r|q", "u2", "s", 0, 9, 2, "r|u2:q[9][0]~s"},
        {nullptr, nullptr, "s", 0, 0, 0, "~s"},
        {nullptr, nullptr, nullptr, 4, 0, 1, "[4]"},
    };
    // Every row must produce a name, so a null here means that combination of parts was rejected.
    for (const CASE& c : cases) {
        const char* made = context.generate_string_name(c.name, c.instance, c.suffix, c.index1, c.index2, c.kind);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made, c.expected) << (c.name ? c.name : "(null)");
        // Compares pointers, not text: the result must be the very string the context's table
        // holds for that text.
        EXPECT_EQ(made, interned(c.expected)) << "interned in the context's table";
    }
    // A name needs a text to put the instance into.
    EXPECT_EQ(context.generate_string_name(nullptr, "u1", nullptr, 0, 0, 0), nullptr);
}

// The expected result is 9403 characters long: 3890 for the 400 level prefixes, 2500 for the
// instance, one colon, 3000 for the leaf and 12 for "[34][12]~sfx"; all of it must survive.
TEST_F(CONTEXT_TEST, GeneratedNamesOfAnyLengthComeOutWhole)
{
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    std::string levels;
    for (int i = 0; i < 400; ++i)
        levels += "level_" + std::to_string(i) + "|";
    std::string name = levels + std::string(3000, 'n');
    std::string instance(2500, 'i');
    const char* made = context.generate_string_name(name.c_str(), instance.c_str(), "sfx", 12, 34, 2);
    EXPECT_EQ(std::string(made), levels + instance + ":" + std::string(3000, 'n') + "[34][12]~sfx");
}

// An instance below the root, with a gate component that names an architecture, as a non-top
// elaboration of that instance sees it.
TEST_F(CONTEXT_TEST, InitialiseForAnHdbInstance)
{
    HOLVA_ENTITY* entity = hdb_entity(HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY);
    HDB_INSTANCE_NAME* u1 = instance("top|u1");
    CDB_SGATE_COMPONENT* gate = component(false);
    gate->set_architecture_name("rtl");
    HOLVA_ELAB_INFO_CORE& context = hdb_context(entity, u1, gate);
    EXPECT_FALSE(context.get_is_top_entity());
    EXPECT_FALSE(context.is_all_port_used());
    EXPECT_EQ(context.get_entity(), entity);
    EXPECT_EQ(context.get_iname(), u1);
    EXPECT_STREQ(context.get_architecture(), "rtl");
    ASSERT_NE(context.get_curr_comp_schema(), nullptr);
    // The schema is built for the component the instance was created from, so its parameters
    // belong to that component.
    EXPECT_EQ(context.get_curr_comp_schema()->get_component(), u1->get_source_component());
    // Passed straight through from the namespace given as the initialiser's third pointer.
    EXPECT_EQ(context.get_source_components(), m_ns.get_source_components());

    // Without a message-location map there is no schema, instance or not.
    HOLVA_ELAB_INFO_CORE& bare = new_context();
    // Only the entity, instance and table are given; with no location map no schema is built and
    // the context reports itself as top although an instance below the root was passed.
    bare.initialize(entity, u1, nullptr, nullptr, nullptr, nullptr, m_table.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.get_curr_comp_schema(), nullptr);
    EXPECT_TRUE(bare.get_is_top_entity());
    EXPECT_EQ(bare.get_source_components(), nullptr);

    // Ownership of the schema passes to the caller, and the context forgets it, so a later query
    // answers null rather than a pointer the caller may free.
    std::unique_ptr<HDB_COMPONENT_SCHEMA> schema = context.release_curr_comp_schema();
    EXPECT_NE(schema, nullptr);
    EXPECT_EQ(context.get_curr_comp_schema(), nullptr);
}

// The design-data-model initialiser, given a module and a connectivity helper owned by the test.
TEST_F(CONTEXT_TEST, InitialiseForADdmModule)
{
    HOLVA_ENTITY* entity = gtn_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE);
    DDM_MODULE* made = module(entity);
    // Lives on the stack past the context's use; the context only keeps its address.
    DDMX_CONNECTIVITY_UTIL util(m_db);
    HOLVA_ELAB_INFO_CORE& context = new_context();
    context.initialize_for_ddm(entity, made, &m_locations, &m_groups, m_table.get(), &m_default_values, &m_ns,
                               &util);
    EXPECT_TRUE(context.get_is_full_ddm_flow());
    EXPECT_FALSE(context.get_is_top_entity());
    EXPECT_EQ(context.get_ddm_module(), made);
    EXPECT_EQ(context.get_ddmx_conn_util(), &util);
    // initialize_for_ddm takes no facade argument, so the answer must be the facade the fixture
    // installed in SetUp.
    EXPECT_EQ(context.get_facade(), &m_facade);  // the current one
    EXPECT_EQ(context.get_curr_comp_schema(), nullptr);
    // A null module makes the context top, the opposite of the module case above.
    HOLVA_ELAB_INFO_CORE& top = ddm_context(entity, nullptr);
    EXPECT_TRUE(top.get_is_top_entity());
}

TEST_F(CONTEXT_TEST, InitialisingAgainStartsTheCollectionsOver)
{
    // Every collection and state below is filled first so that the second initialize can be seen
    // to clear each one.
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    context.set_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT);
    context.register_assignment("n", ACF_VARIABLE_MAX_FANOUT, "4", nullptr);
    context.register_invalid_assignment("a", nullptr, nullptr, HOLVA_INVALID_ASSIGNMENT_REASON_NONE, nullptr);
    context.register_verific_only_assignment("v", nullptr, nullptr, nullptr);
    context.register_additional_source("extra.v");
    context.register_additional_dependency("dep.v");
    context.register_edif_rename_info("a", "k", "b", "c");
    context.register_relevant_parameter("W", "8", ACF_VARIABLE_PARAMETER_UNTYPED, false, false);
    context.set_is_primitive();
    context.set_successful(true);

    // Same entity and root again, as a caller re-using one context for a new elaboration would do.
    context.initialize(context.get_entity(), root(), nullptr, &m_locations, &m_groups, &m_ns, m_table.get(),
                       &m_facade, &m_default_values, &m_ns);
    EXPECT_FALSE(context.check_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT));
    EXPECT_EQ(context.export_assignment(), nullptr);
    EXPECT_EQ(context.get_invalid_asgn_list(), nullptr);
    EXPECT_EQ(context.export_additional_source(), nullptr);
    EXPECT_FALSE(context.has_additional_dependencies());
    EXPECT_EQ(context.get_rename_info_list(), nullptr);
    // Re-initialisation leaves an empty list rather than none, unlike a context that was never
    // initialised (see the clone tests below).
    ASSERT_NE(context.get_relevant_param_list(), nullptr);
    EXPECT_TRUE(context.get_relevant_param_list()->empty());
    EXPECT_FALSE(context.is_successful());
    // Kept across initialisations.
    EXPECT_EQ(context.get_verific_only_asgn_list()->size(), 1u);
    EXPECT_TRUE(context.get_is_primitive());
}

// The flag word is a bit set and check_flag asks whether every bit of the mask is on, not any of
// them.
TEST_F(CONTEXT_TEST, FlagsNeedEveryBit)
{
    HOLVA_ELAB_INFO_CORE context;
    context.set_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE);
    EXPECT_TRUE(context.check_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_ANY_CASE));
    EXPECT_FALSE(context.check_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT));
    // With only one mode set, the mask 3 fails; it passes once the second mode is added too.
    EXPECT_FALSE(context.check_flag(static_cast<HOLVA_ELAB_INFO_CORE::MODE>(3)));
    context.set_flag(HOLVA_ELAB_INFO_CORE::MODE_MATCH_GENERICS_EXACT);
    EXPECT_TRUE(context.check_flag(static_cast<HOLVA_ELAB_INFO_CORE::MODE>(3)));
}

TEST_F(CONTEXT_TEST, SimpleMembersAndFacadeQueries)
{
    // The context forwards these project and output-file questions to the facade given at
    // initialisation.
    m_facade.set_project_name("proj");
    m_facade.set_output_file_flag(CMP_FACADE::OUTPUT_FILE_VERILOG, true);
    m_facade.set_output_file_flag(CMP_FACADE::OUTPUT_FILE_XML_INTERFACE, true);
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    EXPECT_EQ(context.get_project_name(), "proj");
    EXPECT_TRUE(context.is_create_verilog_file());
    EXPECT_FALSE(context.is_create_vhdl_file());
    EXPECT_TRUE(context.is_create_xml_interface_file());

    std::list<HOLVA_PORT_ENTRY> entries{{interned("a"), 1, 7, 0}};
    std::list<const char*> used{interned("a")};
    bool used_array[1] = {true};
    context.set_port_entry_list(&entries);
    context.set_used_port_list(&used);
    context.set_used_ordered_port_array(used_array);
    context.set_ordered_port_size(1);
    // Clearing the caller's list after the setter shows the context kept a copy of the entries,
    // not the list's address.
    entries.clear();
    EXPECT_EQ(context.get_port_entry_list().size(), 1u);  // a copy
    EXPECT_EQ(context.get_used_port_list(), used);
    // The ordered-port array, by contrast, is kept by address: the same pointer comes back.
    EXPECT_EQ(context.get_used_ordered_port_array(), used_array);
    EXPECT_EQ(context.get_ordered_port_size(), 1);

    std::unordered_map<std::string, std::string> cache{{"f.v", "p1"}};
    context.set_kdb_file_partition_assignment_cache(cache);
    // Feeding the getter's own result back into the setter must leave the cache as it was.
    context.set_kdb_file_partition_assignment_cache(context.get_kdb_file_partition_assignment_cache());
    EXPECT_EQ(context.get_kdb_file_partition_assignment_cache(), cache);

    context.set_flow_state(3);
    context.set_processing_non_user_hier(true);
    // A null module is still stored and counted.
    context.add_new_ddm_module(nullptr);
    EXPECT_EQ(context.get_flow_state(), 3);
    EXPECT_TRUE(context.is_processing_non_user_hier());
    EXPECT_EQ(context.get_new_ddm_modules().size(), 1u);
    context.set_dms_design(m_design);
    // The design handle kept by the context reaches the DDM database the fixture created for that
    // design.
    EXPECT_EQ(context.get_dms_design().get_ddm_db(), m_db);
}

TEST_F(CONTEXT_TEST, CopiesShareListsAndOwnTheirSchema)
{
    // An instance below the root, so the context has a component schema that copying must
    // duplicate.
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), instance("u1"));
    context.register_assignment("n", ACF_VARIABLE_MAX_FANOUT, "4", nullptr);
    {
        HOLVA_ELAB_INFO_CORE copy(context);
        // Copies share the assignment list itself: both hand out the same pointer.
        EXPECT_EQ(copy.export_assignment(), context.export_assignment());
        ASSERT_NE(copy.get_curr_comp_schema(), nullptr);
        // Each copy owns a schema of its own; a shared schema would be freed twice when both go
        // away.
        EXPECT_NE(copy.get_curr_comp_schema(), context.get_curr_comp_schema());
        copy.register_relevant_parameter("W", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, false, false);
        EXPECT_EQ(copy.get_curr_comp_schema()->get_parameters().size(), 1u);
        // A parameter registered through the copy reaches only the copy's schema.
        EXPECT_TRUE(context.get_curr_comp_schema()->get_parameters().empty());
    }
    HOLVA_ELAB_INFO_CORE assigned;
    assigned = context;
    HOLVA_ELAB_INFO_CORE& same = assigned;
    // Assigning a context to itself must keep its collections intact, not free them before
    // copying.
    assigned = same;  // assignment to itself
    EXPECT_EQ(assigned.export_assignment()->size(), 1u);
}

TEST_F(CONTEXT_TEST, SecondLocationForANameReplacesTheFirst)
{
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    std::string name = "sig";
    // Both locations are handed to the context, which is expected to free any it replaces.
    auto* first = new MSG_TEXT_LOCATION_SCHEMA("a.v", 1, 1);
    auto* second = new MSG_TEXT_LOCATION_SCHEMA("a.v", 2, 1);
    context.register_msg_location(name.c_str(), first);
    // Registering the same object again for the same name must not free it, since it is the one
    // being kept.
    context.register_msg_location(name.c_str(), first);  // the same object stays
    context.register_msg_location(name.c_str(), second);  // first is destroyed here
    ASSERT_EQ(m_locations.size(), 1u);
    // The key is the interned copy of the name, not the caller's std::string buffer, so it stays
    // valid after the string goes.
    EXPECT_EQ(m_locations.begin()->first, interned("sig"));
    EXPECT_EQ(m_locations.begin()->second, second);
}

TEST_F(CONTEXT_TEST, BoundaryPinsGoIntoTheNetlistsRecordInStep)
{
    // The fixture's default-value list receives one entry per pin inserted.
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    CDB_SGATE_NETLIST netlist;
    CDB_SGATE_IO* bit0 = netlist.create_pin("d[0]");
    CDB_SGATE_IO* bit1 = netlist.create_pin("d[1]");
    // The first insertion creates a HOLVA_SGATE_NETLIST_INFO on the netlist to hold the pins.
    context.insert_boundary_pin_from_lsb(&netlist, bit0, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ZERO, false);
    HOLVA_SGATE_NETLIST_INFO* info = netlist.get_netlist_info()->dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO();
    ASSERT_NE(info, nullptr);
    context.insert_boundary_pin_from_lsb(&netlist, bit1, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ONE, true);
    // The second insertion reuses that record instead of replacing it.
    EXPECT_EQ(netlist.get_netlist_info(), info);
    EXPECT_EQ(std::vector<CDB_SGATE_IO*>(info->begin_boundary_pin(), info->end_boundary_pin()),
              (std::vector<CDB_SGATE_IO*>{bit0, bit1}));
    EXPECT_EQ(std::vector<bool>(info->begin_boundary_pin_is_buffer(), info->end_boundary_pin_is_buffer()),
              (std::vector<bool>{false, true}));
    // The default values land in the context's list in the same order as the pins land in the
    // record, so index n of each belongs to the same pin.
    EXPECT_EQ(m_default_values, (HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST{HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ZERO,
                                                                         HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ONE}));
}

TEST_F(CONTEXT_TEST, BoundaryPinErrorsChangeNothing)
{
    CDB_SGATE_NETLIST netlist;
    CDB_SGATE_IO* pin = netlist.create_pin("a");
    HOLVA_ELAB_INFO_CORE& context = new_context();
    // Initialised with no default-value list, to make the second insertion below fail.
    context.initialize(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root(), nullptr, nullptr, nullptr, &m_ns,
                       m_table.get(), &m_facade, nullptr, nullptr);
    // A null netlist is rejected before anything else is looked at.
    EXPECT_EQ(internal_error_of([&] {
                  context.insert_boundary_pin_from_lsb(nullptr, pin, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false);
              }),
              "HOLVA/holva_elab_info_core: netlist != NULL");
    // Without a default-value list the insertion stops before creating the netlist's record.
    EXPECT_EQ(internal_error_of([&] {
                  context.insert_boundary_pin_from_lsb(&netlist, pin, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false);
              }),
              "HOLVA/holva_elab_info_core: m_default_value_list != NULL");
    EXPECT_EQ(netlist.get_netlist_info(), nullptr) << "no pin went in without its default value";

    // A null pin is the netlist record's error, whether the record is about
    // to be made or is already there, and nothing is appended to either.
    HOLVA_ELAB_INFO_CORE& pins = hdb_context(context.get_entity(), root());
    auto insert_null_pin = [&] {
        return internal_error_of([&] {
            pins.insert_boundary_pin_from_lsb(&netlist, nullptr, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE, false);
        });
    };
    // The null pin is rejected before the record is created, so the netlist still has none.
    EXPECT_EQ(insert_null_pin(), "HOLVA/holva_sgate_netlist_info: pin != NULL");
    EXPECT_EQ(netlist.get_netlist_info(), nullptr);
    // One good pin creates the record, so the next null pin is rejected by a record that already
    // exists.
    pins.insert_boundary_pin_from_lsb(&netlist, pin, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ONE, false);
    EXPECT_EQ(insert_null_pin(), "HOLVA/holva_sgate_netlist_info: pin != NULL");
    HOLVA_SGATE_NETLIST_INFO* info = netlist.get_netlist_info()->dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO();
    EXPECT_EQ(std::vector<CDB_SGATE_IO*>(info->begin_boundary_pin(), info->end_boundary_pin()),
              std::vector<CDB_SGATE_IO*>{pin});
    // Neither failing call added a default value; only the good pin's value is there.
    EXPECT_EQ(m_default_values, HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST{HOLVA_ELABORATE_INFO::DEFAULT_VALUE_ONE});
    m_default_values.clear();
    // Resets the netlist and the shared list so that the last case starts empty.
    netlist.set_netlist_info(nullptr);

    // A record of the plain base type, which the context cannot use as a HOLVA netlist record.
    netlist.set_netlist_info(new CDB_SGATE_NETLIST_INFO);
    HOLVA_ELAB_INFO_CORE& with_defaults = hdb_context(context.get_entity(), root());
    // The existing record is of the wrong kind, so the insertion fails rather than replacing it.
    EXPECT_EQ(internal_error_of([&] {
                  with_defaults.insert_boundary_pin_from_lsb(&netlist, pin, HOLVA_ELABORATE_INFO::DEFAULT_VALUE_NONE,
                                                             false);
              }),
              "HOLVA/holva_elab_info_core: netlist_info != NULL");
    // That failure happens before any default value is recorded.
    EXPECT_TRUE(m_default_values.empty());
}

TEST_F(CONTEXT_TEST, PostedMessagesAreTakenAndPostedOnce)
{
    HOLVA_ELAB_INFO_CORE context;
    MSG_POST* none = nullptr;
    // A null message, or a null pointer to one, is ignored without posting anything.
    context.post_msg(&none);
    context.post_msg(nullptr);
    EXPECT_TRUE(msg_log().empty());

    MSG_POST* msg = new MSG_E(nullptr);
    // The expected log text shows the placeholder filled with "hi" and the "/EFRONT" tail absent
    // from the text.
    msg->fill_args("front end says %1!s!/EFRONT", {"hi"});
    context.post_msg(&msg);
    // post_msg takes ownership and nulls the caller's pointer, so posting through the same pointer
    // again is a no-op.
    EXPECT_EQ(msg, nullptr);
    context.post_msg(&msg);
    ASSERT_EQ(msg_log().size(), 1u);
    EXPECT_EQ(msg_log()[0].text, "front end says hi");

    struct REFUSE : MSG_REPORT
    {
        bool accept(const MSG_POST*) const override { return false; }
    } refuse;
    // Installs a report that turns every message away; the previous one is put back before any
    // check can fail.
    MSG_REPORT* previous = msg_set_default_report(&refuse);
    MSG_POST* refused = new MSG_E(nullptr);
    refused->fill_args("never shown/EFRONT", {});
    context.post_msg(&refused);
    msg_set_default_report(previous);
    // Even a refused message is taken and its pointer nulled, while nothing reaches the log.
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(msg_log().size(), 1u);
}

TEST_F(CONTEXT_TEST, AdditionalFiles)
{
    HOLVA_ELAB_INFO_CORE& context = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), root());
    EXPECT_FALSE(context.has_additional_dependencies());
    // The dependency iterators are an internal error while no dependency has been registered, so
    // callers must ask has_additional_dependencies first.
    EXPECT_EQ(internal_error_of([&] { context.get_additional_dependencies_iter_begin(); }),
              "HOLVA/holva_elab_info_core: m_additional_dependency_list != NULL");
    EXPECT_EQ(internal_error_of([&] { context.get_additional_dependencies_iter_end(); }),
              "HOLVA/holva_elab_info_core: m_additional_dependency_list != NULL");
    // Duplicates are fed on purpose: both lists keep every name in order, without merging.
    for (const char* name : {"b.v", "a.v", "b.v"}) {
        context.register_additional_dependency(name);
        context.register_additional_source(name);
    }
    EXPECT_TRUE(context.has_additional_dependencies());
    EXPECT_EQ(std::vector<std::string>(context.get_additional_dependencies_iter_begin(),
                                       context.get_additional_dependencies_iter_end()),
              (std::vector<std::string>{"b.v", "a.v", "b.v"}));
    // Exporting hands the list to the caller, who must free it.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE::TEXT_LIST> sources(context.export_additional_source());
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(*sources, (HOLVA_ELAB_INFO_CORE::TEXT_LIST{"b.v", "a.v", "b.v"}));
    // The context keeps no list after exporting, so a second export yields null.
    EXPECT_EQ(context.export_additional_source(), nullptr);
}

// ---------------------------------------------------------------------------
// Clone records: every order of making, copying, feeding, re-initialising
// and destroying contexts and records must leave each list valid while
// anybody can reach it and free it exactly once (AddressSanitizer checks the
// second half when the suite runs under it).

struct CLONE_WORLD
{
    HOLVA_ELAB_FIXTURE* fixture;
    // The context whose collections the record is taken from.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> first;
    // A context fed from the record or its copy.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> second;
    // The record taken from the first context.
    std::unique_ptr<NL_CLONE_INFO> record;
    // A clone of that record, when an order makes one.
    std::unique_ptr<NL_CLONE_INFO> copy;
};

class CLONE_TEST : public HOLVA_ELAB_FIXTURE
{
protected:
    // Fills each collection exactly once, so the checks below can name the single expected entry
    // in each.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> collecting_context()
    {
        auto context = std::make_unique<HOLVA_ELAB_INFO_CORE>();
        context->initialize(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE), instance("u1"), component(false),
                            &m_locations, &m_groups, &m_ns, m_table.get(), &m_facade, &m_default_values, &m_ns);
        MSG_TEXT_LOCATION_SCHEMA where("a.v", 3, 5);
        context->register_assignment("u1|r", ACF_VARIABLE_MAX_FANOUT, "8", &where);
        context->register_invalid_assignment("bad", nullptr, &where, HOLVA_INVALID_ASSIGNMENT_REASON_NONE, nullptr);
        context->register_verific_only_assignment("only", "x", nullptr, nullptr);
        context->register_additional_source("extra.v");
        context->register_additional_dependency("dep.v");
        context->register_edif_rename_info("one", "key", "two", "three");
        context->register_relevant_parameter("W", "8", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, true, false);
        return context;
    }

    // Reads every collection through the record, so a list freed too early shows up as a bad read.
    void expect_collected(const NL_CLONE_INFO_CORE& record)
    {
        ASSERT_NE(record.get_asgn_list(), nullptr);
        ASSERT_EQ(record.get_asgn_list()->size(), 1u);
        EXPECT_STREQ(record.get_asgn_list()->front().value, "8");
        EXPECT_EQ(record.get_asgn_list()->front().location->cast_to_text()->get_line(), 3);
        EXPECT_EQ(record.get_invalid_asgn_list()->size(), 1u);
        EXPECT_EQ(record.get_verific_only_asgn_list()->size(), 1u);
        EXPECT_EQ(record.get_additional_source_list()->front(), "extra.v");
        EXPECT_EQ(record.get_additional_dependency_list()->front(), "dep.v");
        EXPECT_STREQ(record.get_rename_info_list()->at("key").m_third, "three");
        EXPECT_EQ(record.get_relevant_param_list()->front().m_name, "W");
    }

    // Checks, through the context, the lists a fed context should have taken over.
    void expect_taken_over(HOLVA_ELAB_INFO_CORE& context)
    {
        ASSERT_NE(context.export_assignment(), nullptr);
        EXPECT_STREQ(context.export_assignment()->front().target, "u1|r");
        EXPECT_EQ(context.get_invalid_asgn_list()->size(), 1u);
        EXPECT_EQ(context.get_verific_only_asgn_list()->size(), 1u);
        EXPECT_EQ(context.get_rename_info_list()->size(), 1u);
        // Exporting takes the sources from the context, so this check can be done only once per
        // context.
        std::unique_ptr<HOLVA_ELAB_INFO_CORE::TEXT_LIST> sources(context.export_additional_source());
        EXPECT_EQ(sources->front(), "extra.v");
    }
};

TEST_F(CLONE_TEST, EveryOrderOfLifetimesIsSafe)
{
    using STEP = std::function<void(CLONE_WORLD&)>;
    // The record shares the first context's collections rather than copying them, which is what
    // makes the orders below matter.
    const STEP make_record = [](CLONE_WORLD& w) { w.record.reset(w.first->get_clone_info()); };
    const STEP copy_record = [](CLONE_WORLD& w) { w.copy.reset(w.record->clone()); };
    const STEP feed_second = [](CLONE_WORLD& w) {
        w.second = std::make_unique<HOLVA_ELAB_INFO_CORE>();
        // Feeds from the copy when there is one, otherwise from the record.
        w.second->set_clone_info(w.copy ? w.copy.get() : w.record.get());
    };
    const STEP reinit_first = [](CLONE_WORLD& w) {
        // Keeps only the entity and table, so the first context lets go of its collections while
        // the record may still hold them.
        w.first->initialize(w.first->get_entity(), nullptr, nullptr, nullptr, nullptr, nullptr,
                            w.first->get_string_table(), nullptr, nullptr, nullptr);
    };
    const STEP reinit_second = [](CLONE_WORLD& w) {
        // Guarded, since some orders never feed a second context.
        if (w.second)
            w.second->initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
    };
    const STEP drop_first = [](CLONE_WORLD& w) { w.first.reset(); };
    const STEP drop_record = [](CLONE_WORLD& w) { w.record.reset(); };
    const STEP drop_copy = [](CLONE_WORLD& w) { w.copy.reset(); };
    const STEP drop_second = [](CLONE_WORLD& w) { w.second.reset(); };

    // Each order mixes making, copying, feeding, re-initialising and dropping, so that every
    // holder is, in some order, the last one left.
    const std::vector<std::vector<STEP>> orders = {
        {make_record, drop_first, feed_second, drop_record, drop_second},
        {make_record, copy_record, drop_record, drop_first, feed_second, drop_copy, drop_second},
        {make_record, copy_record, drop_copy, drop_first, drop_record},
        {make_record, reinit_first, feed_second, drop_record, reinit_second, drop_second, drop_first},
        {make_record, feed_second, reinit_first, drop_first, reinit_second, drop_record, drop_second},
        {make_record, copy_record, feed_second, drop_second, drop_copy, drop_first, drop_record},
        {make_record, feed_second, drop_record, drop_first, drop_second},
    };
    for (size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE("order " + std::to_string(i));
        // A fresh context and empty holders for each order, so no order inherits another's lists.
        CLONE_WORLD world{this, collecting_context(), nullptr, nullptr, nullptr};
        for (const STEP& step : orders[i]) {
            step(world);
            // Whatever still holds the collections still reads them whole.
            if (world.record)
                expect_collected(*dynamic_cast<NL_CLONE_INFO_CORE*>(world.record.get()));
            if (world.copy)
                expect_collected(*dynamic_cast<NL_CLONE_INFO_CORE*>(world.copy.get()));
        }
    }
}

TEST_F(CLONE_TEST, FedContextTakesOverTheCollections)
{
    // The record outlives the context it came from and is dropped right after feeding, so the
    // second context's lists must depend on neither.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> first = collecting_context();
    std::unique_ptr<NL_CLONE_INFO> record(first->get_clone_info());
    first.reset();
    HOLVA_ELAB_INFO_CORE& second = hdb_context(hdb_entity(HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE, "clone"),
                                               instance("u2"));
    second.set_clone_info(record.get());
    record.reset();
    expect_taken_over(second);
    // Relevant parameters are replayed into the second context's schema,
    // which then has its own list of them.
    ASSERT_EQ(second.get_curr_comp_schema()->get_parameters().size(), 1u);
    EXPECT_EQ(second.get_curr_comp_schema()->get_parameters()[0].name, "W");
    // The replayed entry reads as not used, although the source context registered it with its
    // fourth argument true.
    EXPECT_FALSE(second.get_curr_comp_schema()->get_parameters()[0].is_used);
    EXPECT_EQ(second.get_relevant_param_list()->size(), 1u);
}

// A context that was never initialised has no relevant-parameter list until the record gives it
// one.
TEST_F(CLONE_TEST, AContextNeverInitialisedKeepsTheReplayedParameters)
{
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> first = collecting_context();
    std::unique_ptr<NL_CLONE_INFO> record(first->get_clone_info());
    HOLVA_ELAB_INFO_CORE fresh;
    ASSERT_EQ(fresh.get_relevant_param_list(), nullptr);
    fresh.set_clone_info(record.get());
    ASSERT_NE(fresh.get_relevant_param_list(), nullptr);
    ASSERT_EQ(fresh.get_relevant_param_list()->size(), 1u);
    const HOLVA_RELEVANT_PARAMETER& kept = fresh.get_relevant_param_list()->front();
    // Each field replayed into the fresh context must equal the record's.
    const HOLVA_RELEVANT_PARAMETER& given = dynamic_cast<NL_CLONE_INFO_CORE*>(record.get())->get_relevant_param_list()->front();
    EXPECT_EQ(kept.m_name, given.m_name);
    EXPECT_EQ(kept.m_value, given.m_value);
    EXPECT_EQ(kept.m_type, given.m_type);
    EXPECT_EQ(kept.m_is_default, given.m_is_default);
    expect_taken_over(fresh);
}

// The context is fed its own record while still holding the same lists.
TEST_F(CLONE_TEST, FeedingAContextItsOwnRecordReplaysEachParameterOnce)
{
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> context = collecting_context();
    context->register_relevant_parameter("D", "4", ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL, false, true);
    std::unique_ptr<NL_CLONE_INFO> record(context->get_clone_info());
    context->set_clone_info(record.get());
    std::vector<std::string> names;
    for (const HOLVA_RELEVANT_PARAMETER& parameter : *context->get_relevant_param_list())
        names.push_back(parameter.m_name);
    // The two recorded entries are appended after the two already present, once each; the appended
    // entries are not replayed again.
    EXPECT_EQ(names, (std::vector<std::string>{"W", "D", "W", "D"}));
    EXPECT_EQ(context->get_curr_comp_schema()->get_parameters().size(), 4u);
}

TEST_F(CLONE_TEST, RecordsOfOtherKindsAreIgnored)
{
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> context = collecting_context();
    // A record of the base type, which carries none of a context's collections.
    NL_CLONE_INFO foreign;
    EXPECT_EQ(foreign.clone(), nullptr);
    context->set_clone_info(&foreign);
    // Neither the foreign record nor a null one disturbs the context's collections.
    context->set_clone_info(nullptr);
    EXPECT_EQ(context->export_assignment()->size(), 1u);
}

TEST_F(CLONE_TEST, ExportedSourcesAreTheCallersEvenWhileARecordSharesThem)
{
    std::unique_ptr<HOLVA_ELAB_INFO_CORE> context = collecting_context();
    std::unique_ptr<NL_CLONE_INFO> record(context->get_clone_info());
    // The exported list is the caller's to change even while the record still holds the sources.
    std::unique_ptr<HOLVA_ELAB_INFO_CORE::TEXT_LIST> sources(context->export_additional_source());
    sources->push_back("mine.v");
    auto* core = dynamic_cast<NL_CLONE_INFO_CORE*>(record.get());
    // The record still sees only the original entry, so the caller's push did not reach its list.
    EXPECT_EQ(*core->get_additional_source_list(), (HOLVA_ELAB_INFO_CORE::TEXT_LIST{"extra.v"}));
}

TEST(NetlistCloning, EitherKeyTurnsItOnAndIsReadOncePerProcess)
{
    // Each case runs in a process of its own: the answer is kept for the
    // process's life.
    // A fresh process, not a fork: an earlier test may have read it already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CASE
    {
        // The two configuration keys as set before the first read, and the answer expected from
        // it.
        bool morv, kis, expected;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const CASE& c : cases) {
        // Inside the child process both keys are flipped after the first read; the second read
        // must still give the first answer, showing that the value is kept rather than read again.
        EXPECT_EXIT(
            {
                cfg_set("morv_clone_netlists", c.morv);
                cfg_set("kis_clone_generic_netlists", c.kis);
                bool first = HOLVA_ELAB_INFO_CORE::is_netlist_cloning_on();
                cfg_set("morv_clone_netlists", !c.morv);
                cfg_set("kis_clone_generic_netlists", !c.kis);
                std::exit(first == c.expected && HOLVA_ELAB_INFO_CORE::is_netlist_cloning_on() == first ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
