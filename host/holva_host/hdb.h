// Reference hierarchy database: design units, source files, sections with
// options and assignments, components, instance names, parameters, chips and
// devices, all held in memory by a namespace that owns them.
#pragma once

#include "holva_host/acf.h"
#include "holva_host/fio.h"
#include "holva_host/msg.h"

#include <boost/range/any_range.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

// Elaborators belong to the front-end framework; the database only records
// which one produced a unit.
class HOLVA_ELABORATOR;

class HDB_ASSIGNMENT;
class HDB_INSTANCE_NAME;
class HDB_NAMESPACE;
class HDB_OPTION;
class HDB_SOURCE_COMPONENT;

// A word of flags indexed by an enumeration.
template <typename ENUM, typename WORD>
class HDB_GEN_ENUM_FLAG
{
public:
    HDB_GEN_ENUM_FLAG() = default;
    explicit HDB_GEN_ENUM_FLAG(WORD bits) : m_bits(bits) {}

    bool test(unsigned flag) const { return flag < 8 * sizeof(WORD) && ((m_bits >> flag) & 1u) != 0; }
    void set(unsigned flag)
    {
        if (flag < 8 * sizeof(WORD))
            m_bits = static_cast<WORD>(m_bits | (WORD(1) << flag));
    }
    void clear(unsigned flag)
    {
        if (flag < 8 * sizeof(WORD))
            m_bits = static_cast<WORD>(m_bits & ~(WORD(1) << flag));
    }
    WORD get_bits() const { return m_bits; }
    void set_bits(WORD bits) { m_bits = bits; }

    bool operator==(const HDB_GEN_ENUM_FLAG& other) const { return m_bits == other.m_bits; }
    bool operator!=(const HDB_GEN_ENUM_FLAG& other) const { return m_bits != other.m_bits; }

private:
    WORD m_bits = 0;
};

// ---------------------------------------------------------------------------
// Sections, options and assignments

class HDB_CREATE_ASGN_INFO
{
public:
    ACF_SECTION_TYPE_ENUM m_section = ACF_SECTION_GLOBAL;
    ACF_VARIABLE_TYPE_ENUM m_variable = ACF_VARIABLE_NONE;
    std::string m_value;
    // The instance the assignment comes from (may be null) and the target's
    // short hierarchical path.
    HDB_INSTANCE_NAME* m_source = nullptr;
    std::string m_target;
    // Where the assignment was written ("file:line"); empty when made by code.
    std::string m_origin;
};

// One assignment as written: variable, value, source, target and origin.
class HDB_ASSIGNMENT
{
public:
    explicit HDB_ASSIGNMENT(const HDB_CREATE_ASGN_INFO& info);

    ACF_VARIABLE_TYPE_ENUM get_type() const { return m_variable; }
    ACF_SECTION_TYPE_ENUM get_section() const { return m_section; }
    // The namespace argument selects a namespace-specific view; this database
    // has one view, so it may be null.
    std::string get_value_str(HDB_NAMESPACE* ns) const;
    void set_value_str(const std::string& value) { m_value = value; }
    // The target's text; an assignment aimed at its own source instance
    // keeps no copy of that instance's path but renders it when asked.
    std::string get_target_str() const;
    std::string get_source_str() const;
    // "file:line" where it was written, or "<generated>" for one made by code.
    std::string get_origin_str() const;
    // The origin as shown in reports: "Assignment <name> = <value> at <origin>".
    std::string get_info_origin_str() const;
    void set_origin(const std::string& origin) { m_origin = origin; }

    // Flag numbers; constraint statements of the design data model use the
    // same numbers.
    enum FLAG_ENUM : unsigned
    {
        // Made by the tool (a front end or the driver), not written by a user.
        FLAG_GENERATED = 5,
        // The value is the catalogue's default, not a choice anybody made.
        FLAG_DEFAULT_VALUE = 9,
    };
    bool test_flag(unsigned flag, HDB_NAMESPACE* ns) const;
    void set_flag(unsigned flag, HDB_NAMESPACE* ns);
    void clear_flag(unsigned flag, HDB_NAMESPACE* ns);

