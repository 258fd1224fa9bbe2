/// \file
/// What HDL front ends plug into: the analyzer and elaborator interfaces, the
/// record handed to an analysis run, the elaboration-context interface, the
/// library's start-up and shut-down, and the settings-file test.
#pragma once

#include "holva_host/acf.h"
#include "holva_host/fio.h"
#include "holva_host/dms.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CDB_SGATE_COMPONENT;
class CDB_SGATE_HIERARCHY;
class CDB_SGATE_IO;
class CDB_SGATE_NETLIST;
class CMP_FACADE;
class DDM_DB;
class DDM_MODULE;
class DDMX_CONNECTIVITY_UTIL;
class HDB_COMPONENT_SCHEMA;
class HDB_INSTANCE_NAME;
class HDB_NAMESPACE;
class HDB_OPTION;
class HDB_SOURCE_COMPONENT_COL;
class HOLVA_ENTITY;
class HOLVA_SRC_FILE;
class HOLVA_STRING_TABLE;
class MSG_LOCATION_SCHEMA;
class MSG_POST;
class NL_CLONE_INFO;

// Records of the front ends; only pointers and references to them pass
// through here.
class HOLVA_EXTRACT_INFO;
struct HOLVA_MACRO_USAGE;
struct HOLVA_PRAGMA_USAGE;

/// One port as a front end describes it to the context. The context copies
/// lists of these by value and never reads the fields.
struct HOLVA_PORT_ENTRY
{
    const char* m_name = nullptr;  ///< interned
    int m_direction = 0;           ///< the front end's numbering
    int m_left = 0;                ///< left bound of the declared range, as written
    int m_right = 0;               ///< right bound of the declared range, as written
};

/// Why an assignment was rejected; the values are the front ends'.
enum HOLVA_INVALID_ASSIGNMENT_REASON : std::int32_t
{
    HOLVA_INVALID_ASSIGNMENT_REASON_NONE = 0,                ///< no reason given
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_NAME = 1,    ///< the assignment's name is not supported
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE = 2,   ///< its value is not supported
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_TARGET = 3,  ///< its target is not supported
};

/// A source location that its holder owns.
///
/// Copying the holder copies the location (through
/// MSG_LOCATION_SCHEMA::clone), so every record that carries one owns exactly
/// one copy and frees it with itself: a list of records may be copied,
/// emptied, exported or destroyed in any order without a leak or a second
/// release.
class HOLVA_OWNED_LOCATION
{
public:
    /// Holds no location.
    HOLVA_OWNED_LOCATION() = default;
    /// A copy of location (null stays null); the caller keeps its own.
    static HOLVA_OWNED_LOCATION copy_of(const MSG_LOCATION_SCHEMA* location);

    /// Holds a copy of the other's location.
    HOLVA_OWNED_LOCATION(const HOLVA_OWNED_LOCATION& other);
    /// Takes the other's location; the other holds none after.
    HOLVA_OWNED_LOCATION(HOLVA_OWNED_LOCATION&& other) noexcept : m_location(other.m_location)
    {
        other.m_location = nullptr;
    }
    /// Holds a copy of (or takes) the other's location; frees its own.
    HOLVA_OWNED_LOCATION& operator=(HOLVA_OWNED_LOCATION other) noexcept
    {
        std::swap(m_location, other.m_location);
        return *this;
    }
    /// Frees the location held.
    ~HOLVA_OWNED_LOCATION();

    /// The location held, or null; it stays the holder's.
    MSG_LOCATION_SCHEMA* get() const { return m_location; }
    /// The location held; it stays the holder's.
    MSG_LOCATION_SCHEMA* operator->() const { return m_location; }
    /// Whether a location is held.
    explicit operator bool() const { return m_location != nullptr; }

private:
    MSG_LOCATION_SCHEMA* m_location = nullptr;
};

/// One assignment statement of an attribute.
///
/// The texts are interned in the string table of the context that made the
/// record, so they stay valid for that table's life and compare by pointer;
/// null means "not given".
struct HOLVA_ASGN_TYPE
{
    const char* section = nullptr;                    ///< value of -section_id
    const char* source = nullptr;                     ///< value of -from
    const char* target = nullptr;                     ///< value of -to
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_NONE;  ///< the assignment's type
    const char* value = nullptr;                      ///< the assigned value
    /// Where the statement was written; null in records straight from the
    /// parser. The record owns it (see HOLVA_OWNED_LOCATION).
    HOLVA_OWNED_LOCATION location;
};

