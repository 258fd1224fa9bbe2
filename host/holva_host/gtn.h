// Reference netlist-entity layer over the design data model: entities,
// source files and constraint statements with their managers, and the
// assignment cache that answers global, parameter and per-entity lookups.
#pragma once

#include "holva_host/ddm.h"
#include "holva_host/hdb.h"

#include <boost/optional.hpp>
#include <boost/range/any_range.hpp>
#include <gsl/span>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

enum GTN_ENTITY_TYPE_ENUM
{
    GTN_ENTITY_TYPE_UNKNOWN = 0,
    GTN_ENTITY_TYPE_VERILOG_MODULE = 1,
    GTN_ENTITY_TYPE_VHDL_ENTITY = 2,
    GTN_ENTITY_TYPE_BLOCK_DIAGRAM = 3,
    GTN_ENTITY_TYPE_NETLIST = 4,
};

class GTN_SOURCE_FILE : public DDM_SOURCE_FILE
{
public:
    // The same flag numbers as the hierarchy database's source files.
    using FLAG_ENUM = HDB_SOURCE_FILE::FLAG_ENUM;
    using FLAGS = HDB_GEN_ENUM_FLAG<FLAG_ENUM, unsigned int>;

    using DDM_SOURCE_FILE::DDM_SOURCE_FILE;

    boost::optional<std::string> find_string_argument_value(ACF_ARGUMENT_TYPE_ENUM type) const;
    void set_string_argument_value(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value);

    std::string get_library() const { return m_library; }
    FIO_FILE_TYPE get_fio_file_type() const { return m_type; }
    FIO_FILE_TYPE get_fio_user_file_type() const { return m_user_type; }
    void set_fio_user_file_type(FIO_FILE_TYPE type) { m_user_type = type; }

    FLAGS get_flags() const { return m_flags; }
    void set_flags(FLAGS flags) { m_flags = flags; }
    bool test_flag(unsigned char flag) const { return m_flags.test(flag); }
    void set_flag(unsigned char flag) { m_flags.set(flag); }
    void clear_flag(unsigned char flag) { m_flags.clear(flag); }
    // Takes over the other file's whole flag word; null changes nothing.
    void adopt_flags(const GTN_SOURCE_FILE* other);

    int get_analyze_order() const { return m_analyze_order; }
    void set_analyze_order(int order) { m_analyze_order = order; }
    // The content checksum the driver recorded; empty when none.
    std::string get_checksum() const { return m_checksum; }
    void set_checksum(const std::string& checksum) { m_checksum = checksum; }
    std::string get_include_files() const { return m_include_files; }
    void set_include_files(const std::string& files) { m_include_files = files; }

    void set_zmpp_core_id(unsigned int id) { m_core_id = id; }
    unsigned int get_zmpp_core_id() const { return m_core_id; }
    void set_zmpp_source_core_ids(const std::vector<unsigned int>& ids) { m_source_core_ids = ids; }
    const std::vector<unsigned int>& get_zmpp_source_core_ids() const { return m_source_core_ids; }

private:
    std::map<ACF_ARGUMENT_TYPE_ENUM, std::string> m_arguments;
    FIO_FILE_TYPE m_user_type = FIO_FILE_TYPE_UNKNOWN;
    FLAGS m_flags;
    int m_analyze_order = 0;
    std::string m_checksum;
    std::string m_include_files;
    unsigned int m_core_id = 0;
    std::vector<unsigned int> m_source_core_ids;
};

class GTN_ENTITY : public DDM_ENTITY
{
public:
    GTN_ENTITY(DDM_DB* db, const std::string& name, const std::string& library, std::uint8_t type,
               GTN_ENTITY_TYPE_ENUM gtn_type)
        : DDM_ENTITY(db, name, library, type), m_gtn_type(gtn_type)
    {
    }

    GTN_ENTITY_TYPE_ENUM get_gtn_entity_type() const { return m_gtn_type; }
    static const char* get_entity_type_user_name(GTN_ENTITY_TYPE_ENUM type);
    // The entity's file, when it is one of this layer's files.
    GTN_SOURCE_FILE* get_gtn_source_file() const { return dynamic_cast<GTN_SOURCE_FILE*>(get_source_file()); }

private:
    GTN_ENTITY_TYPE_ENUM m_gtn_type;
};

class GTN_CONSTRAINT_ARG : public DDM_CONSTRAINT_ARG
{
public:
    using DDM_CONSTRAINT_ARG::DDM_CONSTRAINT_ARG;
};