    // Makes the assignment take effect at an instance: a new option of the
    // variable in the instance's own section. Null when the instance is null
    // or the value is not legal for the variable.
    HDB_OPTION* create_option(HDB_INSTANCE_NAME* iname);

private:
    ACF_SECTION_TYPE_ENUM m_section;
    ACF_VARIABLE_TYPE_ENUM m_variable;
    std::string m_value;
    HDB_INSTANCE_NAME* m_source;
    std::string m_target;
    bool m_target_is_source = false;
    std::string m_origin;
    HDB_GEN_ENUM_FLAG<unsigned, std::uint32_t> m_flags;
};

// The assignments written into one section, in the order they were made.
class HDB_ASGN_CONTAINER
{
public:
    HDB_ASSIGNMENT* create_assignment(const HDB_CREATE_ASGN_INFO& info);
    // The first assignment of the variable; null when there is none.
    HDB_ASSIGNMENT* find_assignment(ACF_VARIABLE_TYPE_ENUM variable) const;
    // Appends every assignment of the variable in order; true when it found one.
    bool find_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::list<HDB_ASSIGNMENT*>& out) const;
    size_t size() const { return m_assignments.size(); }

private:
    std::vector<std::unique_ptr<HDB_ASSIGNMENT>> m_assignments;
};

// A typed value in force at a section, usually made from an assignment.
class HDB_OPTION
{
public:
    HDB_OPTION(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value, HDB_ASSIGNMENT* assignment)
        : m_variable(variable), m_value(value), m_assignment(assignment)
    {
    }

    ACF_VARIABLE_TYPE_ENUM get_variable() const { return m_variable; }
    // Typed reads; a value that does not read as the type gives false, 0 or
    // ACF_ENUM_VALUE_NONE.
    bool get_bool_value() const;
    int get_int_value() const;
    ACF_ENUM_VALUE_ENUM get_enum_value() const;
    std::string get_string_value() const { return m_value; }
    // The assignment the option came from; null for an option set by code.
    HDB_ASSIGNMENT* get_assignment() const { return m_assignment; }

    // Bits of get_option's processing flags.
    enum PROCESSING_FLAG_ENUM : int
    {
        // Leave out options whose value is not legal for the variable.
        PROCESSING_LEGAL_VALUES_ONLY = 4,
    };
    // The option of the variable in force at a section: the last one set in
    // the section itself, else (search_parents) the nearest enclosing
    // section's, filtered by the processing flags.
    static HDB_OPTION* get_option(const class HDB_SECTION* section, ACF_VARIABLE_TYPE_ENUM variable,
                                  bool search_parents, int processing_flags);
    // True when the text is a legal value of the variable.
    static bool value_is_ok(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value);
    static bool value_is_ok(ACF_VARIABLE_TYPE_ENUM variable, const char* value);

private:
    ACF_VARIABLE_TYPE_ENUM m_variable;
    std::string m_value;
    HDB_ASSIGNMENT* m_assignment;
};

// A level of settings: options, assignments and nested sections. The
// namespace, each source component and each instance name is one.
class HDB_SECTION
{
public:
    HDB_SECTION(ACF_SECTION_TYPE_ENUM type, const std::string& name, HDB_SECTION* parent)
        : m_type(type), m_name(name), m_parent(parent)
    {
    }
    virtual ~HDB_SECTION();
    HDB_SECTION(const HDB_SECTION&) = delete;
    HDB_SECTION& operator=(const HDB_SECTION&) = delete;

    ACF_SECTION_TYPE_ENUM get_section_type() const { return m_type; }
    const std::string& get_section_name() const { return m_name; }
    HDB_SECTION* get_parent_section() const { return m_parent; }

