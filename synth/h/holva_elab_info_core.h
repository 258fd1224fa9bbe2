/// \file
/// The elaboration context: one per elaborated entity instance. It answers a
/// front end's parameter, name, pin and flag questions, collects what the
/// instance's attributes ask of the rest of the flow, and hands that over to a
/// cloned netlist. Who owns what at each operation is said on the interface,
/// HOLVA_ELABORATE_INFO, and on the operations added here.
#pragma once

#include "holva_front_end.h"
#include "holva_sgate_netlist_info.h"

#include "holva_host/hdb.h"
#include "holva_host/nl.h"
#include "holva_host/str.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class HOLVA_STRING_TABLE;
class MSG_TEXT_LOCATION_SCHEMA;

/// The shape of a bus group: how many of its ranges count, and the ranges.
struct HOLVA_GROUP_TYPE
{
    std::int32_t m_count = 0;  ///< never more than m_ranges holds
    std::vector<std::pair<std::int32_t, std::int32_t>> m_ranges;  ///< bit ranges, as (left, right)

    /// Equal counts and equal first m_count ranges; a count of zero or less
    /// compares equal whatever the ranges hold.
    bool operator==(const HOLVA_GROUP_TYPE& other) const;
    /// The negation of operator==.
    bool operator!=(const HOLVA_GROUP_TYPE& other) const { return !(*this == other); }
};

/// Netlist rename information of one name: the caller's texts, not copied.
struct HOLVA_RENAME_INFO
{
    const char* m_first;   ///< first text given with the key
    const char* m_second;  ///< second text given with the key
    const char* m_third;   ///< third text given with the key
};

/// A parameter registered as relevant to the component: name and value are
/// the context's own copies.
struct HOLVA_RELEVANT_PARAMETER
{
    std::string m_name;             ///< the parameter's name
    std::string m_value;            ///< its value text, as registered
    ACF_VARIABLE_TYPE_ENUM m_type;  ///< its type code, as registered
    bool m_is_default;              ///< whether the value is the declaration's default
};

class NL_CLONE_INFO_CORE;

/// The library's elaboration context: one per elaborated entity instance.
///
/// Either initialiser may run again on the same context. An uninitialised
/// context answers as the top entity, with no entity and no string table.
/// Ownership at each operation of the interface is said on
/// HOLVA_ELABORATE_INFO; the rule for the lists the context collects is said
/// beside its members: they are shared by reference count between the
/// context, the clone records made from it and the contexts fed with them,
/// and the last holder frees them.
class HOLVA_ELAB_INFO_CORE : public HOLVA_ELABORATE_INFO
{
public:
    /// Bits of the context's flag word that the front ends set. The library
    /// reads these two when it matches the parameters of a component.
    enum MODE : std::uint32_t
    {
        MODE_MATCH_GENERICS_ANY_CASE = 1,  ///< names match with letter case ignored
        MODE_MATCH_GENERICS_EXACT = 2,     ///< names match byte for byte
    };

    /// Interned name to the location it was written at; owns the locations.
    using MSG_LOCATION_MAP = std::map<const char*, MSG_LOCATION_SCHEMA*>;
    /// Interned name to the shape of its bus group.
    using GROUP_MAP = std::map<const char*, HOLVA_GROUP_TYPE, STL_CASE_SENSITIVE_LESS>;
    /// Key text to netlist rename information (the caller's texts).
    using RENAME_INFO_MAP = std::map<const char*, HOLVA_RENAME_INFO, STL_CASE_SENSITIVE_LESS>;
    /// Assignments collected from attributes and registrations.
    using ASGN_LIST = std::list<HOLVA_ASGN_TYPE>;
    /// Rejected assignments.
    using INVALID_ASGN_LIST = std::list<HOLVA_INVALID_ASSIGNMENT>;
    /// Assignments only one front end honours.
    using VERIFIC_ONLY_ASGN_LIST = std::list<VERIFIC_ONLY_ASSIGNMENT>;
    /// Extra source files or dependencies.
    using TEXT_LIST = std::list<std::string>;
    /// Parameters registered as relevant to the component.
    using RELEVANT_PARAMETER_LIST = std::list<HOLVA_RELEVANT_PARAMETER>;
    /// Default values of boundary pins, one per pin, in insertion order.
    using DEFAULT_VALUE_LIST = std::list<DEFAULT_VALUE>;

