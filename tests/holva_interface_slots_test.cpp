// Front ends are compiled against the exported interfaces and call through
// their virtual tables, so the slot of every operation is part of the
// library's binary interface. These tests read each operation's slot from
// its member pointer and hold it to the published order.
#include "holva_system_export.h"
#include "holva_vtable_slot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#if HOLVA_TEST_VTABLE_LAYOUT_KNOWN

namespace {

// The tests take each operation's member pointer, pass it to holva_vtable_slot to get its
// virtual-table index, and require the listed operations to sit at consecutive indices starting at
// 2. SLOT pairs a printable name with that index, slot builds one from a member pointer, and
// expect_in_order checks a whole list at once. Each list follows the declaration order of its
// class. Adding, removing or reordering a virtual in that class makes the first shifted entry
// fail, and the message names its position and operation. The tests compile only when
// HOLVA_TEST_VTABLE_LAYOUT_KNOWN is nonzero.
struct SLOT
{
    const char* name;
    // Counted in table entries, not bytes, which is why consecutive operations differ by exactly
    // one.
    std::ptrdiff_t table_index;
};

// MEMBER is deduced from the argument, so an overloaded operation needs a static_cast at the call
// site to pick which overload's slot is read.
template <typename MEMBER>
SLOT slot(const char* name, MEMBER member)
{
    return SLOT{name, holva_vtable_slot(member)};
}

// The destructor takes the first two table entries (complete and deleting),
// so the operation listed n-th after it sits at table index n + 1.
void expect_in_order(const std::vector<SLOT>& slots)
{
    // The i-th listed operation, counting from zero, must sit at index i + 2: the first at 2, the
    // third at 4. The failure message gives the 1-based position and the name, so the entry that
    // moved can be found.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].table_index, static_cast<std::ptrdiff_t>(i) + 2) << "slot " << i + 1 << " "
                                                                           << slots[i].name;
}

}  // namespace

TEST(InterfaceSlotTest, EntityWrapper)
{
    using E = HOLVA_ENTITY;
    // Eleven operations, expected at indices 2 through 12.
    expect_in_order({
        slot("set_source_file", &E::set_source_file),
        slot("set_location", &E::set_location),
        slot("get_name", &E::get_name),
        slot("get_library", &E::get_library),
        slot("get_file", &E::get_file),
        slot("get_type", &E::get_type),
        slot("get_type_string", &E::get_type_string),
        slot("get_elaborator", &E::get_elaborator),
        slot("get_hdb_entity", &E::get_hdb_entity),
        slot("get_gtn_entity", &E::get_gtn_entity),
        slot("set_elaborator", &E::set_elaborator),
    });
}

TEST(InterfaceSlotTest, SourceFileWrapper)
{
    using F = HOLVA_SRC_FILE;
    // Twenty-eight operations at indices 2 through 29. Getters, setters and predicates are
    // interleaved here exactly as declared, so the list must not be regrouped by kind.
    expect_in_order({
        slot("get_argument_value", &F::get_argument_value),
        slot("add_argument", &F::add_argument),
        slot("get_fullpath", &F::get_fullpath),
        slot("get_filename", &F::get_filename),
        slot("get_unmodified_filename", &F::get_unmodified_filename),
        slot("get_type", &F::get_type),
        slot("get_library", &F::get_library),
        slot("get_fio_type", &F::get_fio_type),
        slot("get_fio_user_type", &F::get_fio_user_type),
        slot("get_flag", &F::get_flag),
        slot("get_analyze_order", &F::get_analyze_order),
        slot("get_md5_digest", &F::get_md5_digest),
        slot("get_include_files", &F::get_include_files),
        slot("test_flag", &F::test_flag),
        slot("clear_flag", &F::clear_flag),
        slot("adopt_flags", &F::adopt_flags),
        slot("set_library", &F::set_library),
        slot("set_flag", &F::set_flag),
        slot("set_zmpp_core_id", &F::set_zmpp_core_id),
        slot("set_zmpp_source_core_ids", &F::set_zmpp_source_core_ids),
        slot("set_fio_user_type", &F::set_fio_user_type),
        slot("set_analyze_order", &F::set_analyze_order),
        slot("is_compiler_file", &F::is_compiler_file),
        slot("is_ip_generated_file", &F::is_ip_generated_file),
        slot("is_encrypted_file", &F::is_encrypted_file),
        slot("set_include_files", &F::set_include_files),
        slot("get_hdb_file", &F::get_hdb_file),
        slot("get_gtn_file", &F::get_gtn_file),
    });
}