    // The nested section of a type and name (an empty name selects the
    // unnamed one); null when there is none.
    HDB_SECTION* find_section(ACF_SECTION_TYPE_ENUM type, const std::string& name) const;
    static HDB_SECTION* find_section(const HDB_SECTION* root, ACF_SECTION_TYPE_ENUM type, const std::string& name);
    // The nested section of that type and name, made when missing.
    HDB_SECTION* create_section(ACF_SECTION_TYPE_ENUM type, const std::string& name);

    // Options set directly here.
    HDB_OPTION* add_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                           HDB_ASSIGNMENT* assignment = nullptr);
    // The last option of the variable set here whose name matches (the name
    // is the option's assignment target; empty matches every option).
    HDB_OPTION* get_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& name) const;
    // Every option of the variable set here, in the order they were set.
    std::list<HDB_OPTION*> get_all_options(ACF_VARIABLE_TYPE_ENUM variable) const;

    HDB_ASGN_CONTAINER* get_asgn_container() { return &m_assignments; }
    const HDB_ASGN_CONTAINER* get_asgn_container() const { return &m_assignments; }

private:
    ACF_SECTION_TYPE_ENUM m_type;
    std::string m_name;
    HDB_SECTION* m_parent;
    std::vector<std::unique_ptr<HDB_SECTION>> m_sections;
    std::vector<std::unique_ptr<HDB_OPTION>> m_options;
    HDB_ASGN_CONTAINER m_assignments;
};

// ---------------------------------------------------------------------------
// Source files and design units

class HDB_SOURCE_FILE
{
public:
    enum TYPE : int
    {
        TYPE_UNKNOWN = 0,
        TYPE_VHDL = 1,
        TYPE_VERILOG = 2,
        TYPE_SYSTEMVERILOG = 3,
        TYPE_INCLUDE = 4,
        TYPE_NETLIST = 5,
        TYPE_SETTINGS = 6,
        TYPE_TEXT = 7,
    };

    // Flag numbers; the netlist-entity layer uses the same numbers.
    enum FLAG_ENUM
    {
        FLAG_USER_ADDED = 0,
        FLAG_FROM_SEARCH_PATH = 1,
        FLAG_ANALYZED = 2,
        FLAG_MODIFIED = 3,
        FLAG_MISSING = 4,
        FLAG_TOOL_INTERNAL = 5,
        FLAG_READ_ONLY = 6,
        FLAG_INCLUDE_ONLY = 7,
        FLAG_ENCRYPTED = 8,
        FLAG_HAS_ERRORS = 9,
        FLAG_LIBRARY_SET = 10,
        FLAG_TOP_LEVEL = 11,
        FLAG_COMPILER_GENERATED = 12,
        FLAG_PARTLY_ENCRYPTED = 13,
        FLAG_SKIPPED = 14,
        FLAG_AUTO_FOUND = 15,
        FLAG_SIMULATION_ONLY = 16,
        FLAG_SYNTHESIS_ONLY = 17,
        FLAG_IP_GENERATED = 18,
    };

    using FLAGS = HDB_GEN_ENUM_FLAG<FLAG_ENUM, unsigned int>;

    // path is the file as found; unmodified_name the name as the user wrote
    // it (empty: the path's text).
    HDB_SOURCE_FILE(const FIO_PATH& path, FIO_FILE_TYPE fio_type, const std::string& unmodified_name,
                    const char* library, const char* owner, FLAGS flags);