    /// An uninitialised context: it answers as the top entity, with no
    /// entity and no string table.
    HOLVA_ELAB_INFO_CORE();
    /// Member by member: kept pointers and shared lists are shared; the
    /// path, the port lists, the new modules, the partition cache, the handle
    /// and the component schema are copied.
    HOLVA_ELAB_INFO_CORE(const HOLVA_ELAB_INFO_CORE& other) = default;
    /// As the copy constructor; assigning a context to itself changes nothing.
    HOLVA_ELAB_INFO_CORE& operator=(const HOLVA_ELAB_INFO_CORE& other) = default;
    /// Lets go of the context's share of each collected list and frees what
    /// it owns; what the initialiser's caller gave is left alone.
    ~HOLVA_ELAB_INFO_CORE() override;

    /// \name Initialisation (either may run again on the same context)
    ///@{

    /// The hierarchy-database flow: an instance and its gate component (null
    /// for the top entity). A component schema is made only when a
    /// message-location map is given. Every pointer is kept: the entity,
    /// instance, component, namespaces, facade and string table stay the
    /// caller's; so do the message-location map (it owns the locations put
    /// in it, and its owner deletes them, see HOLVA_OWNING_MSG_LOCATION_MAP),
    /// the group map and the default-value list, which the context fills and
    /// never frees. The context lets go of its share of the assignments,
    /// rejected assignments, rename information, extra sources and
    /// dependencies collected before, starts an empty relevant-parameter
    /// list and clears its flags; the front-end-only assignments stay.
    void initialize(HOLVA_ENTITY* entity, HDB_INSTANCE_NAME* iname, CDB_SGATE_COMPONENT* sgate_comp,
                    MSG_LOCATION_MAP* msg_locations, GROUP_MAP* groups, HDB_NAMESPACE* action_pt_inst,
                    HOLVA_STRING_TABLE* table, CMP_FACADE* facade, DEFAULT_VALUE_LIST* default_values,
                    HDB_NAMESPACE* root_cap_inst);
    /// The design-data-model flow: a module (null for the top entity); the
    /// facade is the current one. Pointers are kept as for initialize.
    void initialize_for_ddm(HOLVA_ENTITY* entity, DDM_MODULE* module, MSG_LOCATION_MAP* msg_locations,
                            GROUP_MAP* groups, HOLVA_STRING_TABLE* table, DEFAULT_VALUE_LIST* default_values,
                            HDB_NAMESPACE* root_cap_inst, DDMX_CONNECTIVITY_UTIL* util);

    ///@}

    /// Sets the mode's bits in the flag word (only initialisation clears them).
    void set_flag(MODE mode) { m_flags |= mode; }
    /// Whether every bit of the mode is set.
    bool check_flag(MODE mode) const { return (m_flags & mode) == mode; }