class GTN_CONSTRAINT_STMT : public DDM_CONSTRAINT_STMT
{
public:
    using DDM_CONSTRAINT_STMT::DDM_CONSTRAINT_STMT;

    void add_string_arg(const std::string& key, const std::string& value);
    void add_bool_arg(const std::string& key, bool value);
    // Takes ownership; a null argument is ignored.
    void add_constraint_arg(DDM_CONSTRAINT_ARG* arg);
    // The first argument of the key; null when none.
    GTN_CONSTRAINT_ARG* get_arg(const std::string& key) const;

    // Flag numbers: the same as the hierarchy database's assignments.
    static constexpr unsigned FLAG_GENERATED = HDB_ASSIGNMENT::FLAG_GENERATED;
    static constexpr unsigned FLAG_DEFAULT_VALUE = HDB_ASSIGNMENT::FLAG_DEFAULT_VALUE;

    bool test_flag(unsigned flag) const { return flag < 32 && ((m_flags >> flag) & 1u) != 0; }
    void set_flag(unsigned flag)
    {
        if (flag < 32)
            m_flags |= 1u << flag;
    }

private:
    friend class GTN_ASGN_MANAGER;
};

// ---------------------------------------------------------------------------
// The assignment cache

class GTN_ASGN_CACHE
{
public:
    // One assignment found in an applied statement. The statement comes first.
    class ASGN_INFO
    {
    public:
        explicit ASGN_INFO(GTN_CONSTRAINT_STMT* stmt, ACF_VARIABLE_TYPE_ENUM variable)
            : m_stmt(stmt), m_variable(variable)
        {
        }
        GTN_CONSTRAINT_STMT* m_stmt;

        GTN_CONSTRAINT_STMT* get_constraint_stmt() const { return m_stmt; }
        ACF_VARIABLE_TYPE_ENUM get_variable() const { return m_variable; }
        // Indexes of the cached arguments.
        enum CACHED_ARG_ENUM : int
        {
            CACHED_ARG_VALUE = 0,
        };
        // Null when the index is out of range or the statement has no such
        // argument.
        GTN_CONSTRAINT_ARG* get_cached_arg(int index) const;
        std::string get_string_value() const;
        bool get_bool_value() const;
        int get_int_value() const;
        ACF_ENUM_VALUE_ENUM get_enum_value() const;

    private:
        ACF_VARIABLE_TYPE_ENUM m_variable;
    };

    using ASGN_INFOS = std::vector<ASGN_INFO>;
    // The list every lookup that finds nothing refers to.
    static const ASGN_INFOS m_empty_infos;

    // The entity assignments of one variable, by entity name and by the name
    // in lower case.
    class VARIABLE_ASSIGNMENTS
    {
    public:
        const ASGN_INFOS& get_entity_assignments(const std::string& entity) const;
        const ASGN_INFOS& get_lc_entity_assignments(const std::string& lc_entity) const;

    private:
        friend class GTN_ASGN_CACHE;
        std::map<std::string, ASGN_INFOS> m_by_entity;
        std::map<std::string, ASGN_INFOS> m_by_lc_entity;
    };

    explicit GTN_ASGN_CACHE(const DDM_DB* db);

    // Never fails: a variable without entity assignments gives an empty set.
    const VARIABLE_ASSIGNMENTS& get_assignments_for_variable(ACF_VARIABLE_TYPE_ENUM variable) const;
    const ASGN_INFOS& get_global_assignments(ACF_VARIABLE_TYPE_ENUM variable) const;
    const ASGN_INFOS& get_global_parameter_assignments(const std::string& name) const;

private:
    std::map<ACF_VARIABLE_TYPE_ENUM, VARIABLE_ASSIGNMENTS> m_entity;
    std::map<ACF_VARIABLE_TYPE_ENUM, ASGN_INFOS> m_global;
    std::map<std::string, ASGN_INFOS> m_parameters;
};

// ---------------------------------------------------------------------------
// Managers (one per process)

struct GTN_ENTITY_UNIQUE_COMPARE
{
    // Orders by library, then by name with letter case ignored: one entry per
    // design unit however often it was entered.
    bool operator()(const GTN_ENTITY* a, const GTN_ENTITY* b) const;
};

using GTN_ENTITY_RANGE = boost::any_range<GTN_ENTITY*, boost::forward_traversal_tag, GTN_ENTITY*, std::ptrdiff_t>;
using GTN_SOURCE_FILE_RANGE =
    boost::any_range<GTN_SOURCE_FILE*, boost::forward_traversal_tag, GTN_SOURCE_FILE*, std::ptrdiff_t>;