    // Argument values: get gives the stored text through out (untouched when
    // absent); add stores or replaces one and fails only for ACF_ARGUMENT_NONE.
    bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, const char*& out) const;
    bool add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value);

    // The full path; false (out untouched) when out is null or there is none.
    bool get_fullpath(std::string* out) const;
    // The file's name as stored (the path's text).
    std::string get_filename() const { return m_path.fullpath(); }
    std::string get_unmodified_filename() const { return m_unmodified_name; }
    TYPE get_type() const { return fio_type_to_hdb_type(m_fio_type); }
    // Null when the file belongs to no library.
    const char* get_library() const { return m_has_library ? m_library.c_str() : nullptr; }
    void set_library(const char* library);
    const std::string& get_owner() const { return m_owner; }

    FIO_FILE_TYPE get_fio_type() const { return m_fio_type; }
    FIO_FILE_TYPE get_fio_user_type() const { return m_fio_user_type; }
    void set_fio_user_type(FIO_FILE_TYPE type) { m_fio_user_type = type; }

    FLAGS get_flag() const { return m_flags; }
    bool test_flag(unsigned char flag) const { return m_flags.test(flag); }
    void set_flag(unsigned char flag) { m_flags.set(flag); }
    void clear_flag(unsigned char flag) { m_flags.clear(flag); }
    // Takes over the other file's whole flag word; a null file changes nothing.
    void adopt_flag(const HDB_SOURCE_FILE* other);

    int get_analyze_order() const { return m_analyze_order; }
    void set_analyze_order(int order) { m_analyze_order = order; }

    // The MD5 digest of the contents as the driver recorded it (32 hex
    // digits; empty when none was recorded). Nothing happens when out is null.
    void get_md5_digest(std::string* out) const;
    void set_md5_digest(const std::string& digest) { m_md5 = digest; }

    std::string get_include_files() const { return m_include_files; }
    void set_include_files(const std::string& files) { m_include_files = files; }

    void set_zmpp_core_id(unsigned int id) { m_core_id = id; }
    unsigned int get_zmpp_core_id() const { return m_core_id; }
    void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) { m_source_core_ids = ids; }
    const std::vector<unsigned int>& get_zmpp_source_core_ids() const { return m_source_core_ids; }

    static FIO_FILE_TYPE hdb_type_to_fio_type(TYPE type);
    static TYPE fio_type_to_hdb_type(FIO_FILE_TYPE type);

private:
    FIO_PATH m_path;
    std::string m_unmodified_name;
    FIO_FILE_TYPE m_fio_type;
    FIO_FILE_TYPE m_fio_user_type = FIO_FILE_TYPE_UNKNOWN;
    std::string m_library;
    bool m_has_library;
    std::string m_owner;
    FLAGS m_flags;
    int m_analyze_order = 0;
    std::string m_md5;
    std::string m_include_files;
    unsigned int m_core_id = 0;
    std::vector<unsigned int> m_source_core_ids;
    std::map<ACF_ARGUMENT_TYPE_ENUM, std::string> m_arguments;
};

class HDB_DESIGN_UNIT
{
public:
    enum TYPE : int
    {
        TYPE_UNKNOWN = 0,
        TYPE_VERILOG_MODULE = 1,
        TYPE_BLOCK_DIAGRAM = 2,
        TYPE_LEGACY_HDL = 3,
        TYPE_VHDL_ENTITY = 4,
        TYPE_VHDL_PACKAGE = 5,
        TYPE_VHDL_CONFIGURATION = 6,
    };

    HDB_DESIGN_UNIT(const std::string& name, const char* library, TYPE type, HDB_SOURCE_FILE* file);
    virtual ~HDB_DESIGN_UNIT() = default;
    HDB_DESIGN_UNIT(const HDB_DESIGN_UNIT&) = delete;
    HDB_DESIGN_UNIT& operator=(const HDB_DESIGN_UNIT&) = delete;

    const std::string& get_name() const { return m_name; }
    // Writes the library into out (left empty when the unit has none).
    void get_library(std::string& out) const { out = m_library; }
    TYPE get_type() const { return m_type; }
    const char* get_type_string() const;
    static const char* type_string(TYPE type);

    HDB_SOURCE_FILE* get_file() const { return m_file; }
    void set_file(HDB_SOURCE_FILE* file) { m_file = file; }

    // The unit keeps its own copy of the location.
    MSG_LOCATION_SCHEMA* get_location() const { return m_location.get(); }
    void set_location(const MSG_LOCATION_SCHEMA* location);

private:
    std::string m_name;
    std::string m_library;
    TYPE m_type;
    HDB_SOURCE_FILE* m_file;
    std::unique_ptr<MSG_LOCATION_SCHEMA> m_location;
};