    /// \name The elaboration interface (see HOLVA_ELABORATE_INFO for each slot)
    ///@{
    HOLVA_ENTITY* get_entity() const override { return m_entity; }
    const char* get_parameter_value(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* type_out,
                                    std::string* text) const override;
    HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM variable) const override;
    HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable) const override;
    bool is_all_port_used() const override { return m_is_top_entity; }
    const std::list<const char*>& get_used_port_list() const override { return m_used_port_list; }
    const INVALID_ASGN_LIST* get_invalid_asgn_list() const override { return m_invalid_asgn_list.get(); }
    int get_ordered_port_size() const override { return m_ordered_port_size; }
    const bool* get_used_ordered_port_array() const override { return m_used_ordered_port_array; }
    const std::list<HOLVA_PORT_ENTRY>& get_port_entry_list() const override { return m_port_entry_list; }
    HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const override { return m_curr_comp_schema.get(); }
    CDB_SGATE_COMPONENT* get_sgate_comp() const override { return m_sgate_comp; }
    const char* get_architecture() const override;
    bool get_is_top_entity() const override { return m_is_top_entity; }
    bool get_is_full_ddm_flow() const override { return m_full_ddm_flow; }
    bool is_create_xml_interface_file() const override;
    void set_successful(bool successful) override { m_successful = successful; }
    CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const override { return m_sgate_hierarchy; }
    void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) override { m_sgate_hierarchy = hierarchy; }
    /// Ports are added from their least significant bit up. A null netlist,
    /// a missing default-value list or a null pin is an internal error, and
    /// nothing is appended then.
    void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin, DEFAULT_VALUE value,
                                      bool is_buffer) const override;
    /// An interned name: the instance put in front of the name's last level
    /// ("a|b|c" in u1 gives "a|b|u1:c"), kind 1 adds "[index1]", kind 2
    /// "[index2][index1]", a suffix adds "~" and the suffix (one blank for
    /// "~" or " "). Null without a string table, or for a null name with an
    /// instance.
    const char* generate_string_name(const char* name, const char* instance, const char* suffix, int index1,
                                     int index2, int kind) override;
    void register_group_name(const char* name, int count,
                             const std::vector<std::pair<int, int>>& ranges) const override;
    void register_relevant_parameter(const char* name, const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                     bool is_default, bool is_used) const override;
    /// The map owns the location from then on; a second location for a name
    /// replaces (and destroys) the first.
    void register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const override;
    void register_assignment(const char* name, ACF_VARIABLE_TYPE_ENUM type, const char* value,
                             MSG_LOCATION_SCHEMA* location) override;
    void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                    MSG_LOCATION_SCHEMA* location) override;
    bool register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location, ASGN_LIST* out) override;
    bool register_instance_internal_option(const char* instance, const char* text, MSG_LOCATION_SCHEMA* location,
                                           ASGN_LIST* out) override;
    bool register_invalid_assignment(const char* first, const char* second, MSG_LOCATION_SCHEMA* location,
                                     HOLVA_INVALID_ASSIGNMENT_REASON reason, const char* third) override;
    void register_verific_only_assignment(const char* first, const char* second, MSG_LOCATION_SCHEMA* location,
                                          const char* third) override;
    void set_is_primitive() override { m_is_primitive = true; }
    void post_msg(MSG_POST** msg) override;
    void register_edif_rename_info(const char* first, const char* key, const char* second,
                                   const char* third) override;
    void register_additional_source(const char* file) override;
    void register_additional_dependency(const char* name) override;
    bool check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type) override;
    void set_dms_design(DMS_DESIGN_HANDLE design) override { m_dms_design_handle = design; }
    DMS_DESIGN_HANDLE get_dms_design() override { return m_dms_design_handle; }
    void set_current_ddm_module(DDM_MODULE* module) override { m_ddm_module = module; }
    DDM_MODULE* get_ddm_module() const override { return m_ddm_module; }
    const std::vector<DDM_MODULE*>& get_new_ddm_modules() const override { return m_new_ddm_modules; }
    void add_new_ddm_module(DDM_MODULE* module) override { m_new_ddm_modules.push_back(module); }
    void set_ddm_db(DDM_DB* db) override { m_ddm_db = db; }
    DDM_DB* get_ddm_db() override { return m_ddm_db; }
    DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() override { return m_ddmx_conn_util; }
    const std::unordered_map<std::string, std::string> get_kdb_file_partition_assignment_cache() const override
    {
        return m_kdb_file_partition_assignment_cache;
    }
    void set_sgate_parent_comp(CDB_SGATE_COMPONENT* component) override { m_sgate_parent_comp = component; }
    CDB_SGATE_COMPONENT* get_sgate_parent_comp() const override { return m_sgate_parent_comp; }
    void set_entity(HOLVA_ENTITY* entity) override { m_entity = entity; }
    HDB_SOURCE_COMPONENT_COL* get_source_components() const override;
    HDB_NAMESPACE* get_action_pt_inst() const override { return m_action_pt_inst; }
    HDB_INSTANCE_NAME* get_iname() const override { return m_iname; }
    HOLVA_STRING_TABLE* get_string_table() const override { return m_string_table; }
    std::string get_project_name() override;
    FIO_PATH get_project_path() override;
    bool is_create_vhdl_file() const override;
    bool is_create_verilog_file() const override;
    bool get_generate_sgate_netlist() const override { return true; }
    void set_flow_state(int state) override { m_flow_state = state; }
    int get_flow_state() const override { return m_flow_state; }
    /// A new NL_CLONE_INFO_CORE sharing what this context collected; the
    /// caller owns the record and deletes it when done.
    NL_CLONE_INFO* get_clone_info() override;
    /// Replays the record's relevant parameters here (registered again, into
    /// this context's own list and schema), then takes from the record its
    /// string table, message-location map, group map and default-value list
    /// (the original initialiser's caller's, kept) and shares its
    /// assignments, front-end-only and rejected assignments, extra sources
    /// and rename information. Its extra dependencies and port lists are not
    /// taken. A context never initialised gets a relevant-parameter list of
    /// its own for the replay, so the parameters are kept, never dropped. A
    /// record not made by get_clone_info (or null) changes nothing.
    void set_clone_info(NL_CLONE_INFO* info) override;
    bool is_processing_non_user_hier() override { return m_processing_non_user_hier; }
    void set_processing_non_user_hier(bool on) override { m_processing_non_user_hier = on; }
    HDB_NAMESPACE* get_root_cap_inst() const override { return m_root_cap_inst; }
    CMP_FACADE* get_facade() override { return m_facade; }
    ///@}

    /// \name Simple members beyond the interface
    ///@{

    /// The outcome the front end recorded.
    bool is_successful() const { return m_successful; }
    /// Whether the entity was marked a primitive.
    bool get_is_primitive() const { return m_is_primitive; }
    /// Hands the component schema to the caller; the context has none after.
    std::unique_ptr<HDB_COMPONENT_SCHEMA> release_curr_comp_schema() { return std::move(m_curr_comp_schema); }
    /// Replaces the partition-assignment cache with a copy of cache.
    void set_kdb_file_partition_assignment_cache(const std::unordered_map<std::string, std::string>& cache);
    ///@}

    /// \name Ports
    ///@{

    /// Replaces the port entries with a copy of *entries (null empties them).
    void set_port_entry_list(const std::list<HOLVA_PORT_ENTRY>* entries);
    /// Replaces the used port names with a copy of *names (null empties
    /// them): the pointers are copied, the texts stay the caller's.
    void set_used_port_list(const std::list<const char*>* names);
    /// Sets the caller's array of used-port flags; kept, never freed.
    void set_used_ordered_port_array(bool* used) { m_used_ordered_port_array = used; }
    /// Sets the number of ordered ports.
    void set_ordered_port_size(int size) { m_ordered_port_size = size; }
    ///@}

    /// \name Collected items
    ///@{

    /// The assignment list (null until the first assignment); it stays the
    /// context's and lives while the context or a clone record shares it.
    ASGN_LIST* export_assignment() { return m_asgn_list.get(); }
    /// The assignments only one front end honours, or null before the first;
    /// valid while the context or a clone record shares the list.
    const VERIFIC_ONLY_ASGN_LIST* get_verific_only_asgn_list() const { return m_verific_only_asgn_list.get(); }
    /// Hands the extra sources over: the caller owns the list (null when
    /// none was registered) and the context has none after.
    TEXT_LIST* export_additional_source();
    /// Whether any extra dependency was registered.
    bool has_additional_dependencies() const;
    /// The first extra dependency. The list must exist
    /// (has_additional_dependencies tells); otherwise an internal error.
    TEXT_LIST::const_iterator get_additional_dependencies_iter_begin() const;
    /// The end of the extra dependencies, under the same condition.
    TEXT_LIST::const_iterator get_additional_dependencies_iter_end() const;
    /// The rename information, or null before the first; the texts are the
    /// callers' (kept).
    const RENAME_INFO_MAP* get_rename_info_list() const { return m_rename_info_list.get(); }
    /// The parameters registered as relevant, or null on a context never
    /// initialised nor fed a clone record.
    const RELEVANT_PARAMETER_LIST* get_relevant_param_list() const { return m_relevant_param_list.get(); }
    /// The initialiser's message-location map (the caller's), or null.
    MSG_LOCATION_MAP* get_msg_location_map() const { return m_msg_location_map; }
    /// The initialiser's group map (the caller's), or null.
    GROUP_MAP* get_group_map() const { return m_group_map; }
    /// The initialiser's default-value list (the caller's), or null.
    const DEFAULT_VALUE_LIST* get_default_value_list() const { return m_default_value_list; }
    ///@}

    /// Parses one attribute text into *list (the caller's; cleared when the
    /// text does not parse); true when it parses. text and location are
    /// only read; location must not be null. Records come without locations.
    bool parse_internal_option(const char* text, ASGN_LIST* list, MSG_LOCATION_SCHEMA* location);

    /// \name Parameters
    ///@{

    /// "file:line" where a parameter of the top entity was assigned; empty
    /// for other contexts or when nothing assigned it. name is only read.
    std::string get_parameter_origin(const char* name) const;
    /// Digits only, after an optional sign when sign_allowed; null is illegal.
    static bool check_integer_parameter(const char* value, bool sign_allowed);
    /// Digits with one optional point and exponents written E+ or E-, after
    /// an optional sign when sign_allowed; null is illegal.
    static bool check_float_parameter(const char* value, bool sign_allowed);
    /// Digits of the base: 0-9, then the letters A-Z (either case) counting
    /// 10 to 35, and X as well in base 2. Anything that is neither a digit
    /// nor a letter is illegal whatever the base; null is illegal. A base of
    /// 0 or less takes only the empty text; a base above 36 takes every
    /// digit and letter.
    static bool check_based_number_parameter(const char* value, int base);
    /// One of 0, 1, X, x, Z, z, bare or between single quotes.
    static bool check_unsized_bit_literal_parameter(const char* value);
    ///@}

    /// Whether the host clones gate netlists (either configuration key);
    /// read once per process.
    static bool is_netlist_cloning_on();

