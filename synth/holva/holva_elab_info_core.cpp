// Holds the elaboration context of one instance. initialize (hierarchy-database flow) and
// initialize_for_ddm (design-data-model flow) both reset shared state through initialize_common
// first, then set their own fields. Generated names are assembled in a process-wide scratch string
// and interned in the context's string table. Boundary pins, messages and message locations go
// into host-owned netlists, reports and maps, and a location schema's ownership passes to the map.
// A clone record captures the context's tables and shared lists, and set_clone_info later replays
// its relevant parameters and restores those shares.
#define HOLVA_SOURCE_STEM "holva_elab_info_core"
#include "holva_internal_error.h"

#include "holva_ddm_wrapper.h"
#include "holva_elab_info_core.h"
#include "holva_elab_scratch.h"
#include "holva_facade.h"
#include "holva_string_table.h"

#include "holva_host/cdb.h"
#include "holva_host/cfg.h"
#include "holva_host/cmp.h"
#include "holva_host/hdb.h"
#include "holva_host/msg.h"

#include <charconv>
#include <cstring>

// ---------------------------------------------------------------------------
// The shared scratch text

std::string& holva_scratch_text()
{
    // A function-local static, built on first call, so every caller of holva_scratch_text gets the
    // same string.
    static std::string scratch;
    return scratch;
}

// ---------------------------------------------------------------------------
// Construction

HOLVA_ELAB_INFO_CORE::HOLVA_ELAB_INFO_CORE()
{
    std::string& scratch = holva_scratch_text();
    // The reserve only happens while capacity is below HOLVA_SCRATCH_CAPACITY, so later contexts
    // leave an already large buffer as it is.
    if (scratch.capacity() < HOLVA_SCRATCH_CAPACITY)
        scratch.reserve(HOLVA_SCRATCH_CAPACITY);
}

// Every list is shared or owned by value (see the ownership rule in the
// header), so the members let go of their own shares.
HOLVA_ELAB_INFO_CORE::~HOLVA_ELAB_INFO_CORE() = default;

bool HOLVA_ELAB_INFO_CORE::is_netlist_cloning_on()
{
    // Being a static const, the two options are read once on the first call, and later
    // configuration changes are not seen; cloning is on when either option is on.
    static const bool cloning = cfg_is_on("morv_clone_netlists", ZELMAR_TRUE) == ZELMAR_TRUE ||
                                cfg_is_on("kis_clone_generic_netlists", ZELMAR_TRUE) == ZELMAR_TRUE;
    return cloning;
}

// ---------------------------------------------------------------------------
// Initialisation

void HOLVA_ELAB_INFO_CORE::initialize(HOLVA_ENTITY* entity, HDB_INSTANCE_NAME* iname,
                                      CDB_SGATE_COMPONENT* sgate_comp, MSG_LOCATION_MAP* msg_locations,
                                      GROUP_MAP* groups, HDB_NAMESPACE* action_pt_inst, HOLVA_STRING_TABLE* table,
                                      CMP_FACADE* facade, DEFAULT_VALUE_LIST* default_values,
                                      HDB_NAMESPACE* root_cap_inst)
{
    // The common reset runs before the hierarchy-database fields are set, and m_full_ddm_flow is
    // cleared below so get_parameter_value takes the database path.
    initialize_common(entity, msg_locations, groups, table, facade, default_values, root_cap_inst);
    m_iname = iname;
    // Cleared before the refill, so a null iname leaves an empty short path rather than the
    // previous instance's.
    m_short_hpath.clear();
    m_sgate_comp = sgate_comp;
    m_full_ddm_flow = false;
    m_action_pt_inst = action_pt_inst;
    if (iname != nullptr)
        iname->get_short_hpath(m_short_hpath, HDB_INSTANCE_NAME::HPATH_FORMAT_STORED);
    // A component schema exists only when message locations are given; with a null iname it is
    // built on a null source component. register_relevant_parameter writes into it only when it
    // exists.
    if (msg_locations != nullptr)
        m_curr_comp_schema.reset(new HDB_COMPONENT_SCHEMA(iname ? iname->get_source_component() : nullptr));
    else
        m_curr_comp_schema.reset();
    // An instance with no gate component is treated as the top entity.
    m_is_top_entity = sgate_comp == nullptr;
}