TEST(InterfaceSlotTest, AnalyzerAndElaborator)
{
    // Each class is checked in its own list, so each list starts again at index 2.
    expect_in_order({slot("analyze", &HOLVA_ANALYZER::analyze)});
    // The two overloads share a name, so static_cast picks each one. The elaborate-info overload
    // must sit at index 2 and the extract-info overload at index 3.
    expect_in_order({
        slot("elaborate(HOLVA_ELABORATE_INFO*)",
             static_cast<bool (HOLVA_ELABORATOR::*)(HOLVA_ELABORATE_INFO*)>(&HOLVA_ELABORATOR::elaborate)),
        slot("elaborate(HOLVA_EXTRACT_INFO*)",
             static_cast<bool (HOLVA_ELABORATOR::*)(HOLVA_EXTRACT_INFO*)>(&HOLVA_ELABORATOR::elaborate)),
    });
}

// The interface's slots as seen through I: the interface itself, or the
// context that overrides every one of them and must keep their places.
template <typename I>
std::vector<SLOT> elaboration_context_slots()
{
    // One list serves both the interface and the derived context. Member pointers taken through
    // the derived class name its overrides, so the same expected order also checks where those
    // overrides sit.
    return {
        slot("get_entity", &I::get_entity),
        slot("get_parameter_value", &I::get_parameter_value),
        slot("get_assignment", &I::get_assignment),
        slot("get_global_assignment", &I::get_global_assignment),
        slot("is_all_port_used", &I::is_all_port_used),
        slot("get_used_port_list", &I::get_used_port_list),
        slot("get_invalid_asgn_list", &I::get_invalid_asgn_list),
        slot("get_ordered_port_size", &I::get_ordered_port_size),
        slot("get_used_ordered_port_array", &I::get_used_ordered_port_array),
        slot("get_port_entry_list", &I::get_port_entry_list),
        slot("get_curr_comp_schema", &I::get_curr_comp_schema),
        slot("get_sgate_comp", &I::get_sgate_comp),
        slot("get_architecture", &I::get_architecture),
        slot("get_is_top_entity", &I::get_is_top_entity),
        slot("get_is_full_ddm_flow", &I::get_is_full_ddm_flow),
        slot("is_create_xml_interface_file", &I::is_create_xml_interface_file),
        slot("set_successful", &I::set_successful),
        slot("get_sgate_hierarchy", &I::get_sgate_hierarchy),
        slot("set_sgate_hierarchy", &I::set_sgate_hierarchy),
        slot("insert_boundary_pin_from_lsb", &I::insert_boundary_pin_from_lsb),
        slot("generate_string_name", &I::generate_string_name),
        slot("register_group_name", &I::register_group_name),
        slot("register_relevant_parameter", &I::register_relevant_parameter),
        slot("register_msg_location", &I::register_msg_location),
        slot("register_assignment", &I::register_assignment),
        slot("register_entity_assignment", &I::register_entity_assignment),
        slot("register_entity_internal_option", &I::register_entity_internal_option),
        slot("register_instance_internal_option", &I::register_instance_internal_option),
        slot("register_invalid_assignment", &I::register_invalid_assignment),
        slot("register_verific_only_assignment", &I::register_verific_only_assignment),
        slot("set_is_primitive", &I::set_is_primitive),
        slot("post_msg", &I::post_msg),
        slot("register_edif_rename_info", &I::register_edif_rename_info),
        slot("register_additional_source", &I::register_additional_source),
        slot("register_additional_dependency", &I::register_additional_dependency),
        slot("check_parameter_values_legality", &I::check_parameter_values_legality),
        slot("set_dms_design", &I::set_dms_design),
        slot("get_dms_design", &I::get_dms_design),
        slot("set_current_ddm_module", &I::set_current_ddm_module),
        slot("get_ddm_module", &I::get_ddm_module),
        slot("get_new_ddm_modules", &I::get_new_ddm_modules),
        slot("add_new_ddm_module", &I::add_new_ddm_module),
        slot("set_ddm_db", &I::set_ddm_db),
        slot("get_ddm_db", &I::get_ddm_db),
        slot("get_ddmx_conn_util", &I::get_ddmx_conn_util),
        slot("get_kdb_file_partition_assignment_cache", &I::get_kdb_file_partition_assignment_cache),
        slot("set_sgate_parent_comp", &I::set_sgate_parent_comp),
        slot("get_sgate_parent_comp", &I::get_sgate_parent_comp),
        slot("set_entity", &I::set_entity),
        slot("get_source_components", &I::get_source_components),
        slot("get_action_pt_inst", &I::get_action_pt_inst),
        slot("get_iname", &I::get_iname),
        slot("get_string_table", &I::get_string_table),
        slot("get_project_name", &I::get_project_name),
        slot("get_project_path", &I::get_project_path),
        slot("is_create_vhdl_file", &I::is_create_vhdl_file),
        slot("is_create_verilog_file", &I::is_create_verilog_file),
        slot("get_generate_sgate_netlist", &I::get_generate_sgate_netlist),
        slot("set_flow_state", &I::set_flow_state),
        slot("get_flow_state", &I::get_flow_state),
        slot("get_clone_info", &I::get_clone_info),
        slot("set_clone_info", &I::set_clone_info),
        slot("is_processing_non_user_hier", &I::is_processing_non_user_hier),
        slot("set_processing_non_user_hier", &I::set_processing_non_user_hier),
        slot("get_root_cap_inst", &I::get_root_cap_inst),
        slot("get_facade", &I::get_facade),
    };
}