private:
    void initialize_common(HOLVA_ENTITY* entity, MSG_LOCATION_MAP* msg_locations, GROUP_MAP* groups,
                           HOLVA_STRING_TABLE* table, CMP_FACADE* facade, DEFAULT_VALUE_LIST* default_values,
                           HDB_NAMESPACE* root_cap_inst);
    HDB_DESIGN_UNIT::TYPE entity_type() const;
    const char* intern(const char* text) const;
    const char* intern(const std::string& text) const;

    // Parameter resolution (holva_elab_parameters.cpp).
    const char* get_parameter_value_hdb(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* type_out) const;
    const char* get_parameter_value_ddm(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* type_out,
                                        std::string* text) const;
    const char* post_process_param_value_and_type(const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                                  ACF_VARIABLE_TYPE_ENUM* type_out) const;
    bool walk_component_parameters(const char* name, bool case_sensitive, const char** value,
                                   ACF_VARIABLE_TYPE_ENUM* type) const;

    // The component schema is the context's own: a copied context records
    // into a copy of it.
    struct OWNED_SCHEMA : std::unique_ptr<HDB_COMPONENT_SCHEMA>
    {
        OWNED_SCHEMA() = default;
        OWNED_SCHEMA(const OWNED_SCHEMA& other) : std::unique_ptr<HDB_COMPONENT_SCHEMA>(copy_of(other)) {}
        OWNED_SCHEMA(OWNED_SCHEMA&&) = default;
        OWNED_SCHEMA& operator=(const OWNED_SCHEMA& other)
        {
            if (this != &other)
                reset(copy_of(other));
            return *this;
        }
        OWNED_SCHEMA& operator=(OWNED_SCHEMA&&) = default;

    private:
        static HDB_COMPONENT_SCHEMA* copy_of(const OWNED_SCHEMA& other)
        {
            return other ? new HDB_COMPONENT_SCHEMA(*other) : nullptr;
        }
    };

    // Who owns what. Lists the context makes (assignments, rejected and
    // front-end-only assignments, extra sources and dependencies, rename
    // information, relevant parameters) are shared by reference count
    // between the context, the clone records made from it, their copies
    // and the contexts fed with them: each holder lets go of its share when
    // it is destroyed, re-initialised or handed another list, and the last
    // one frees the list. The message-location map, the group map, the
    // default-value list and the used-ordered-port array belong to the
    // initialiser's caller; nothing here ever frees them (the caller deletes
    // the locations its map holds).
    bool m_processing_non_user_hier = false;
    HOLVA_ENTITY* m_entity = nullptr;
    HDB_NAMESPACE* m_action_pt_inst = nullptr;
    HDB_NAMESPACE* m_root_cap_inst = nullptr;
    CMP_FACADE* m_facade = nullptr;
    HDB_INSTANCE_NAME* m_iname = nullptr;
    std::string m_short_hpath;
    HOLVA_STRING_TABLE* m_string_table = nullptr;
    CDB_SGATE_HIERARCHY* m_sgate_hierarchy = nullptr;
    CDB_SGATE_COMPONENT* m_sgate_comp = nullptr;
    CDB_SGATE_COMPONENT* m_sgate_parent_comp = nullptr;
    OWNED_SCHEMA m_curr_comp_schema;
    MSG_LOCATION_MAP* m_msg_location_map = nullptr;
    GROUP_MAP* m_group_map = nullptr;
    std::shared_ptr<RENAME_INFO_MAP> m_rename_info_list;
    std::shared_ptr<ASGN_LIST> m_asgn_list;
    std::shared_ptr<INVALID_ASGN_LIST> m_invalid_asgn_list;
    std::shared_ptr<VERIFIC_ONLY_ASGN_LIST> m_verific_only_asgn_list;
    bool m_successful = false;
    DEFAULT_VALUE_LIST* m_default_value_list = nullptr;
    std::list<const char*> m_used_port_list;
    bool* m_used_ordered_port_array = nullptr;
    int m_ordered_port_size = 0;
    bool m_is_primitive = false;
    bool m_is_top_entity = true;
    std::list<HOLVA_PORT_ENTRY> m_port_entry_list;
    std::uint32_t m_flags = 0;
    std::shared_ptr<TEXT_LIST> m_additional_dependency_list;
    std::shared_ptr<TEXT_LIST> m_additional_source_list;
    std::shared_ptr<RELEVANT_PARAMETER_LIST> m_relevant_param_list;
    DMS_DESIGN_HANDLE m_dms_design_handle;
    DDM_DB* m_ddm_db = nullptr;
    DDM_MODULE* m_ddm_module = nullptr;
    std::vector<DDM_MODULE*> m_new_ddm_modules;
    DDMX_CONNECTIVITY_UTIL* m_ddmx_conn_util = nullptr;
    std::unordered_map<std::string, std::string> m_kdb_file_partition_assignment_cache;
    bool m_full_ddm_flow = false;
    int m_flow_state = 0;

    friend class NL_CLONE_INFO_CORE;
};

