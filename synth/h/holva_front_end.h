// What HDL front ends plug into: the analyzer and elaborator interfaces, the
// record handed to an analysis run, the elaboration-context interface, the
// library's start-up and shut-down, and the settings-file test.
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

// One port as a front end describes it to the context. The context copies
// lists of these by value and never reads the fields.
struct HOLVA_PORT_ENTRY
{
    const char* m_name = nullptr;  // interned
    int m_direction = 0;           // the front end's numbering
    int m_left = 0;                // declared range, as written
    int m_right = 0;
};

// Why an assignment was rejected; the values are the front ends'.
enum HOLVA_INVALID_ASSIGNMENT_REASON : std::int32_t
{
    HOLVA_INVALID_ASSIGNMENT_REASON_NONE = 0,
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_NAME = 1,
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_VALUE = 2,
    HOLVA_INVALID_ASSIGNMENT_REASON_UNSUPPORTED_TARGET = 3,
};

// A source location that its holder owns. Copying the holder copies the
// location (through MSG_LOCATION_SCHEMA::clone), so every record that carries
// one owns exactly one copy and frees it with itself: a list of records may
// be copied, emptied, exported or destroyed in any order without a leak or a
// second release.
class HOLVA_OWNED_LOCATION
{
public:
    HOLVA_OWNED_LOCATION() = default;
    // A copy of location (null stays null); the caller keeps its own.
    static HOLVA_OWNED_LOCATION copy_of(const MSG_LOCATION_SCHEMA* location);

    HOLVA_OWNED_LOCATION(const HOLVA_OWNED_LOCATION& other);
    HOLVA_OWNED_LOCATION(HOLVA_OWNED_LOCATION&& other) noexcept : m_location(other.m_location)
    {
        other.m_location = nullptr;
    }
    HOLVA_OWNED_LOCATION& operator=(HOLVA_OWNED_LOCATION other) noexcept
    {
        std::swap(m_location, other.m_location);
        return *this;
    }
    ~HOLVA_OWNED_LOCATION();

    MSG_LOCATION_SCHEMA* get() const { return m_location; }
    MSG_LOCATION_SCHEMA* operator->() const { return m_location; }
    explicit operator bool() const { return m_location != nullptr; }

private:
    MSG_LOCATION_SCHEMA* m_location = nullptr;
};

// One assignment statement of an attribute. The texts are interned in the
// string table of the context that made the record, so they stay valid for
// that table's life and compare by pointer; null means "not given".
struct HOLVA_ASGN_TYPE
{
    const char* section = nullptr;  // value of -section_id
    const char* source = nullptr;   // value of -from
    const char* target = nullptr;   // value of -to
    ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_NONE;
    const char* value = nullptr;
    // Where the statement was written; null in records straight from the
    // parser. The record owns it (see HOLVA_OWNED_LOCATION).
    HOLVA_OWNED_LOCATION location;
};

class HOLVA_ANALYZE_INFO;
class HOLVA_ELABORATE_INFO;

class HOLVA_ANALYZER
{
public:
    HOLVA_ANALYZER() = default;
    HOLVA_ANALYZER(const HOLVA_ANALYZER&) {}
    HOLVA_ANALYZER& operator=(const HOLVA_ANALYZER&) { return *this; }
    virtual ~HOLVA_ANALYZER();

    // The front end's analysis entry point; the library never calls it.
    virtual bool analyze(HOLVA_ANALYZE_INFO* info) = 0;
};

class HOLVA_ELABORATOR
{
public:
    HOLVA_ELABORATOR() = default;
    HOLVA_ELABORATOR(const HOLVA_ELABORATOR&) {}
    HOLVA_ELABORATOR& operator=(const HOLVA_ELABORATOR&) { return *this; }
    virtual ~HOLVA_ELABORATOR();

    // The front end's elaboration entry point; the library never calls it.
    virtual bool elaborate(HOLVA_ELABORATE_INFO* info) = 0;
    // Elaboration for extraction. Front ends that support it override this;
    // the default is an internal error.
    virtual bool elaborate(HOLVA_EXTRACT_INFO* info);
};