class GTN_ENTITY_MANAGER
{
public:
    static GTN_ENTITY_MANAGER& get();

    GTN_ENTITY* create_entity(DDM_DB* db, const std::string& name, const std::string& library,
                              HDB_DESIGN_UNIT::TYPE type, GTN_SOURCE_FILE* file, unsigned line = 0);
    // The first entity of the name (letter case ignored unless
    // case_sensitive) and library (null: any); every match goes to
    // candidates when it is given. Null db finds nothing.
    GTN_ENTITY* find_entity(const DDM_DB* db, const std::string& name, bool case_sensitive, const char* library,
                            std::vector<GTN_ENTITY*>* candidates) const;
    std::set<GTN_ENTITY*, GTN_ENTITY_UNIQUE_COMPARE> get_unique_entities(const DDM_DB* db) const;
    GTN_ENTITY_RANGE iter_entities(const DDM_DB* db) const;
};

class GTN_SOURCE_FILE_MANAGER
{
public:
    static GTN_SOURCE_FILE_MANAGER& get();

    // The file of the name and library. owner selects files added by that
    // tool; with any_owner true an empty owner matches files of every owner.
    GTN_SOURCE_FILE* find(const DDM_DB* db, const std::string& name, const std::string& library,
                          const std::string& owner, bool any_owner) const;
    // Always yields a file: the one held for the name, library and owner, or
    // a new one.
    GTN_SOURCE_FILE* find_or_create(DDM_DB* db, FIO_FILE_TYPE type, const std::string& name,
                                    const std::string& library, const std::string& owner);
    // One file per full name, the first entered.
    std::vector<GTN_SOURCE_FILE*> get_unique_source_files(const DDM_DB* db) const;
    GTN_SOURCE_FILE_RANGE iter_source_files(const DDM_DB* db) const;
};

class GTN_CONSTRAINT_STMT_MANAGER
{
public:
    static GTN_CONSTRAINT_STMT_MANAGER& get();
    // A new statement held by the database, not yet applied. Null for a null
    // database or an empty command.
    GTN_CONSTRAINT_STMT* create(DDM_DB* db, const std::string& command, const std::string& file_name,
                                unsigned line);
};

class GTN_ASGN_MANAGER
{
public:
    static GTN_ASGN_MANAGER& get();

    // The cache of a database, built from its applied statements on first
    // use and kept until clear(), the next apply on that database or
    // forget() (run when the database goes); references into it die then.
    const GTN_ASGN_CACHE& get_asgn_cache(const DDM_DB* db);
    // Drops every cache; the next lookup rebuilds.
    void clear();
    void forget(const DDM_DB* db);

    // A "set_instance_assignment" statement for the module (or the instance,
    // when given) at short_path, not yet applied. Null for a null module, a
    // module without database or an unknown variable.
    GTN_CONSTRAINT_STMT* create_source_assignment(DDM_MODULE* module, DDM_INSTANCE* instance,
                                                  const std::string& short_path, ACF_VARIABLE_TYPE_ENUM variable,
                                                  const std::string& value, const std::string& file_name,
                                                  unsigned line);

    // Marks statements applied and drops the database's cache.
    void apply(DDM_DB* db, gsl::span<GTN_CONSTRAINT_STMT* const> stmts);

private:
    std::map<const DDM_DB*, std::unique_ptr<GTN_ASGN_CACHE>> m_caches;
};

// ---------------------------------------------------------------------------
// Lookups over applied statements

// The global assignment of the variable in force (the last applied).
boost::optional<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_asgn_info(const DDM_DB* db,
                                                                     ACF_VARIABLE_TYPE_ENUM variable);
// Every global assignment of the variable, in the order they were applied.
std::vector<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_asgn_infos(const DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable);
// The global parameter assignment ("set_parameter -name N value") in force.
boost::optional<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_parameter_asgn_info(const DDM_DB* db,
                                                                              const std::string& name);
// A module's parameter by position or by name; type receives its code. The
// name is written into text when found. case_sensitive applies to names.
boost::optional<std::string> gtn_get_ordered_parameter(const DDM_MODULE* module, int position, int& type,
                                                       bool case_sensitive, std::string* text);
boost::optional<std::string> gtn_get_rtl_parameter(const DDM_MODULE* module, const std::string& name, int& type,
                                                   bool case_sensitive, std::string* text);
// Makes the statements visible to the assignment lookups.
void gtn_apply_constraint_stmts_on_hierarchy_tree(DDM_DB* db, gsl::span<GTN_CONSTRAINT_STMT* const> stmts);