/// What get_clone_info collected, shared with the context it came from.
///
/// The collected lists are shared by reference count (see
/// HOLVA_ELAB_INFO_CORE): a record keeps them alive after its context is
/// gone, and the last holder frees them. Copies made by clone() share the
/// same lists; the port lists are copies taken when the record was made. The
/// message-location map, the group map, the default-value list and the
/// used-port flags stay the initialiser's caller's, and live as long as that
/// caller keeps them. The shared lists a getter returns are valid as long as
/// this record; the texts in them as long as the string table.
class NL_CLONE_INFO_CORE : public NL_CLONE_INFO
{
public:
    /// A record sharing the context's collected lists.
    explicit NL_CLONE_INFO_CORE(const HOLVA_ELAB_INFO_CORE& context);
    /// Shares the other's lists.
    NL_CLONE_INFO_CORE(const NL_CLONE_INFO_CORE&) = default;
    /// Shares the other's lists, letting go of its own.
    NL_CLONE_INFO_CORE& operator=(const NL_CLONE_INFO_CORE&) = default;
    /// Lets go of the record's share of each list.
    ~NL_CLONE_INFO_CORE() override;

    /// A new record sharing the same lists; the caller owns it.
    NL_CLONE_INFO* clone() const override { return new NL_CLONE_INFO_CORE(*this); }