void HOLVA_ELAB_INFO_CORE::initialize_for_ddm(HOLVA_ENTITY* entity, DDM_MODULE* module,
                                              MSG_LOCATION_MAP* msg_locations, GROUP_MAP* groups,
                                              HOLVA_STRING_TABLE* table, DEFAULT_VALUE_LIST* default_values,
                                              HDB_NAMESPACE* root_cap_inst, DDMX_CONNECTIVITY_UTIL* util)
{
    // The facade comes from the KCU_FACADE_UTIL instance, not from the caller.
    initialize_common(entity, msg_locations, groups, table, KCU_FACADE_UTIL::get_instance().get_facade(),
                      default_values, root_cap_inst);
    m_ddm_module = module;
    // A null module marks the top entity, which get_parameter_value_ddm answers from global
    // assignments.
    m_is_top_entity = module == nullptr;
    m_ddmx_conn_util = util;
    // Set after the common reset, which leaves this flag alone, so lookups route to
    // get_parameter_value_ddm.
    m_full_ddm_flow = true;
}

void HOLVA_ELAB_INFO_CORE::initialize_common(HOLVA_ENTITY* entity, MSG_LOCATION_MAP* msg_locations,
                                             GROUP_MAP* groups, HOLVA_STRING_TABLE* table, CMP_FACADE* facade,
                                             DEFAULT_VALUE_LIST* default_values, HDB_NAMESPACE* root_cap_inst)
{
    m_entity = entity;
    m_root_cap_inst = root_cap_inst;
    m_msg_location_map = msg_locations;
    m_group_map = groups;
    // Lists are reset to null rather than emptied: has_additional_dependencies and
    // export_additional_source test the pointer itself.
    m_rename_info_list.reset();
    m_string_table = table;
    m_sgate_hierarchy = nullptr;
    m_successful = false;
    m_facade = facade;
    m_default_value_list = default_values;
    m_asgn_list.reset();
    m_invalid_asgn_list.reset();
    m_additional_source_list.reset();
    m_additional_dependency_list.reset();
    // The relevant-parameter list is the only one given a fresh object, so
    // register_relevant_parameter has somewhere to record. A clone record that shares the old list
    // keeps it unchanged.
    m_relevant_param_list = std::make_shared<RELEVANT_PARAMETER_LIST>();
    // Clearing the flags drops any MODE_MATCH_GENERICS_* setting, so flags must be set again after
    // each initialisation.
    m_flags = 0;
}

// ---------------------------------------------------------------------------
// Derived queries

HDB_DESIGN_UNIT::TYPE HOLVA_ELAB_INFO_CORE::entity_type() const
{
    // A context with no entity reads as TYPE_UNKNOWN.
    return m_entity ? m_entity->get_type() : HDB_DESIGN_UNIT::TYPE_UNKNOWN;
}

const char* HOLVA_ELAB_INFO_CORE::get_architecture() const
{
    return m_sgate_comp ? m_sgate_comp->get_architecture_name() : nullptr;
}

HDB_SOURCE_COMPONENT_COL* HOLVA_ELAB_INFO_CORE::get_source_components() const
{
    // Null when there is no action-point instance.
    return m_action_pt_inst ? m_action_pt_inst->get_source_components() : nullptr;
}

HDB_OPTION* HOLVA_ELAB_INFO_CORE::get_assignment(ACF_VARIABLE_TYPE_ENUM variable) const
{
    return HDB_OPTION::get_option(m_iname, variable, true, HDB_OPTION::PROCESSING_LEGAL_VALUES_ONLY);
}

HDB_OPTION* HOLVA_ELAB_INFO_CORE::get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                                        ACF_VARIABLE_TYPE_ENUM variable) const
{
    return holva_facade_global_assignment(m_facade, section, variable);
}