// The inputs and outputs of one analysis run: nine borrowed pointers.
class HOLVA_ANALYZE_INFO
{
public:
    HOLVA_ANALYZE_INFO(std::list<HOLVA_ENTITY*>* entities, std::list<std::string>* path, HOLVA_SRC_FILE* src,
                       std::list<HOLVA_SRC_FILE*>* includes, std::list<HOLVA_SRC_FILE*>* dependents,
                       CMP_FACADE* facade, HOLVA_STRING_TABLE* string_table,
                       std::map<std::string, std::map<std::string, HOLVA_MACRO_USAGE>>* macro_usage,
                       std::map<std::string, std::vector<HOLVA_PRAGMA_USAGE>>* pragma_usage)
        : m_entities(entities), m_path(path), m_src(src), m_includes(includes), m_dependents(dependents),
          m_facade(facade), m_string_table(string_table), m_macro_usage(macro_usage), m_pragma_usage(pragma_usage)
    {
    }
    HOLVA_ANALYZE_INFO(const HOLVA_ANALYZE_INFO&) = default;
    HOLVA_ANALYZE_INFO& operator=(const HOLVA_ANALYZE_INFO&) = default;
    ~HOLVA_ANALYZE_INFO() = default;

    std::list<HOLVA_ENTITY*>* get_entities() const { return m_entities; }
    std::list<std::string>* get_path() const { return m_path; }
    HOLVA_SRC_FILE* get_src() const { return m_src; }
    std::list<HOLVA_SRC_FILE*>* get_includes() const { return m_includes; }
    std::list<HOLVA_SRC_FILE*>* get_dependents() const { return m_dependents; }
    CMP_FACADE* get_facade() const { return m_facade; }
    HOLVA_STRING_TABLE* get_string_table() const { return m_string_table; }
    std::map<std::string, std::map<std::string, HOLVA_MACRO_USAGE>>* get_macro_usage() const { return m_macro_usage; }
    std::map<std::string, std::vector<HOLVA_PRAGMA_USAGE>>* get_pragma_usage() const { return m_pragma_usage; }

    // Facade queries; without a facade they give null, empty or false.
    HDB_NAMESPACE* get_action_pt_inst() const;
    std::string get_project_name() const;
    FIO_PATH get_project_path() const;
    // The option of the variable in the unnamed section of the type under
    // the facade's namespace; null when any step finds nothing.
    HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section, ACF_VARIABLE_TYPE_ENUM variable) const;

    // Output-file switches: single bits of the facade's output-file word.
    bool is_create_default_include_file() const;
    bool is_create_default_instantiation_file() const;
    bool is_create_default_component_file() const;
    bool is_create_default_symbol_file() const;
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

// The elaboration context as a front end sees it. The slot order is part of
// the library's binary interface: front ends compiled against it call
// through it, so new operations go at the end.
class HOLVA_ELABORATE_INFO
{
public:
    // The default value of a boundary pin; stored and handed back as given.
    enum DEFAULT_VALUE
    {
        DEFAULT_VALUE_NONE = 0,
        DEFAULT_VALUE_ZERO = 1,
        DEFAULT_VALUE_ONE = 2,
        DEFAULT_VALUE_DONT_CARE = 3,
        DEFAULT_VALUE_HIGH_IMPEDANCE = 4,
    };

    // A rejected assignment, in the order of register_invalid_assignment's
    // arguments.
    struct HOLVA_INVALID_ASSIGNMENT
    {
        const char* m_first;
        const char* m_second;
        MSG_LOCATION_SCHEMA* m_location;
        HOLVA_INVALID_ASSIGNMENT_REASON m_reason;
        const char* m_third;
    };

    // An assignment only one front end honours, in the order of
    // register_verific_only_assignment's arguments.
    struct VERIFIC_ONLY_ASSIGNMENT
    {
        const char* m_first;
        const char* m_second;
        MSG_LOCATION_SCHEMA* m_location;
        const char* m_third;
    };