    /// The string table the records' texts are interned in.
    HOLVA_STRING_TABLE* get_string_table() const { return m_string_table; }
    /// The initialiser's message-location map (the caller's).
    HOLVA_ELAB_INFO_CORE::MSG_LOCATION_MAP* get_msg_location_map() const { return m_msg_location_map; }
    /// The initialiser's group map (the caller's).
    HOLVA_ELAB_INFO_CORE::GROUP_MAP* get_group_map() const { return m_group_map; }
    /// The shared assignment list, or null.
    const HOLVA_ELAB_INFO_CORE::ASGN_LIST* get_asgn_list() const { return m_asgn_list.get(); }
    /// The shared list of assignments only one front end honours, or null.
    const HOLVA_ELAB_INFO_CORE::VERIFIC_ONLY_ASGN_LIST* get_verific_only_asgn_list() const
    {
        return m_verific_only_asgn_list.get();
    }
    /// The shared list of rejected assignments, or null.
    const HOLVA_ELAB_INFO_CORE::INVALID_ASGN_LIST* get_invalid_asgn_list() const { return m_invalid_asgn_list.get(); }
    /// The shared list of extra sources, or null.
    const HOLVA_ELAB_INFO_CORE::TEXT_LIST* get_additional_source_list() const
    {
        return m_additional_source_list.get();
    }
    /// The initialiser's default-value list (the caller's).
    const HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST* get_default_value_list() const { return m_default_value_list; }
    /// The shared rename information, or null.
    const HOLVA_ELAB_INFO_CORE::RENAME_INFO_MAP* get_rename_info_list() const { return m_rename_info_list.get(); }
    /// The record's copy of the used port names (the texts are the caller's).
    const std::list<const char*>& get_used_port_list() const { return m_used_port_list; }
    /// The caller's array of used-port flags.
    const bool* get_used_ordered_port_array() const { return m_used_ordered_port_array; }
    /// The record's copy of the port entries.
    const std::list<HOLVA_PORT_ENTRY>& get_port_entry_list() const { return m_port_entry_list; }
    /// The shared list of extra dependencies, or null.
    const HOLVA_ELAB_INFO_CORE::TEXT_LIST* get_additional_dependency_list() const
    {
        return m_additional_dependency_list.get();
    }
    /// The shared list of relevant parameters, or null.
    const HOLVA_ELAB_INFO_CORE::RELEVANT_PARAMETER_LIST* get_relevant_param_list() const
    {
        return m_relevant_param_list.get();
    }

private:
    friend class HOLVA_ELAB_INFO_CORE;

