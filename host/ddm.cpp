/*
 * Implements constraint arguments and statements and the design database that owns modules,
 * instances, hierarchical instances, statements, entities and files. Each create call stores the
 * new object in a unique_ptr held by the database and returns a plain pointer, valid until the
 * database is destroyed.
 */
#include "holva_host/ddm.h"

#include "holva_host/gtn.h"

std::string DDM_CONSTRAINT_ARG::get_value_as_string() const
{
    // A bool argument reads as "true" or "false"; any other value is taken as the string
    // alternative.
    if (const bool* flag = boost::get<bool>(&m_value))
        return *flag ? "true" : "false";
    return boost::get<std::string>(m_value);
}

GTN_CONSTRAINT_ARG* DDM_CONSTRAINT_ARG::allocate_string_arg(DDM_DB*, const std::string& key,
                                                            const std::string& value)
{
    // The database argument is unused; the caller owns the returned object.
    return new GTN_CONSTRAINT_ARG(key, value);
}

DDM_CONSTRAINT_STMT::~DDM_CONSTRAINT_STMT() = default;

const DDM_PROPERTY_VALUE* DDM_CONSTRAINT_STMT::get_property(const std::string& key) const
{
    auto it = m_properties.find(key);
    // Null when the statement has no property with that key.
    return it == m_properties.end() ? nullptr : &it->second;
}

DDM_DB::DDM_DB() = default;

// Modules and instances point at entities and files; the caches of the
// assignment manager point at statements, so they are dropped first.
DDM_DB::~DDM_DB()
{
    // The assignment manager forgets this database before anything it may point at is freed.
    GTN_ASGN_MANAGER::get().forget(this);
    m_hier_instances.clear();
    m_instances.clear();
    m_modules.clear();
    m_stmts.clear();
    m_entities.clear();
    m_files.clear();
}

DDM_MODULE* DDM_DB::create_module(const std::string& name, GTN_ENTITY* entity, GTN_SOURCE_FILE* file)
{
    m_modules.push_back(std::make_unique<DDM_MODULE>(this, name, entity, file));
    return m_modules.back().get();
}

DDM_INSTANCE* DDM_DB::create_instance(const std::string& name, DDM_MODULE* parent, DDM_MODULE* master)
{
    m_instances.push_back(std::make_unique<DDM_INSTANCE>(this, name, parent, master));
    return m_instances.back().get();
}

DDM_HIER_INSTANCE* DDM_DB::create_hier_instance(const std::string& path, DDM_INSTANCE* instance)
{
    m_hier_instances.push_back(std::make_unique<DDM_HIER_INSTANCE>(this, path, instance));
    return m_hier_instances.back().get();
}

std::string DDM_MODULE::get_name(const DDM_NAME_STYLE& style) const
{
    std::string name;
    for (const std::string& level : m_hierarchy) {
        name += level;
        // Each level is followed by the separator: levels {top, mid}, name u and separator "|"
        // give "top|mid|u".
        name += style.hierarchy_separator;
    }
    return name + m_name;
}