TEST(InterfaceSlotTest, ElaborationContext)
{
    // 66 operations cover indices 2 through 67. A change in this count means an operation was
    // added or dropped before the order is even checked.
    const std::vector<SLOT> slots = elaboration_context_slots<HOLVA_ELABORATE_INFO>();
    // 67 slots with the destructor.
    EXPECT_EQ(slots.size(), 66u);
    expect_in_order(slots);
    // The derived context must keep every one of the interface's indices, so none of its overrides
    // can shift the interface's order.
    expect_in_order(elaboration_context_slots<HOLVA_ELAB_INFO_CORE>());
}

TEST(InterfaceSlotTest, RecordsAttachedToTheGateNetlist)
{
    // The const cast overload must come first at index 2, then the non-const one at 3 and
    // pin_destroyed at 4. The static_casts pick each overload by its const qualifier.
    expect_in_order({
        slot("dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO const",
             static_cast<const HOLVA_SGATE_NETLIST_INFO* (CDB_SGATE_NETLIST_INFO::*)() const>(
                 &CDB_SGATE_NETLIST_INFO::dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO)),
        slot("dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO",
             static_cast<HOLVA_SGATE_NETLIST_INFO* (CDB_SGATE_NETLIST_INFO::*)()>(
                 &CDB_SGATE_NETLIST_INFO::dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO)),
        slot("pin_destroyed", &CDB_SGATE_NETLIST_INFO::pin_destroyed),
    });
    // A second record, checked in its own list starting again at index 2: the const cast overload
    // before the non-const one.
    expect_in_order({
        slot("dynamic_cast_to_HOLVA_STATE_MACHINE_INFO const",
             static_cast<const HOLVA_STATE_MACHINE_INFO* (CDB_STATE_MACHINE_INFO::*)() const>(
                 &CDB_STATE_MACHINE_INFO::dynamic_cast_to_HOLVA_STATE_MACHINE_INFO)),
        slot("dynamic_cast_to_HOLVA_STATE_MACHINE_INFO",
             static_cast<HOLVA_STATE_MACHINE_INFO* (CDB_STATE_MACHINE_INFO::*)()>(
                 &CDB_STATE_MACHINE_INFO::dynamic_cast_to_HOLVA_STATE_MACHINE_INFO)),
    });
    // clone must be the first operation after the destructor, both in the clone record and in its
    // derived core below.
    expect_in_order({slot("clone", &NL_CLONE_INFO::clone)});
    expect_in_order({slot("clone", &NL_CLONE_INFO_CORE::clone)});
}

#endif