    HOLVA_STRING_TABLE* m_string_table;
    HOLVA_ELAB_INFO_CORE::MSG_LOCATION_MAP* m_msg_location_map;
    HOLVA_ELAB_INFO_CORE::GROUP_MAP* m_group_map;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::ASGN_LIST> m_asgn_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::VERIFIC_ONLY_ASGN_LIST> m_verific_only_asgn_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::INVALID_ASGN_LIST> m_invalid_asgn_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::TEXT_LIST> m_additional_source_list;
    HOLVA_ELAB_INFO_CORE::DEFAULT_VALUE_LIST* m_default_value_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::RENAME_INFO_MAP> m_rename_info_list;
    std::list<const char*> m_used_port_list;
    bool* m_used_ordered_port_array;
    std::list<HOLVA_PORT_ENTRY> m_port_entry_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::TEXT_LIST> m_additional_dependency_list;
    std::shared_ptr<HOLVA_ELAB_INFO_CORE::RELEVANT_PARAMETER_LIST> m_relevant_param_list;
};

/// What the owner of a message-location map does when it is done with it:
/// deletes the locations the map holds and empties it.
void holva_delete_msg_locations(HOLVA_ELAB_INFO_CORE::MSG_LOCATION_MAP& locations);

/// A message-location map that deletes its locations when it goes: what an
/// initialiser's caller usually keeps. Not copyable, so each location has one
/// owner.
struct HOLVA_OWNING_MSG_LOCATION_MAP : HOLVA_ELAB_INFO_CORE::MSG_LOCATION_MAP
{
    /// An empty map.
    HOLVA_OWNING_MSG_LOCATION_MAP() = default;
    HOLVA_OWNING_MSG_LOCATION_MAP(const HOLVA_OWNING_MSG_LOCATION_MAP&) = delete;
    HOLVA_OWNING_MSG_LOCATION_MAP& operator=(const HOLVA_OWNING_MSG_LOCATION_MAP&) = delete;
    /// Deletes the locations the map holds.
    ~HOLVA_OWNING_MSG_LOCATION_MAP() { holva_delete_msg_locations(*this); }
};

/// The legacy project default of a parameter: "DEVICE_FAMILY" answers the
/// facade's family, a few others have fixed defaults (names compared byte for
/// byte). On a match value is set, the name is copied into *matched_name when
/// given, and the result is true; otherwise value is left alone.
bool holva_get_rx5_parameter_value(const char* name, boost::optional<std::string>& value, CMP_FACADE* facade,
                                   std::string* matched_name);