class HDB_ENTITY : public HDB_DESIGN_UNIT
{
public:
    using HDB_DESIGN_UNIT::HDB_DESIGN_UNIT;

    // The elaborator that produced the unit; not owned.
    HOLVA_ELABORATOR* get_elaborator() const { return m_elaborator; }
    void set_elaborator(HOLVA_ELABORATOR* elaborator) { m_elaborator = elaborator; }

private:
    HOLVA_ELABORATOR* m_elaborator = nullptr;
};

// ---------------------------------------------------------------------------
// Components, instances, parameters, chips

// The settings of one design unit as a component of the hierarchy. Its
// sections (the entity section among them) hold per-entity assignments.
class HDB_SOURCE_COMPONENT : public HDB_SECTION
{
public:
    HDB_SOURCE_COMPONENT(const std::string& name, const std::string& library, HDB_SECTION* parent)
        : HDB_SECTION(ACF_SECTION_GLOBAL, name, parent), m_library(library)
    {
    }
    const std::string& get_name() const { return get_section_name(); }
    const std::string& get_library() const { return m_library; }

    // Makes an assignment in the section the info names (made when missing).
    HDB_ASSIGNMENT* create_assignment(const HDB_CREATE_ASGN_INFO& info);

private:
    std::string m_library;
};

class HDB_SOURCE_COMPONENT_COL
{
public:
    void add(HDB_SOURCE_COMPONENT* component) { m_components.push_back(component); }
    const std::vector<HDB_SOURCE_COMPONENT*>& components() const { return m_components; }
    size_t size() const { return m_components.size(); }

private:
    std::vector<HDB_SOURCE_COMPONENT*> m_components;
};

// A parameter assignment visible at an instance.
class HDB_PARAMETER
{
public:
    HDB_PARAMETER(const std::string& name, HDB_ASSIGNMENT* assignment) : m_name(name), m_assignment(assignment) {}
    const std::string& get_name() const { return m_name; }
    HDB_ASSIGNMENT* get_assignment() const { return m_assignment; }

    // How get_option matches a name.
    enum SELECTOR_ENUM : int
    {
        SELECTOR_EXACT = 1,             // byte for byte, at the instance
        SELECTOR_ANY_CASE = 2,          // letter case ignored, at the instance
        SELECTOR_ANY_CASE_INHERITED = 6 // letter case ignored, the instance then its enclosing ones
    };
    // The parameter of the name at the instance (the last one added wins);
    // null when none.
    static HDB_PARAMETER* get_option(const HDB_INSTANCE_NAME* iname, const char* name, int selector);
    // Reads a value text: a decimal integer gives 529, a quoted text 530,
    // anything else stays 545 (untyped). The quotes are removed.
    static std::pair<std::string, ACF_VARIABLE_TYPE_ENUM> get_parsed_value_and_type(const std::string& value);

private:
    std::string m_name;
    HDB_ASSIGNMENT* m_assignment;
};

// One instance of the hierarchy: its settings section, its short path, the
// component it instantiates and the namespace it lives in.
// An instance of the hierarchy. It keeps its own name and its parent: the
// short path ("top|u1|u2") is rendered when asked, so a deep hierarchy costs
// memory in proportion to its instances, not to the sum of their paths.
class HDB_INSTANCE_NAME : public HDB_SECTION
{
public:
    // name: the instance's name within parent (the top's name for a root).
    HDB_INSTANCE_NAME(HDB_NAMESPACE* ns, HDB_INSTANCE_NAME* parent, const std::string& name,
                      HDB_SOURCE_COMPONENT* component);