class HOLVA_ANALYZE_INFO;
class HOLVA_ELABORATE_INFO;

/// What a front end implements to analyse source files.
class HOLVA_ANALYZER
{
public:
    HOLVA_ANALYZER() = default;
    /// Interfaces carry no state: copying copies nothing.
    HOLVA_ANALYZER(const HOLVA_ANALYZER&) {}
    /// Interfaces carry no state: assigning assigns nothing.
    HOLVA_ANALYZER& operator=(const HOLVA_ANALYZER&) { return *this; }
    virtual ~HOLVA_ANALYZER();

    /// The front end's analysis entry point; the library never calls it.
    /// info and everything it points to stay the caller's.
    virtual bool analyze(HOLVA_ANALYZE_INFO* info) = 0;
};

/// What a front end implements to elaborate a design unit.
class HOLVA_ELABORATOR
{
public:
    HOLVA_ELABORATOR() = default;
    /// Interfaces carry no state: copying copies nothing.
    HOLVA_ELABORATOR(const HOLVA_ELABORATOR&) {}
    /// Interfaces carry no state: assigning assigns nothing.
    HOLVA_ELABORATOR& operator=(const HOLVA_ELABORATOR&) { return *this; }
    virtual ~HOLVA_ELABORATOR();

    /// The front end's elaboration entry point; the library never calls it.
    /// info stays the caller's.
    virtual bool elaborate(HOLVA_ELABORATE_INFO* info) = 0;
    /// Elaboration for extraction. Front ends that support it override this;
    /// the default is an internal error.
    virtual bool elaborate(HOLVA_EXTRACT_INFO* info);
};

/// The inputs and outputs of one analysis run: nine pointers, all kept (the
/// caller's, neither copied nor freed).
class HOLVA_ANALYZE_INFO
{
public:
    /// Keeps the nine pointers as given.
    HOLVA_ANALYZE_INFO(std::list<HOLVA_ENTITY*>* entities, std::list<std::string>* path, HOLVA_SRC_FILE* src,
                       std::list<HOLVA_SRC_FILE*>* includes, std::list<HOLVA_SRC_FILE*>* dependents,
                       CMP_FACADE* facade, HOLVA_STRING_TABLE* string_table,
                       std::map<std::string, std::map<std::string, HOLVA_MACRO_USAGE>>* macro_usage,
                       std::map<std::string, std::vector<HOLVA_PRAGMA_USAGE>>* pragma_usage)
        : m_entities(entities), m_path(path), m_src(src), m_includes(includes), m_dependents(dependents),
          m_facade(facade), m_string_table(string_table), m_macro_usage(macro_usage), m_pragma_usage(pragma_usage)
    {
    }
    /// Shares the other's pointers.
    HOLVA_ANALYZE_INFO(const HOLVA_ANALYZE_INFO&) = default;
    /// Shares the other's pointers.
    HOLVA_ANALYZE_INFO& operator=(const HOLVA_ANALYZE_INFO&) = default;
    /// Frees nothing: every pointer is the caller's.
    ~HOLVA_ANALYZE_INFO() = default;

    /// The list the front end adds the entities it finds to.
    std::list<HOLVA_ENTITY*>* get_entities() const { return m_entities; }
    /// The search path for included files.
    std::list<std::string>* get_path() const { return m_path; }
    /// The source file to analyse.
    HOLVA_SRC_FILE* get_src() const { return m_src; }
    /// The list the front end adds the files it includes to.
    std::list<HOLVA_SRC_FILE*>* get_includes() const { return m_includes; }
    /// The list the front end adds the files depending on this one to.
    std::list<HOLVA_SRC_FILE*>* get_dependents() const { return m_dependents; }
    /// The compiler facade of the run.
    CMP_FACADE* get_facade() const { return m_facade; }
    /// The string table names are interned in.
    HOLVA_STRING_TABLE* get_string_table() const { return m_string_table; }
    /// Where the front end records which macros each file used.
    std::map<std::string, std::map<std::string, HOLVA_MACRO_USAGE>>* get_macro_usage() const { return m_macro_usage; }
    /// Where the front end records which pragmas each file used.
    std::map<std::string, std::vector<HOLVA_PRAGMA_USAGE>>* get_pragma_usage() const { return m_pragma_usage; }