std::string HOLVA_ELAB_INFO_CORE::get_project_name()
{
    // Without a facade the project name is empty and the path default-constructed.
    return m_facade ? m_facade->get_project_name() : std::string();
}

FIO_PATH HOLVA_ELAB_INFO_CORE::get_project_path()
{
    return m_facade ? m_facade->get_project_path() : FIO_PATH();
}

bool HOLVA_ELAB_INFO_CORE::is_create_vhdl_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_VHDL);
}

bool HOLVA_ELAB_INFO_CORE::is_create_verilog_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_VERILOG);
}

bool HOLVA_ELAB_INFO_CORE::is_create_xml_interface_file() const
{
    return holva_facade_output_file_bit(m_facade, CMP_FACADE::OUTPUT_FILE_XML_INTERFACE);
}

void HOLVA_ELAB_INFO_CORE::set_kdb_file_partition_assignment_cache(
    const std::unordered_map<std::string, std::string>& cache)
{
    // Guards against self-assignment when the cache passed in is this context's own.
    if (&cache != &m_kdb_file_partition_assignment_cache)
        m_kdb_file_partition_assignment_cache = cache;
}

// ---------------------------------------------------------------------------
// Ports and additional files

void HOLVA_ELAB_INFO_CORE::set_port_entry_list(const std::list<HOLVA_PORT_ENTRY>* entries)
{
    // A null list clears the entries, passing this context's own list changes nothing, and any
    // other list is copied.
    if (entries == nullptr)
        m_port_entry_list.clear();
    else if (entries != &m_port_entry_list)
        m_port_entry_list = *entries;
}

void HOLVA_ELAB_INFO_CORE::set_used_port_list(const std::list<const char*>* names)
{
    if (names == nullptr)
        m_used_port_list.clear();
    else if (names != &m_used_port_list)
        m_used_port_list = *names;
}

bool HOLVA_ELAB_INFO_CORE::has_additional_dependencies() const
{
    // A missing list and an empty one both count as no dependencies, and a true result guarantees
    // the iterator getters below will find a list.
    return m_additional_dependency_list && !m_additional_dependency_list->empty();
}

HOLVA_ELAB_INFO_CORE::TEXT_LIST::const_iterator HOLVA_ELAB_INFO_CORE::get_additional_dependencies_iter_begin() const
{
    // The list must exist, so callers check has_additional_dependencies before iterating.
    HOLVA_ASSERT(m_additional_dependency_list != NULL);
    return m_additional_dependency_list->cbegin();
}

HOLVA_ELAB_INFO_CORE::TEXT_LIST::const_iterator HOLVA_ELAB_INFO_CORE::get_additional_dependencies_iter_end() const
{
    HOLVA_ASSERT(m_additional_dependency_list != NULL);
    return m_additional_dependency_list->cend();
}

// The caller owns what it gets. A clone record may still share the list, so
// the caller then gets a copy and the record keeps its own.
HOLVA_ELAB_INFO_CORE::TEXT_LIST* HOLVA_ELAB_INFO_CORE::export_additional_source()
{
    if (!m_additional_source_list)
        return nullptr;
    // A use count of 1 means no clone record shares the list, so its contents are moved. Otherwise
    // they are copied, and the record's share is left intact.
    TEXT_LIST* exported = m_additional_source_list.use_count() == 1
                              ? new TEXT_LIST(std::move(*m_additional_source_list))
                              : new TEXT_LIST(*m_additional_source_list);
    // The context drops its share either way, so a second call returns null.
    m_additional_source_list.reset();
    return exported;
}

// ---------------------------------------------------------------------------
// Boundary pins

