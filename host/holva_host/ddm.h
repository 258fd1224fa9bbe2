// Reference design data model: a database of entities, source files,
// modules, instances and constraint statements. The netlist-entity layer
// (gtn.h) builds its objects on these and owns the lookups.
#pragma once

#include "holva_host/acf.h"
#include "holva_host/fio.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DDM_DB;
class GTN_ENTITY;
class GTN_SOURCE_FILE;
class GTN_CONSTRAINT_STMT;
class GTN_CONSTRAINT_ARG;

class DDM_SOURCE_FILE
{
public:
    DDM_SOURCE_FILE(DDM_DB* db, FIO_FILE_TYPE type, const std::string& full_name, const std::string& library,
                    const std::string& owner)
        : m_db(db), m_type(type), m_full_name(full_name), m_library(library), m_owner(owner)
    {
    }
    virtual ~DDM_SOURCE_FILE() = default;
    DDM_SOURCE_FILE(const DDM_SOURCE_FILE&) = delete;
    DDM_SOURCE_FILE& operator=(const DDM_SOURCE_FILE&) = delete;

    DDM_DB* get_db() const { return m_db; }
    FIO_FILE_TYPE get_type() const { return m_type; }
    const std::string& get_full_name() const { return m_full_name; }
    const std::string& get_library_name() const { return m_library; }
    // The tool or core that added the file; empty for a user's file.
    const std::string& get_owner() const { return m_owner; }

protected:
    DDM_DB* m_db;
    FIO_FILE_TYPE m_type;
    std::string m_full_name;
    std::string m_library;
    std::string m_owner;
};

class DDM_ENTITY
{
public:
    DDM_ENTITY(DDM_DB* db, const std::string& name, const std::string& library, std::uint8_t type)
        : m_db(db), m_name(name), m_library(library), m_type(type)
    {
    }
    virtual ~DDM_ENTITY() = default;
    DDM_ENTITY(const DDM_ENTITY&) = delete;
    DDM_ENTITY& operator=(const DDM_ENTITY&) = delete;

    DDM_DB* get_db() const { return m_db; }
    std::string get_name() const { return m_name; }
    std::string get_library() const { return m_library; }
    // The design-unit type number (the hierarchy database's numbering).
    std::uint8_t get_type() const { return m_type; }
    DDM_SOURCE_FILE* get_source_file() const { return m_file; }
    void set_source_file(DDM_SOURCE_FILE* file) { m_file = file; }
    unsigned get_file_lineno() const { return m_line; }
    void set_file_lineno(unsigned line) { m_line = line; }

protected:
    DDM_DB* m_db;
    std::string m_name;
    std::string m_library;
    std::uint8_t m_type;
    DDM_SOURCE_FILE* m_file = nullptr;
    unsigned m_line = 0;
};

// The value of a statement's property.
using DDM_PROPERTY_VALUE = boost::variant<std::string, bool, int>;

// One argument of a constraint statement: a string or a bool under a key.
class DDM_CONSTRAINT_ARG
{
public:
    DDM_CONSTRAINT_ARG(const std::string& key, const std::string& value) : m_key(key), m_value(value) {}
    DDM_CONSTRAINT_ARG(const std::string& key, bool value) : m_key(key), m_value(value) {}
    virtual ~DDM_CONSTRAINT_ARG() = default;

    const std::string& get_key() const { return m_key; }
    bool is_bool() const { return m_value.which() == 1; }
    // The value as text: a bool reads "true" or "false".
    std::string get_value_as_string() const;
    void set_string_value(const std::string& value) { m_value = value; }
    void set_bool_value(bool value) { m_value = value; }

    // A new string argument; the caller hands it to a statement, which owns it.
    static GTN_CONSTRAINT_ARG* allocate_string_arg(DDM_DB* db, const std::string& key, const std::string& value);

private:
    std::string m_key;
    boost::variant<std::string, bool> m_value;
};

// A constraint statement: a command with arguments, properties, flags and the
// place it was written. The statement owns its arguments.
class DDM_CONSTRAINT_STMT
{
public:
    DDM_CONSTRAINT_STMT(DDM_DB* db, const std::string& command, const std::string& file_name, unsigned line)
        : m_db(db), m_command(command), m_file_name(file_name), m_line(line)
    {
    }
    virtual ~DDM_CONSTRAINT_STMT();
    DDM_CONSTRAINT_STMT(const DDM_CONSTRAINT_STMT&) = delete;
    DDM_CONSTRAINT_STMT& operator=(const DDM_CONSTRAINT_STMT&) = delete;

    DDM_DB* get_db() const { return m_db; }
    const std::string& get_command() const { return m_command; }
    const std::string& get_file_name() const { return m_file_name; }
    unsigned get_file_lineno() const { return m_line; }

    void set_property(const std::string& key, const DDM_PROPERTY_VALUE& value) { m_properties[key] = value; }
    const DDM_PROPERTY_VALUE* get_property(const std::string& key) const;
    const std::map<std::string, DDM_PROPERTY_VALUE>& get_properties() const { return m_properties; }

    const std::vector<std::unique_ptr<DDM_CONSTRAINT_ARG>>& get_args() const { return m_args; }
    bool is_applied() const { return m_applied; }

protected:
    DDM_DB* m_db;
    std::string m_command;
    std::string m_file_name;
    unsigned m_line;
    std::map<std::string, DDM_PROPERTY_VALUE> m_properties;
    std::vector<std::unique_ptr<DDM_CONSTRAINT_ARG>> m_args;
    std::uint32_t m_flags = 0;
    bool m_applied = false;
};