    /// The facade's hierarchy namespace; null without a facade.
    HDB_NAMESPACE* get_action_pt_inst() const;
    /// The project's name (a copy); empty without a facade.
    std::string get_project_name() const;
    /// The project's folder (a copy); empty without a facade.
    FIO_PATH get_project_path() const;
    /// The option of the variable in the unnamed section of the type under
    /// the facade's namespace; null when any step finds nothing.
    HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable) const;

    /// Whether the project asks for a default include file (false without a facade).
    bool is_create_default_include_file() const;
    /// Whether the project asks for a default instantiation file.
    bool is_create_default_instantiation_file() const;
    /// Whether the project asks for a default component file.
    bool is_create_default_component_file() const;
    /// Whether the project asks for a default symbol file.
    bool is_create_default_symbol_file() const;
    /// Whether the project asks for an XML interface file.
    bool is_create_xml_interface_file() const;

private:
    std::list<HOLVA_ENTITY*>* m_entities;
    std::list<std::string>* m_path;
    HOLVA_SRC_FILE* m_src;
    std::list<HOLVA_SRC_FILE*>* m_includes;
    std::list<HOLVA_SRC_FILE*>* m_dependents;
    CMP_FACADE* m_facade;
    HOLVA_STRING_TABLE* m_string_table;
    std::map<std::string, std::map<std::string, HOLVA_MACRO_USAGE>>* m_macro_usage;
    std::map<std::string, std::vector<HOLVA_PRAGMA_USAGE>>* m_pragma_usage;
};

/// The elaboration context as a front end sees it.
///
/// The slot order is part of the library's binary interface: front ends
/// compiled against it call through it, so new operations go at the end.
///
/// **Who owns what.** Every operation below that takes a location, a list, a
/// map or a text says which of three things happens to it:
/// - *copied*: the context keeps a copy (texts are interned in the context's
///   string table, locations copied through `MSG_LOCATION_SCHEMA::clone`);
///   the caller keeps its own and may free it when the call returns;
/// - *taken*: the context (or a map it fills) owns it from the call on and
///   deletes it; the caller must not touch it again;
/// - *kept*: the context stores the caller's pointer and only reads it; the
///   caller keeps the object alive as long as the context, every clone
///   record made from it and every context fed such a record may read it.
///
/// Interned texts the context returns stay valid as long as its string table.
/// Lists and references it returns stay valid until the context is
/// destroyed, re-initialised or fed a clone record, unless an operation says
/// otherwise.
class HOLVA_ELABORATE_INFO
{
public:
    /// The default value of a boundary pin; stored and handed back as given.
    enum DEFAULT_VALUE
    {
        DEFAULT_VALUE_NONE = 0,            ///< no default
        DEFAULT_VALUE_ZERO = 1,            ///< tied to 0
        DEFAULT_VALUE_ONE = 2,             ///< tied to 1
        DEFAULT_VALUE_DONT_CARE = 3,       ///< either value will do
        DEFAULT_VALUE_HIGH_IMPEDANCE = 4,  ///< left floating
    };

    /// A rejected assignment, in the order of register_invalid_assignment's
    /// arguments.
    struct HOLVA_INVALID_ASSIGNMENT
    {
        const char* m_first;                ///< interned, never null
        const char* m_second;               ///< interned, or null
        MSG_LOCATION_SCHEMA* m_location;    ///< the caller's location, kept as given
        HOLVA_INVALID_ASSIGNMENT_REASON m_reason;  ///< why it was rejected
        const char* m_third;                ///< interned, or null
    };

    /// An assignment only one front end honours, in the order of
    /// register_verific_only_assignment's arguments.
    struct VERIFIC_ONLY_ASSIGNMENT
    {
        const char* m_first;              ///< interned, never null
        const char* m_second;             ///< interned, or null
        MSG_LOCATION_SCHEMA* m_location;  ///< the caller's location, kept as given
        const char* m_third;              ///< interned, or null
    };