void HOLVA_ELAB_INFO_CORE::insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin,
                                                        DEFAULT_VALUE value, bool is_buffer) const
{
    HOLVA_ASSERT(netlist != NULL);
    // Checked before anything is appended, so pins, flags and default
    // values never fall out of step.
    HOLVA_ASSERT(m_default_value_list != NULL);
    if (CDB_SGATE_NETLIST_INFO* attached = netlist->get_netlist_info()) {
        // An attached record must be a HOLVA_SGATE_NETLIST_INFO; any other kind fails the
        // assertion.
        HOLVA_SGATE_NETLIST_INFO* netlist_info = attached->dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO();
        HOLVA_ASSERT(netlist_info != NULL);
        // A null pin is the netlist record's to report, under its own name,
        // before it appends anything.
        netlist_info->insert_boundary_pin(pin, is_buffer);
    } else {
        // Attached only once it holds the pin: a null pin leaves the
        // netlist without a record, as it was.
        auto netlist_info = std::make_unique<HOLVA_SGATE_NETLIST_INFO>();
        netlist_info->insert_boundary_pin(pin, is_buffer);
        // Released only after the insert, so if the insert throws, the unique_ptr frees the record
        // instead of leaking it.
        netlist->set_netlist_info(netlist_info.release());  // the netlist owns it from here
    }
    // One default value per inserted pin, appended after the pin so the two lists grow together.
    m_default_value_list->push_back(value);
}

// ---------------------------------------------------------------------------
// Messages

void HOLVA_ELAB_INFO_CORE::post_msg(MSG_POST** msg)
{
    if (msg == nullptr)
        return;
    // Ownership is taken and the caller's pointer cleared first, so the message is freed when
    // taken goes out of scope, whether or not the report accepts and posts it.
    std::unique_ptr<MSG_POST> taken(*msg);
    *msg = nullptr;
    if (taken && msg_get_default_report()->accept(taken.get()))
        taken->post();
}

void HOLVA_ELAB_INFO_CORE::register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const
{
    // With no map, no table or no name the location cannot be stored, so it is freed here.
    if (m_msg_location_map == nullptr || m_string_table == nullptr || name == nullptr) {
        delete location;  // the map would have owned it
        return;
    }
    // Interned so the same text always yields the same key.
    const char* key = intern(name);
    auto found = m_msg_location_map->find(key);
    if (found == m_msg_location_map->end()) {
        m_msg_location_map->emplace(key, location);
        return;
    }
    // Re-registering the same location keeps it; a different one replaces the old, which is
    // deleted.
    if (found->second != location) {
        delete found->second;
        found->second = location;
    }
}

void holva_delete_msg_locations(HOLVA_ELAB_INFO_CORE::MSG_LOCATION_MAP& locations)
{
    // The map owns its values: each is deleted, then the entries are cleared.
    for (auto& entry : locations)
        delete entry.second;
    locations.clear();
}

// ---------------------------------------------------------------------------
// Names

// Everything a context keeps or returns is interned; registering before the
// context was given its table is a caller's mistake.
const char* HOLVA_ELAB_INFO_CORE::intern(const char* text) const
{
    HOLVA_ASSERT(m_string_table != NULL);
    // The text must not be null, since its length is taken with strlen.
    return m_string_table->find_string(text, std::strlen(text));
}

const char* HOLVA_ELAB_INFO_CORE::intern(const std::string& text) const
{
    HOLVA_ASSERT(m_string_table != NULL);
    return m_string_table->find_string(text.data(), text.size());
}

namespace {

void append_index(std::string& text, int index)
{
    char digits[16];
    // Sixteen bytes hold any int with its sign, so to_chars cannot run out of room; an index of -5
    // appends "[-5]".
    auto end = std::to_chars(digits, digits + sizeof(digits), index).ptr;
    text += '[';
    text.append(digits, end);
    text += ']';
}

}  // namespace