    enum HPATH_FORMAT_ENUM : int
    {
        // The path as stored.
        HPATH_FORMAT_STORED = 0,
        // The same with "|" turned into "/".
        HPATH_FORMAT_SLASHES = 1,
    };
    void get_short_hpath(std::string& out, int format) const;
    std::string get_short_hpath(int format = HPATH_FORMAT_STORED) const;
    HDB_SOURCE_COMPONENT* get_source_component() const { return m_component; }
    HDB_NAMESPACE* get_namespace() const { return m_namespace; }
    HDB_INSTANCE_NAME* get_parent() const { return m_parent_instance; }

    // Adds a parameter assignment at this instance.
    HDB_PARAMETER* add_parameter(const std::string& name, const std::string& value, ACF_VARIABLE_TYPE_ENUM type,
                                 const std::string& origin = std::string());
    const std::vector<std::unique_ptr<HDB_PARAMETER>>& get_parameters() const { return m_parameters; }
    // The last parameter added of that name (byte for byte, or in any
    // letter case); null when there is none.
    HDB_PARAMETER* find_parameter(const std::string& name, bool case_sensitive) const;

private:
    void render_short_hpath(std::string& out) const;

    HDB_NAMESPACE* m_namespace;
    HDB_INSTANCE_NAME* m_parent_instance;
    HDB_SOURCE_COMPONENT* m_component;
    std::vector<std::unique_ptr<HDB_PARAMETER>> m_parameters;
    // Lookups by name and by folded name: as fast with 80,000 parameters as with 8.
    std::unordered_map<std::string, HDB_PARAMETER*> m_by_name;
    std::unordered_map<std::string, HDB_PARAMETER*> m_by_folded_name;
};

// The relevant parameters of a component, collected while it is elaborated.
class HDB_COMPONENT_SCHEMA
{
public:
    explicit HDB_COMPONENT_SCHEMA(HDB_SOURCE_COMPONENT* component) : m_component(component) {}
    HDB_SOURCE_COMPONENT* get_component() const { return m_component; }

    struct PARAMETER
    {
        std::string name;
        std::string value;
        std::shared_ptr<MSG_LOCATION_SCHEMA> location;  // a copy; null when none was given
        ACF_VARIABLE_TYPE_ENUM type;
        bool is_default;
        bool is_used;
    };
    // Records a parameter of the component as given (the location is copied).
    void create_parameter(const char* name, const char* value, const MSG_LOCATION_SCHEMA* location,
                          ACF_VARIABLE_TYPE_ENUM type, bool is_default, bool is_used);
    // Every parameter recorded so far, in call order.
    const std::vector<PARAMETER>& get_parameters() const { return m_parameters; }

private:
    HDB_SOURCE_COMPONENT* m_component;
    std::vector<PARAMETER> m_parameters;
};

class HDB_DEVICE
{
public:
    explicit HDB_DEVICE(const std::string& name) : m_name(name) {}
    const std::string& get_name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

class HDB_CHIP
{
public:
    explicit HDB_CHIP(const std::string& name) : m_name(name) {}
    const std::string& get_name() const { return m_name; }
    // Null until a device is set.
    HDB_DEVICE* get_device() const { return m_device.get(); }
    HDB_DEVICE* set_device(const std::string& name);

private:
    std::string m_name;
    std::unique_ptr<HDB_DEVICE> m_device;
};

// ---------------------------------------------------------------------------
// The namespace: one design's hierarchy database

using HDB_ENTITY_RANGE = boost::any_range<HDB_ENTITY*, boost::forward_traversal_tag, HDB_ENTITY*, std::ptrdiff_t>;
using HDB_SOURCE_FILE_RANGE =
    boost::any_range<HDB_SOURCE_FILE*, boost::forward_traversal_tag, HDB_SOURCE_FILE*, std::ptrdiff_t>;

// The root section of a design and the owner of everything in it.
class HDB_NAMESPACE : public HDB_SECTION
{
public:
    explicit HDB_NAMESPACE(const std::string& name = std::string());
    ~HDB_NAMESPACE() override;

    const std::string& get_name() const { return get_section_name(); }