    HOLVA_ELABORATE_INFO() = default;
    /// Interfaces carry no state: copying copies nothing.
    HOLVA_ELABORATE_INFO(const HOLVA_ELABORATE_INFO&) {}
    /// Interfaces carry no state: assigning assigns nothing.
    HOLVA_ELABORATE_INFO& operator=(const HOLVA_ELABORATE_INFO&) { return *this; }

    virtual ~HOLVA_ELABORATE_INFO();                                                                         // 0
    /// The design unit being elaborated; the caller's, kept.
    virtual HOLVA_ENTITY* get_entity() const = 0;                                                           // 1
    /// The value of a parameter by name, or by position (-1 for by name).
    /// name is only read. With type_out the value comes back plain and its
    /// type code is written there; without it, in its typed form. *text is
    /// the caller's and may receive the name a lookup matched. The result is
    /// interned (valid as long as the string table), or null when nothing
    /// has a value.
    virtual const char* get_parameter_value(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* type_out,
                                            std::string* text) const = 0;                                   // 2
    /// The database option of the variable at this instance; the database's.
    virtual HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM variable) const = 0;                          // 3
    /// The project-wide option of the variable in the section; the database's.
    virtual HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                              ACF_VARIABLE_TYPE_ENUM variable) const = 0;                   // 4
    /// Whether every port counts as used (true for the top entity).
    virtual bool is_all_port_used() const = 0;                                                              // 5
    /// The used port names last set; the texts are the caller's (only the
    /// pointers were copied). Valid until the list is set again.
    virtual const std::list<const char*>& get_used_port_list() const = 0;                                   // 6
    /// The rejected assignments, or null before the first one. Valid while
    /// this context or a clone record shares the list.
    virtual const std::list<HOLVA_INVALID_ASSIGNMENT>* get_invalid_asgn_list() const = 0;                   // 7
    /// The number of ordered ports last set.
    virtual int get_ordered_port_size() const = 0;                                                          // 8
    /// The caller's array of used-port flags, kept as given.
    virtual const bool* get_used_ordered_port_array() const = 0;                                            // 9
    /// The context's copy of the port entries. Valid until they are set again.
    virtual const std::list<HOLVA_PORT_ENTRY>& get_port_entry_list() const = 0;                             // 10
    /// The component schema that receives relevant parameters; the context's
    /// own. Made by the hierarchy-database initialiser when it is given a
    /// message-location map; null otherwise (the design-data-model
    /// initialiser makes none and leaves an earlier one as it was).
    virtual HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const = 0;                                         // 11
    /// The gate component of this instance (null for the top entity); kept.
    virtual CDB_SGATE_COMPONENT* get_sgate_comp() const = 0;                                                // 12
    /// The architecture the gate component names (the component's text), or
    /// null without a component.
    virtual const char* get_architecture() const = 0;                                                       // 13
    /// Whether this context elaborates the top entity.
    virtual bool get_is_top_entity() const = 0;                                                             // 14
    /// Whether the context was initialised for the design-data-model flow.
    virtual bool get_is_full_ddm_flow() const = 0;                                                          // 15
    /// Whether the project asks for an XML interface file.
    virtual bool is_create_xml_interface_file() const = 0;                                                  // 16
    /// Records the elaboration's outcome.
    virtual void set_successful(bool successful) = 0;                                                       // 17
    /// The gate-netlist hierarchy last set; kept.
    virtual CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const = 0;                                           // 18
    /// Sets the gate-netlist hierarchy; the caller's, kept.
    virtual void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) = 0;                                   // 19
    /// Appends a boundary pin to the netlist's record and its default value
    /// to the initialiser's default-value list, in step. The netlist is the
    /// caller's and the pin the netlist's; a record made for the netlist's
    /// first pin is taken by the netlist.
    virtual void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin, DEFAULT_VALUE value,
                                              bool is_buffer) const = 0;                                    // 20
    /// A generated name; the texts are only read, the result is interned.
    virtual const char* generate_string_name(const char* name, const char* instance, const char* suffix,
                                             int index1, int index2, int kind) = 0;                         // 21
    /// Stores a bus group's shape in the initialiser's group map: name is
    /// interned, ranges copied.
    virtual void register_group_name(const char* name, int kind,
                                     const std::vector<std::pair<int, int>>& ranges) const = 0;             // 22
    /// Records a parameter relevant to the component: name and value copied.
    virtual void register_relevant_parameter(const char* name, const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                             bool is_default, bool is_used) const = 0;                      // 23
    /// Where a name was written: name copied (interned); location taken. It
    /// goes into the initialiser's message-location map, whose owner deletes
    /// it (HOLVA_OWNING_MSG_LOCATION_MAP does so itself; for a plain map call
    /// holva_delete_msg_locations); a location it replaces is deleted here.
    /// Without a map, a string table or a name it is deleted at once.
    virtual void register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const = 0;          // 24
    /// An assignment to a target: texts copied (interned), location copied.
    virtual void register_assignment(const char* target, ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                     MSG_LOCATION_SCHEMA* location) = 0;                                    // 25
    /// An assignment to the entity: value copied (interned), location copied.
    virtual void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                            MSG_LOCATION_SCHEMA* location) = 0;                             // 26
    /// An entity's attribute: text only read; location taken and deleted
    /// before the call returns. *out is the caller's: when the text parses it
    /// is emptied and filled with records that own copies of the location;
    /// when it does not, *out is left as it was. With a null out the records
    /// go to the context's own list.
    virtual bool register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location,
                                                 std::list<HOLVA_ASGN_TYPE>* out) = 0;                      // 27
    /// An instance's attribute: instance copied (interned), text only read,
    /// location taken and deleted before the call returns, *out as for the
    /// entity's attribute (also left as it was for a null instance). A
    /// statement with a target but no source gets the instance as its source
    /// when the configuration key
    /// holva_auto_fill_source_for_instance_asgn_with_target is on; the key is
    /// read once per process, at the first call.
    virtual bool register_instance_internal_option(const char* instance, const char* text,
                                                   MSG_LOCATION_SCHEMA* location,
                                                   std::list<HOLVA_ASGN_TYPE>* out) = 0;                    // 28
    /// A rejected assignment: texts copied (interned); location kept (the
    /// caller's pointer, stored as given).
    virtual bool register_invalid_assignment(const char* first, const char* second, MSG_LOCATION_SCHEMA* location,
                                             HOLVA_INVALID_ASSIGNMENT_REASON reason, const char* third) = 0; // 29
    /// An assignment only one front end honours: texts copied (interned);
    /// location kept.
    virtual void register_verific_only_assignment(const char* first, const char* second,
                                                  MSG_LOCATION_SCHEMA* location, const char* third) = 0;    // 30
    /// Marks the entity a primitive.
    virtual void set_is_primitive() = 0;                                                                    // 31
    /// Takes the message out of *msg (left null), posts it when the default
    /// report accepts it, and deletes it.
    virtual void post_msg(MSG_POST** msg) = 0;                                                              // 32
    /// Netlist rename information under key b: all four texts kept (the
    /// caller's pointers, neither copied nor interned).
    virtual void register_edif_rename_info(const char* a, const char* b, const char* c, const char* d) = 0;  // 33
    /// An extra source file of the design: copied.
    virtual void register_additional_source(const char* file) = 0;                                          // 34
    /// An extra dependency of the design: copied.
    virtual void register_additional_dependency(const char* file) = 0;                                      // 35
    /// Whether the value text is legal for the parameter type; only read.
    virtual bool check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type) = 0;       // 36
    /// Sets the design-management handle (copied).
    virtual void set_dms_design(DMS_DESIGN_HANDLE design) = 0;                                              // 37
    /// A copy of the design-management handle.
    virtual DMS_DESIGN_HANDLE get_dms_design() = 0;                                                         // 38
    /// Sets the current design-data-model module; kept.
    virtual void set_current_ddm_module(DDM_MODULE* module) = 0;                                            // 39
    /// The current design-data-model module (null for the top entity).
    virtual DDM_MODULE* get_ddm_module() const = 0;                                                         // 40
    /// The modules made during this elaboration, in order; the pointers are
    /// the caller's. Valid as long as the context.
    virtual const std::vector<DDM_MODULE*>& get_new_ddm_modules() const = 0;                                // 41
    /// Notes a module made during this elaboration; kept, never deleted.
    virtual void add_new_ddm_module(DDM_MODULE* module) = 0;                                                // 42
    /// Sets the design-data-model database; kept.
    virtual void set_ddm_db(DDM_DB* db) = 0;                                                                // 43
    /// The design-data-model database last set.
    virtual DDM_DB* get_ddm_db() = 0;                                                                       // 44
    /// The connectivity utility of the design-data-model flow; kept.
    virtual DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() = 0;                                               // 45
    /// A copy of the partition-assignment cache.
    virtual const std::unordered_map<std::string, std::string> get_kdb_file_partition_assignment_cache()
        const = 0;                                                                                          // 46
    /// Sets the parent gate component; kept.
    virtual void set_sgate_parent_comp(CDB_SGATE_COMPONENT* component) = 0;                                 // 47
    /// The parent gate component last set.
    virtual CDB_SGATE_COMPONENT* get_sgate_parent_comp() const = 0;                                         // 48
    /// Sets the design unit being elaborated; kept.
    virtual void set_entity(HOLVA_ENTITY* entity) = 0;                                                      // 49
    /// The source components of the action point; the database's.
    virtual HDB_SOURCE_COMPONENT_COL* get_source_components() const = 0;                                    // 50
    /// The hierarchy namespace of the action point; kept.
    virtual HDB_NAMESPACE* get_action_pt_inst() const = 0;                                                  // 51
    /// The hierarchy instance of this elaboration; kept.
    virtual HDB_INSTANCE_NAME* get_iname() const = 0;                                                       // 52
    /// The string table every returned name is interned in; the caller's.
    virtual HOLVA_STRING_TABLE* get_string_table() const = 0;                                               // 53
    /// The project's name (a copy; empty without a facade).
    virtual std::string get_project_name() = 0;                                                             // 54
    /// The project's folder (a copy; empty without a facade).
    virtual FIO_PATH get_project_path() = 0;                                                                // 55
    /// Whether the project asks for a VHDL output file.
    virtual bool is_create_vhdl_file() const = 0;                                                           // 56
    /// Whether the project asks for a Verilog output file.
    virtual bool is_create_verilog_file() const = 0;                                                        // 57
    /// Whether a gate netlist is to be generated.
    virtual bool get_generate_sgate_netlist() const = 0;                                                    // 58
    /// Stores an opaque state number for the front end.
    virtual void set_flow_state(int state) = 0;                                                             // 59
    /// The state number last stored.
    virtual int get_flow_state() const = 0;                                                                 // 60
    /// A new record of what this context collected, for a cloned netlist; the
    /// caller owns it (delete it when done). Null by default.
    virtual NL_CLONE_INFO* get_clone_info();                                                                // 61
    /// Takes over what a record collected (see HOLVA_ELAB_INFO_CORE for which
    /// lists); the record stays the caller's and may be deleted right after.
    /// Does nothing by default.
    virtual void set_clone_info(NL_CLONE_INFO* info);                                                       // 62
    /// Whether a hierarchy the user did not write is being processed.
    virtual bool is_processing_non_user_hier();                                                             // 63
    /// Marks whether a hierarchy the user did not write is being processed.
    virtual void set_processing_non_user_hier(bool on);                                                     // 64
    /// The root hierarchy namespace; kept.
    virtual HDB_NAMESPACE* get_root_cap_inst() const;                                                       // 65
    /// The compiler facade; kept.
    virtual CMP_FACADE* get_facade();                                                                       // 66
};

/// Start-up and shut-down of the library's process record.
class HOLVA_INITIALIZER
{
public:
    HOLVA_INITIALIZER() = default;
    /// Carries no state: assigning assigns nothing.
    HOLVA_INITIALIZER& operator=(const HOLVA_INITIALIZER&) { return *this; }
    /// Carries no state: assigning assigns nothing.
    HOLVA_INITIALIZER& operator=(HOLVA_INITIALIZER&&) { return *this; }

    /// Creates the process record around the table, which is kept (the
    /// caller's, alive until uninitialize). A second initialize without
    /// uninitialize, or a null table, is an internal error.
    static void initialize(HOLVA_STRING_TABLE* extractor_str_tbl);
    /// Destroys the process record; without one it is an internal error.
    static void uninitialize();
};

/// True exactly when the name's extension is the project settings file's.
bool is_ksf_file(const std::string& file_name);