const char* HOLVA_ELAB_INFO_CORE::generate_string_name(const char* name, const char* instance, const char* suffix,
                                                       int index1, int index2, int kind)
{
    // An instance with no name to attach to gives null.
    if (m_string_table == nullptr || (instance != nullptr && name == nullptr))
        return nullptr;
    HOLVA_SCRATCH_SCOPE scope;
    std::string& text = scope.text();
    if (instance != nullptr) {
        // The instance is inserted before the last segment: name "top|u1|reg" with instance "inst"
        // gives "top|u1|inst:reg", and a name without '|' gives "inst:reg".
        const char* last_bar = std::strrchr(name, '|');
        size_t prefix_length = last_bar ? static_cast<size_t>(last_bar - name) + 1 : 0;
        text.append(name, prefix_length);
        text.append(instance);
        text += ':';
        text.append(name + prefix_length);
    } else if (name != nullptr) {
        text.append(name);
    }
    // Kind 1 appends index1 only; kind 2 appends index2 and then index1, so index1 3 and index2 7
    // give "[7][3]"; any other kind appends no index.
    if (kind == 1) {
        append_index(text, index1);
    } else if (kind == 2) {
        append_index(text, index2);
        append_index(text, index1);
    }
    if (suffix != nullptr) {
        // Suffix "q" appends "~q", while suffix "~" or " " appends "~ ".
        text += '~';
        // A suffix that is itself the separator or a blank reads as one blank.
        bool blank = std::strcmp(suffix, "~") == 0 || std::strcmp(suffix, " ") == 0;
        text.append(blank ? " " : suffix);
    }
    // Interned before the scope ends, so the returned pointer outlives the scratch text.
    return intern(text);
}

// ---------------------------------------------------------------------------
// Clone information

NL_CLONE_INFO* HOLVA_ELAB_INFO_CORE::get_clone_info()
{
    // The caller owns the new record, which shares this context's lists.
    return new NL_CLONE_INFO_CORE(*this);
}

void HOLVA_ELAB_INFO_CORE::set_clone_info(NL_CLONE_INFO* info)
{
    // Records of any other type are ignored.
    auto* record = dynamic_cast<NL_CLONE_INFO_CORE*>(info);
    if (record == nullptr)
        return;
    // A context that was never initialised has no list yet; it gets one, so
    // the replayed parameters are kept, not dropped.
    if (!m_relevant_param_list)
        m_relevant_param_list = std::make_shared<RELEVANT_PARAMETER_LIST>();
    // Replayed from a copy: the record may share this context's own list,
    // which the replay appends to.
    if (record->m_relevant_param_list) {
        const RELEVANT_PARAMETER_LIST replay = *record->m_relevant_param_list;
        // Each replayed parameter is registered as unused.
        for (const HOLVA_RELEVANT_PARAMETER& parameter : replay)
            register_relevant_parameter(parameter.m_name.c_str(), parameter.m_value.c_str(), parameter.m_type,
                                        parameter.m_is_default, false);
    }
    // After the replay, the record's shares replace this context's. Its relevant-parameter, port
    // and dependency lists are not restored.
    m_string_table = record->m_string_table;
    m_msg_location_map = record->m_msg_location_map;
    m_group_map = record->m_group_map;
    m_asgn_list = record->m_asgn_list;
    m_verific_only_asgn_list = record->m_verific_only_asgn_list;
    m_invalid_asgn_list = record->m_invalid_asgn_list;
    m_additional_source_list = record->m_additional_source_list;
    m_default_value_list = record->m_default_value_list;
    m_rename_info_list = record->m_rename_info_list;
}

// Copies each member from the context, so shared lists are held by both the record and the context
// until either lets go.
NL_CLONE_INFO_CORE::NL_CLONE_INFO_CORE(const HOLVA_ELAB_INFO_CORE& context)
    : m_string_table(context.m_string_table),
      m_msg_location_map(context.m_msg_location_map),
      m_group_map(context.m_group_map),
      m_asgn_list(context.m_asgn_list),
      m_verific_only_asgn_list(context.m_verific_only_asgn_list),
      m_invalid_asgn_list(context.m_invalid_asgn_list),
      m_additional_source_list(context.m_additional_source_list),
      m_default_value_list(context.m_default_value_list),
      m_rename_info_list(context.m_rename_info_list),
      m_used_port_list(context.m_used_port_list),
      m_used_ordered_port_array(context.m_used_ordered_port_array),
      m_port_entry_list(context.m_port_entry_list),
      m_additional_dependency_list(context.m_additional_dependency_list),
      m_relevant_param_list(context.m_relevant_param_list)
{
}

// Destruction only drops the record's own shares and copies.
NL_CLONE_INFO_CORE::~NL_CLONE_INFO_CORE() = default;