    HOLVA_ELABORATE_INFO() = default;
    HOLVA_ELABORATE_INFO(const HOLVA_ELABORATE_INFO&) {}
    HOLVA_ELABORATE_INFO& operator=(const HOLVA_ELABORATE_INFO&) { return *this; }

    virtual ~HOLVA_ELABORATE_INFO();                                                                         // 0
    virtual HOLVA_ENTITY* get_entity() const = 0;                                                           // 1
    virtual const char* get_parameter_value(const char* name, int position, ACF_VARIABLE_TYPE_ENUM* type_out,
                                            std::string* text) const = 0;                                   // 2
    virtual HDB_OPTION* get_assignment(ACF_VARIABLE_TYPE_ENUM variable) const = 0;                          // 3
    virtual HDB_OPTION* get_global_assignment(ACF_SECTION_TYPE_ENUM section,
                                              ACF_VARIABLE_TYPE_ENUM variable) const = 0;                   // 4
    virtual bool is_all_port_used() const = 0;                                                              // 5
    virtual const std::list<const char*>& get_used_port_list() const = 0;                                   // 6
    virtual const std::list<HOLVA_INVALID_ASSIGNMENT>* get_invalid_asgn_list() const = 0;                   // 7
    virtual int get_ordered_port_size() const = 0;                                                          // 8
    virtual const bool* get_used_ordered_port_array() const = 0;                                            // 9
    virtual const std::list<HOLVA_PORT_ENTRY>& get_port_entry_list() const = 0;                             // 10
    virtual HDB_COMPONENT_SCHEMA* get_curr_comp_schema() const = 0;                                         // 11
    virtual CDB_SGATE_COMPONENT* get_sgate_comp() const = 0;                                                // 12
    virtual const char* get_architecture() const = 0;                                                       // 13
    virtual bool get_is_top_entity() const = 0;                                                             // 14
    virtual bool get_is_full_ddm_flow() const = 0;                                                          // 15
    virtual bool is_create_xml_interface_file() const = 0;                                                  // 16
    virtual void set_successful(bool successful) = 0;                                                       // 17
    virtual CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const = 0;                                           // 18
    virtual void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) = 0;                                   // 19
    virtual void insert_boundary_pin_from_lsb(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* pin, DEFAULT_VALUE value,
                                              bool is_buffer) const = 0;                                    // 20
    virtual const char* generate_string_name(const char* name, const char* instance, const char* suffix,
                                             int index1, int index2, int kind) = 0;                         // 21
    virtual void register_group_name(const char* name, int kind,
                                     const std::vector<std::pair<int, int>>& ranges) const = 0;             // 22
    virtual void register_relevant_parameter(const char* name, const char* value, ACF_VARIABLE_TYPE_ENUM type,
                                             bool is_default, bool is_used) const = 0;                      // 23
    virtual void register_msg_location(const char* name, MSG_LOCATION_SCHEMA* location) const = 0;          // 24
    virtual void register_assignment(const char* target, ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                     MSG_LOCATION_SCHEMA* location) = 0;                                    // 25
    virtual void register_entity_assignment(ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                            MSG_LOCATION_SCHEMA* location) = 0;                             // 26
    virtual bool register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location,
                                                 std::list<HOLVA_ASGN_TYPE>* out) = 0;                      // 27
    virtual bool register_instance_internal_option(const char* instance, const char* text,
                                                   MSG_LOCATION_SCHEMA* location,
                                                   std::list<HOLVA_ASGN_TYPE>* out) = 0;                    // 28
    virtual bool register_invalid_assignment(const char* first, const char* second, MSG_LOCATION_SCHEMA* location,
                                             HOLVA_INVALID_ASSIGNMENT_REASON reason, const char* third) = 0; // 29
    virtual void register_verific_only_assignment(const char* first, const char* second,
                                                  MSG_LOCATION_SCHEMA* location, const char* third) = 0;    // 30
    virtual void set_is_primitive() = 0;                                                                    // 31
    virtual void post_msg(MSG_POST** msg) = 0;                                                              // 32
    virtual void register_edif_rename_info(const char* a, const char* b, const char* c, const char* d) = 0;  // 33
    virtual void register_additional_source(const char* file) = 0;                                          // 34
    virtual void register_additional_dependency(const char* file) = 0;                                      // 35
    virtual bool check_parameter_values_legality(const char* value, ACF_VARIABLE_TYPE_ENUM type) = 0;       // 36
    virtual void set_dms_design(DMS_DESIGN_HANDLE design) = 0;                                              // 37
    virtual DMS_DESIGN_HANDLE get_dms_design() = 0;                                                         // 38
    virtual void set_current_ddm_module(DDM_MODULE* module) = 0;                                            // 39
    virtual DDM_MODULE* get_ddm_module() const = 0;                                                         // 40
    virtual const std::vector<DDM_MODULE*>& get_new_ddm_modules() const = 0;                                // 41
    virtual void add_new_ddm_module(DDM_MODULE* module) = 0;                                                // 42
    virtual void set_ddm_db(DDM_DB* db) = 0;                                                                // 43
    virtual DDM_DB* get_ddm_db() = 0;                                                                       // 44
    virtual DDMX_CONNECTIVITY_UTIL* get_ddmx_conn_util() = 0;                                               // 45
    virtual const std::unordered_map<std::string, std::string> get_kdb_file_partition_assignment_cache()
        const = 0;                                                                                          // 46
    virtual void set_sgate_parent_comp(CDB_SGATE_COMPONENT* component) = 0;                                 // 47
    virtual CDB_SGATE_COMPONENT* get_sgate_parent_comp() const = 0;                                         // 48
    virtual void set_entity(HOLVA_ENTITY* entity) = 0;                                                      // 49
    virtual HDB_SOURCE_COMPONENT_COL* get_source_components() const = 0;                                    // 50
    virtual HDB_NAMESPACE* get_action_pt_inst() const = 0;                                                  // 51
    virtual HDB_INSTANCE_NAME* get_iname() const = 0;                                                       // 52
    virtual HOLVA_STRING_TABLE* get_string_table() const = 0;                                               // 53
    virtual std::string get_project_name() = 0;                                                             // 54
    virtual FIO_PATH get_project_path() = 0;                                                                // 55
    virtual bool is_create_vhdl_file() const = 0;                                                           // 56
    virtual bool is_create_verilog_file() const = 0;                                                        // 57
    virtual bool get_generate_sgate_netlist() const = 0;                                                    // 58
    virtual void set_flow_state(int state) = 0;                                                             // 59
    virtual int get_flow_state() const = 0;                                                                 // 60
    virtual NL_CLONE_INFO* get_clone_info();                                                                // 61
    virtual void set_clone_info(NL_CLONE_INFO* info);                                                       // 62
    virtual bool is_processing_non_user_hier();                                                             // 63
    virtual void set_processing_non_user_hier(bool on);                                                     // 64
    virtual HDB_NAMESPACE* get_root_cap_inst() const;                                                       // 65
    virtual CMP_FACADE* get_facade();                                                                       // 66
};

// Start-up and shut-down of the library's process record.
class HOLVA_INITIALIZER
{
public:
    HOLVA_INITIALIZER() = default;
    HOLVA_INITIALIZER& operator=(const HOLVA_INITIALIZER&) { return *this; }
    HOLVA_INITIALIZER& operator=(HOLVA_INITIALIZER&&) { return *this; }

    // Creates the process record around the table, which stays the
    // caller's. A second initialize without uninitialize, or a null table,
    // is an internal error.
    static void initialize(HOLVA_STRING_TABLE* extractor_str_tbl);
    // Destroys the process record; without one it is an internal error.
    static void uninitialize();
};

// True exactly when the name's extension is the project settings file's.
bool is_ksf_file(const std::string& file_name);