class DDM_MODULE;

// An instance of a module inside another module.
class DDM_INSTANCE
{
public:
    DDM_INSTANCE(DDM_DB* db, const std::string& name, DDM_MODULE* parent, DDM_MODULE* master)
        : m_db(db), m_name(name), m_parent(parent), m_master(master)
    {
    }
    DDM_DB* get_db() const { return m_db; }
    const std::string& get_name() const { return m_name; }
    DDM_MODULE* get_parent() const { return m_parent; }
    DDM_MODULE* get_master() const { return m_master; }

private:
    DDM_DB* m_db;
    std::string m_name;
    DDM_MODULE* m_parent;
    DDM_MODULE* m_master;
};

// How names are written out: the text between hierarchy levels and the
// printf format of a bit range (two integers, left then right).
struct DDM_NAME_STYLE
{
    std::string hierarchy_separator = "|";
    std::string range_format = "[%d:%d]";
};

// A module: one elaborated design unit with its parameters.
class DDM_MODULE
{
public:
    DDM_MODULE(DDM_DB* db, const std::string& name, GTN_ENTITY* entity, GTN_SOURCE_FILE* file)
        : m_db(db), m_name(name), m_entity(entity), m_file(file)
    {
    }
    DDM_DB* get_db() const { return m_db; }
    const std::string& get_name() const { return m_name; }
    // The module's name in a style: the hierarchy levels of a module made
    // inside another (see set_hierarchy) joined by the style's separator.
    std::string get_name(const DDM_NAME_STYLE& style) const;
    // The names of the enclosing levels, outermost first; empty for a
    // module at the top.
    void set_hierarchy(std::vector<std::string> levels) { m_hierarchy = std::move(levels); }
    GTN_ENTITY* get_entity() const { return m_entity; }
    GTN_SOURCE_FILE* get_source_file() const { return m_file; }

    struct PARAMETER
    {
        std::string name;
        std::string value;
        int type;
    };
    // Parameters in declaration order (their positions count from 0).
    void add_parameter(const std::string& name, const std::string& value, int type)
    {
        m_parameters.push_back(PARAMETER{name, value, type});
    }
    const std::vector<PARAMETER>& get_parameters() const { return m_parameters; }

private:
    DDM_DB* m_db;
    std::string m_name;
    GTN_ENTITY* m_entity;
    GTN_SOURCE_FILE* m_file;
    std::vector<PARAMETER> m_parameters;
    std::vector<std::string> m_hierarchy;
};

// The connectivity helper of one design: what an elaboration in the design
// data model uses to connect the netlists it builds.
class DDMX_CONNECTIVITY_UTIL
{
public:
    explicit DDMX_CONNECTIVITY_UTIL(DDM_DB* db = nullptr) : m_db(db) {}
    DDM_DB* get_db() const { return m_db; }

private:
    DDM_DB* m_db;
};

// An instance seen along one path of the elaborated hierarchy.
class DDM_HIER_INSTANCE
{
public:
    DDM_HIER_INSTANCE(DDM_DB* db, const std::string& path, DDM_INSTANCE* instance)
        : m_db(db), m_path(path), m_instance(instance)
    {
    }
    DDM_DB* get_db() const { return m_db; }
    const std::string& get_path() const { return m_path; }
    DDM_INSTANCE* get_instance() const { return m_instance; }

private:
    DDM_DB* m_db;
    std::string m_path;
    DDM_INSTANCE* m_instance;
};

// One design's data model. It owns every object made in it; the
// netlist-entity managers make and find them.
class DDM_DB
{
public:
    DDM_DB();
    ~DDM_DB();
    DDM_DB(const DDM_DB&) = delete;
    DDM_DB& operator=(const DDM_DB&) = delete;

    DDM_MODULE* create_module(const std::string& name, GTN_ENTITY* entity, GTN_SOURCE_FILE* file);
    DDM_INSTANCE* create_instance(const std::string& name, DDM_MODULE* parent, DDM_MODULE* master);
    DDM_HIER_INSTANCE* create_hier_instance(const std::string& path, DDM_INSTANCE* instance);
    const std::vector<std::unique_ptr<DDM_MODULE>>& modules() const { return m_modules; }

    // Storage the netlist-entity layer fills, in creation order.
    std::vector<std::unique_ptr<GTN_ENTITY>>& entity_store() { return m_entities; }
    const std::vector<std::unique_ptr<GTN_ENTITY>>& entity_store() const { return m_entities; }
    std::vector<std::unique_ptr<GTN_SOURCE_FILE>>& file_store() { return m_files; }
    const std::vector<std::unique_ptr<GTN_SOURCE_FILE>>& file_store() const { return m_files; }
    std::vector<std::unique_ptr<GTN_CONSTRAINT_STMT>>& stmt_store() { return m_stmts; }
    const std::vector<std::unique_ptr<GTN_CONSTRAINT_STMT>>& stmt_store() const { return m_stmts; }

private:
    std::vector<std::unique_ptr<GTN_ENTITY>> m_entities;
    std::vector<std::unique_ptr<GTN_SOURCE_FILE>> m_files;
    std::vector<std::unique_ptr<GTN_CONSTRAINT_STMT>> m_stmts;
    std::vector<std::unique_ptr<DDM_MODULE>> m_modules;
    std::vector<std::unique_ptr<DDM_INSTANCE>> m_instances;
    std::vector<std::unique_ptr<DDM_HIER_INSTANCE>> m_hier_instances;
};