    // Design units. library null means any library.
    HDB_ENTITY* create_entity(const std::string& name, const char* library, HDB_DESIGN_UNIT::TYPE type,
                              HDB_SOURCE_FILE* file);
    // The first unit of the name (letter case ignored unless case_sensitive)
    // and library; every match is appended to candidates.
    HDB_ENTITY* find_entity(const std::string& name, bool case_sensitive, const char* library,
                            std::vector<HDB_ENTITY*>& candidates) const;
    // How many times find_entity ran (lets tests see the callers' order).
    int get_find_entity_calls() const { return m_find_entity_calls; }
    HDB_ENTITY_RANGE entities() const;
    HDB_ENTITY_RANGE::iterator begin_entity() const;
    HDB_ENTITY_RANGE::iterator end_entity() const;

    // Source files. A name matches a file's name, its unmodified name or
    // its full path; library null means any library. candidates, when given,
    // receives every match.
    HDB_SOURCE_FILE* find_source_file(const std::string& name, const char* library,
                                      std::vector<HDB_SOURCE_FILE*>* candidates) const;
    // Adds a file, or gives back the one already held for the same path and
    // library.
    HDB_SOURCE_FILE* create_source_file(const FIO_PATH& path, FIO_FILE_TYPE type, const std::string& unmodified_name,
                                        const char* library, const char* owner, HDB_SOURCE_FILE::FLAGS flags);
    HDB_SOURCE_FILE* create_source_file(const char* file_name, HDB_SOURCE_FILE::TYPE type);
    HDB_SOURCE_FILE_RANGE source_files() const;
    HDB_SOURCE_FILE_RANGE::iterator begin_source_file() const;
    HDB_SOURCE_FILE_RANGE::iterator end_source_file() const;

    // Components by exact name; library empty means any library.
    HDB_SOURCE_COMPONENT* create_component(const std::string& name, const std::string& library = std::string());
    HDB_SOURCE_COMPONENT* get_component(const std::string& name, const std::string& library) const;
    HDB_SOURCE_COMPONENT_COL* get_source_components() { return &m_component_col; }

    // Instances. The first one created is the root of the hierarchy.
    // name: the instance's name within parent (the top's for a root).
    HDB_INSTANCE_NAME* create_instance(HDB_INSTANCE_NAME* parent, const std::string& name,
                                       HDB_SOURCE_COMPONENT* component);
    HDB_INSTANCE_NAME* get_root() const { return m_instances.empty() ? nullptr : m_instances.front().get(); }
    HDB_INSTANCE_NAME* find_instance(const std::string& short_path) const;

    // Chips: begin_chip gives the first, null when there is none.
    HDB_CHIP* create_chip(const std::string& name);
    HDB_CHIP* begin_chip() const { return m_chips.empty() ? nullptr : m_chips.front().get(); }

private:
    std::vector<std::unique_ptr<HDB_SOURCE_FILE>> m_files;
    std::vector<HDB_SOURCE_FILE*> m_file_order;
    std::vector<std::unique_ptr<HDB_ENTITY>> m_entities;
    std::vector<HDB_ENTITY*> m_entity_order;
    std::vector<std::unique_ptr<HDB_SOURCE_COMPONENT>> m_components;
    // Components of each name in the order they were made: a lookup costs
    // the same with a hundred thousand of them.
    std::unordered_map<std::string, std::vector<HDB_SOURCE_COMPONENT*>> m_components_by_name;
    HDB_SOURCE_COMPONENT_COL m_component_col;
    std::vector<std::unique_ptr<HDB_INSTANCE_NAME>> m_instances;
    // The last path an instance rendered (with "|"): a walk from the top
    // down asks for each instance's path right after its parent's, which
    // then costs one copy instead of a visit to every level above it.
    friend class HDB_INSTANCE_NAME;
    mutable const HDB_INSTANCE_NAME* m_last_rendered = nullptr;
    mutable std::string m_last_path;
    std::vector<std::unique_ptr<HDB_CHIP>> m_chips;
    mutable int m_find_entity_calls = 0;
};
