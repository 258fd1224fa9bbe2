/*
 * Keeps per-database stores of entities, source files and constraint statements, reached through
 * singleton managers that create and search them, plus an assignment index built lazily for each
 * DDM_DB. Statements are created through GTN_CONSTRAINT_STMT_MANAGER::create or
 * GTN_ASGN_MANAGER::create_source_assignment. They stay invisible to lookups until apply marks
 * them applied and drops that database's cached index. The next get_asgn_cache call rebuilds the
 * index from the applied statements, grouped by variable, by entity in exact and lowercased form,
 * as globals, and as global parameters by name. The gtn_get_* functions query that index and treat
 * the last applied statement as the effective one.
 */
#include "holva_host/gtn.h"

#include "holva_host/gen.h"
#include "holva_host/str.h"

#include <boost/range/adaptor/transformed.hpp>

namespace {

bool names_equal(const std::string& a, const std::string& b, bool case_sensitive)
{
    return case_sensitive ? a == b : str_case_equal(a, b);
}

// Takes its argument by value, so the caller's string is untouched; the lowered copy is the key
// for m_by_lc_entity and for the case-insensitive name order of entities.
std::string lower(std::string text)
{
    gen_tolower(text);
    return text;
}

// A missing argument and an argument with an empty value both give an empty string, so a statement
// without -entity looks the same as one with an empty -entity.
std::string string_arg(const GTN_CONSTRAINT_STMT* stmt, const char* key)
{
    const GTN_CONSTRAINT_ARG* arg = stmt->get_arg(key);
    return arg ? arg->get_value_as_string() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------

boost::optional<std::string> GTN_SOURCE_FILE::find_string_argument_value(ACF_ARGUMENT_TYPE_ENUM type) const
{
    // Gives none only when the type was never set; a stored empty string comes back as an engaged
    // optional.
    auto it = m_arguments.find(type);
    if (it == m_arguments.end())
        return boost::none;
    return it->second;
}

void GTN_SOURCE_FILE::set_string_argument_value(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value)
{
    // One value per argument type: setting a type again overwrites the earlier value.
    m_arguments[type] = value;
}

// Replaces the whole flag set rather than merging it; a null other leaves the flags as they were.
void GTN_SOURCE_FILE::adopt_flags(const GTN_SOURCE_FILE* other)
{
    if (other != nullptr)
        m_flags = other->m_flags;
}

// Any value not listed, including GTN_ENTITY_TYPE_UNKNOWN, falls through to "unknown".
const char* GTN_ENTITY::get_entity_type_user_name(GTN_ENTITY_TYPE_ENUM type)
{
    switch (type) {
    case GTN_ENTITY_TYPE_VERILOG_MODULE: return "Verilog module";
    case GTN_ENTITY_TYPE_VHDL_ENTITY: return "VHDL entity";
    case GTN_ENTITY_TYPE_BLOCK_DIAGRAM: return "block diagram";
    case GTN_ENTITY_TYPE_NETLIST: return "netlist";
    case GTN_ENTITY_TYPE_UNKNOWN: break;
    }
    return "unknown";
}

void GTN_CONSTRAINT_STMT::add_string_arg(const std::string& key, const std::string& value)
{
    // Arguments are appended in order and duplicate keys are kept; get_arg returns the first one
    // added.
    m_args.push_back(std::make_unique<GTN_CONSTRAINT_ARG>(key, value));
}

void GTN_CONSTRAINT_STMT::add_bool_arg(const std::string& key, bool value)
{
    m_args.push_back(std::make_unique<GTN_CONSTRAINT_ARG>(key, value));
}

void GTN_CONSTRAINT_STMT::add_constraint_arg(DDM_CONSTRAINT_ARG* arg)
{
    // The vector's unique_ptr takes ownership of the raw pointer, so the statement deletes it; a
    // null pointer is ignored.
    if (arg != nullptr)
        m_args.emplace_back(arg);
}

// Linear scan in insertion order, so the earliest argument with the key wins; null when no
// argument has it.
GTN_CONSTRAINT_ARG* GTN_CONSTRAINT_STMT::get_arg(const std::string& key) const
{
    for (const auto& arg : m_args)
        if (arg->get_key() == key)
            return static_cast<GTN_CONSTRAINT_ARG*>(arg.get());
    return nullptr;
}

// ---------------------------------------------------------------------------

const GTN_ASGN_CACHE::ASGN_INFOS GTN_ASGN_CACHE::m_empty_infos;

// Only CACHED_ARG_VALUE is served, and it reads the statement's "value" argument on every call;
// any other index, or an info without a statement, yields null.
GTN_CONSTRAINT_ARG* GTN_ASGN_CACHE::ASGN_INFO::get_cached_arg(int index) const
{
    if (m_stmt == nullptr || index != CACHED_ARG_VALUE)
        return nullptr;
    return m_stmt->get_arg("value");
}

std::string GTN_ASGN_CACHE::ASGN_INFO::get_string_value() const
{
    // No "value" argument gives an empty string, which the typed getters below then fail to parse.
    GTN_CONSTRAINT_ARG* value = get_cached_arg(CACHED_ARG_VALUE);
    return value ? value->get_value_as_string() : std::string();
}

bool GTN_ASGN_CACHE::ASGN_INFO::get_bool_value() const
{
    bool value = false;
    // Returns false both when the text does not parse and when it parses to false.
    return acf_parse_bool(get_string_value(), &value) && value;
}

int GTN_ASGN_CACHE::ASGN_INFO::get_int_value() const
{
    int value = 0;
    // Unparsable text gives 0, indistinguishable from a literal 0.
    return acf_parse_int(get_string_value(), &value) ? value : 0;
}

ACF_ENUM_VALUE_ENUM GTN_ASGN_CACHE::ASGN_INFO::get_enum_value() const
{
    // The same text can map to different enum values depending on m_variable.
    return acf_enum_value_of(m_variable, get_string_value());
}

const GTN_ASGN_CACHE::ASGN_INFOS& GTN_ASGN_CACHE::VARIABLE_ASSIGNMENTS::get_entity_assignments(
    const std::string& entity) const
{
    // Exact-case lookup; a miss returns the shared empty list, so callers always get a valid
    // reference.
    auto it = m_by_entity.find(entity);
    return it == m_by_entity.end() ? m_empty_infos : it->second;
}

const GTN_ASGN_CACHE::ASGN_INFOS& GTN_ASGN_CACHE::VARIABLE_ASSIGNMENTS::get_lc_entity_assignments(
    const std::string& lc_entity) const
{
    // The caller must pass an already lowercased name, because the keys are built with lower() in
    // the cache constructor.
    auto it = m_by_lc_entity.find(lc_entity);
    return it == m_by_lc_entity.end() ? m_empty_infos : it->second;
}

// Reads every applied statement once. Statements this layer does not know
// are left out: they carry nothing the lookups answer.
GTN_ASGN_CACHE::GTN_ASGN_CACHE(const DDM_DB* db)
{
    // A null database gives an empty cache on which every lookup returns the empty list.
    if (db == nullptr)
        return;
    // The store is walked in creation order, so each list ends with the latest applied statement,
    // which gtn_get_global_asgn_info picks with back().
    for (const auto& owned : db->stmt_store()) {
        GTN_CONSTRAINT_STMT* stmt = owned.get();
        if (!stmt->is_applied())
            continue;
        // Empty when the statement has no -name.
        std::string name = string_arg(stmt, "-name");
        // A set_parameter with -to is dropped, and one without -to is indexed as a global
        // parameter keyed by -name; neither reaches the variable path below.
        if (stmt->get_command() == "set_parameter") {
            if (stmt->get_arg("-to") == nullptr)
                m_parameters[name].emplace_back(stmt, ACF_VARIABLE_PARAMETER_UNTYPED);
            continue;
        }
        // Names that do not map to a known variable type are skipped.
        ACF_VARIABLE_TYPE_ENUM variable = acf_user_name_to_variable_type(name);
        if (variable == ACF_VARIABLE_NONE)
            continue;
        std::string entity = string_arg(stmt, "-entity");
        // Entity-scoped statements are filed twice, so lookups work by exact or lowercased name;
        // for example -entity "Top" is stored under "Top" and under "top".
        if (!entity.empty()) {
            VARIABLE_ASSIGNMENTS& assignments = m_entity[variable];
            assignments.m_by_entity[entity].emplace_back(stmt, variable);
            assignments.m_by_lc_entity[lower(entity)].emplace_back(stmt, variable);
        } else if (stmt->get_command() == "set_global_assignment") {
            m_global[variable].emplace_back(stmt, variable);
        }
    }
}

const GTN_ASGN_CACHE::VARIABLE_ASSIGNMENTS& GTN_ASGN_CACHE::get_assignments_for_variable(
    ACF_VARIABLE_TYPE_ENUM variable) const
{
    // A function-local empty value stands in on a miss so a reference can be returned.
    static const VARIABLE_ASSIGNMENTS none;
    auto it = m_entity.find(variable);
    return it == m_entity.end() ? none : it->second;
}

const GTN_ASGN_CACHE::ASGN_INFOS& GTN_ASGN_CACHE::get_global_assignments(ACF_VARIABLE_TYPE_ENUM variable) const
{
    auto it = m_global.find(variable);
    return it == m_global.end() ? m_empty_infos : it->second;
}

const GTN_ASGN_CACHE::ASGN_INFOS& GTN_ASGN_CACHE::get_global_parameter_assignments(const std::string& name) const
{
    auto it = m_parameters.find(name);
    return it == m_parameters.end() ? m_empty_infos : it->second;
}

// ---------------------------------------------------------------------------

bool GTN_ENTITY_UNIQUE_COMPARE::operator()(const GTN_ENTITY* a, const GTN_ENTITY* b) const
{
    // Orders by library exactly, then by name ignoring case; two entities in one library whose
    // names differ only in case compare equal, and a set keeps the first inserted.
    std::string la = a->get_library(), lb = b->get_library();
    if (la != lb)
        return la < lb;
    return lower(a->get_name()) < lower(b->get_name());
}

GTN_ENTITY_MANAGER& GTN_ENTITY_MANAGER::get()
{
    // Constructed on first call and shared by every caller.
    static GTN_ENTITY_MANAGER manager;
    return manager;
}

GTN_ENTITY* GTN_ENTITY_MANAGER::create_entity(DDM_DB* db, const std::string& name, const std::string& library,
                                              HDB_DESIGN_UNIT::TYPE type, GTN_SOURCE_FILE* file, unsigned line)
{
    if (db == nullptr)
        return nullptr;
    // Design-unit types other than the three mapped here, such as packages and configurations,
    // become GTN_ENTITY_TYPE_UNKNOWN; the raw type is also kept as a byte.
    GTN_ENTITY_TYPE_ENUM gtn_type = GTN_ENTITY_TYPE_UNKNOWN;
    switch (type) {
    case HDB_DESIGN_UNIT::TYPE_VERILOG_MODULE: gtn_type = GTN_ENTITY_TYPE_VERILOG_MODULE; break;
    case HDB_DESIGN_UNIT::TYPE_VHDL_ENTITY: gtn_type = GTN_ENTITY_TYPE_VHDL_ENTITY; break;
    case HDB_DESIGN_UNIT::TYPE_BLOCK_DIAGRAM: gtn_type = GTN_ENTITY_TYPE_BLOCK_DIAGRAM; break;
    default: break;
    }
    // No duplicate check: creating the same name twice adds two entities, and find_entity returns
    // the earlier one.
    db->entity_store().push_back(
        std::make_unique<GTN_ENTITY>(db, name, library, static_cast<std::uint8_t>(type), gtn_type));
    // The store holds unique_ptrs, so this pointer stays valid when the vector grows.
    GTN_ENTITY* entity = db->entity_store().back().get();
    entity->set_source_file(file);
    entity->set_file_lineno(line);
    return entity;
}

GTN_ENTITY* GTN_ENTITY_MANAGER::find_entity(const DDM_DB* db, const std::string& name, bool case_sensitive,
                                            const char* library, std::vector<GTN_ENTITY*>* candidates) const
{
    if (db == nullptr)
        return nullptr;
    GTN_ENTITY* found = nullptr;
    // Every match is appended to candidates, and the first match in store order is returned.
    for (const auto& entity : db->entity_store()) {
        if (!names_equal(entity->get_name(), name, case_sensitive))
            continue;
        // A null library matches any library; otherwise the library must match exactly.
        if (library != nullptr && entity->get_library() != library)
            continue;
        if (candidates)
            candidates->push_back(entity.get());
        if (found == nullptr)
            found = entity.get();
    }
    return found;
}

std::set<GTN_ENTITY*, GTN_ENTITY_UNIQUE_COMPARE> GTN_ENTITY_MANAGER::get_unique_entities(const DDM_DB* db) const
{
    std::set<GTN_ENTITY*, GTN_ENTITY_UNIQUE_COMPARE> result;
    // Entities that compare equal under GTN_ENTITY_UNIQUE_COMPARE are dropped, and the first in
    // store order is kept.
    if (db != nullptr)
        for (const auto& entity : db->entity_store())
            result.insert(entity.get());
    return result;
}

namespace {

// Maps owning pointers to raw ones, so the ranges hand out plain pointers without giving up
// ownership.
template <typename T>
struct RAW_POINTER
{
    T* operator()(const std::unique_ptr<T>& owned) const { return owned.get(); }
};

// Gives ranges over a null database a store that outlives the call.
template <typename T>
const std::vector<std::unique_ptr<T>>& empty_store()
{
    static const std::vector<std::unique_ptr<T>> none;
    return none;
}

}  // namespace

GTN_ENTITY_RANGE GTN_ENTITY_MANAGER::iter_entities(const DDM_DB* db) const
{
    const auto& store = db ? db->entity_store() : empty_store<GTN_ENTITY>();
    return GTN_ENTITY_RANGE(store | boost::adaptors::transformed(RAW_POINTER<GTN_ENTITY>()));
}

GTN_SOURCE_FILE_MANAGER& GTN_SOURCE_FILE_MANAGER::get()
{
    static GTN_SOURCE_FILE_MANAGER manager;
    return manager;
}

GTN_SOURCE_FILE* GTN_SOURCE_FILE_MANAGER::find(const DDM_DB* db, const std::string& name, const std::string& library,
                                               const std::string& owner, bool any_owner) const
{
    if (db == nullptr)
        return nullptr;
    // Name and library must match exactly. The owner must match too, unless any_owner is set and
    // owner is empty; for example find(db, "a.v", "work", "", true) returns the first a.v in work
    // whatever its owner, while owner "x" with any_owner still needs "x".
    for (const auto& file : db->file_store()) {
        if (file->get_full_name() != name || file->get_library() != library)
            continue;
        if (file->get_owner() == owner || (any_owner && owner.empty()))
            return file.get();
    }
    return nullptr;
}

GTN_SOURCE_FILE* GTN_SOURCE_FILE_MANAGER::find_or_create(DDM_DB* db, FIO_FILE_TYPE type, const std::string& name,
                                                         const std::string& library, const std::string& owner)
{
    if (db == nullptr)
        return nullptr;
    // Exact owner is required here, so the same file under another owner gets a new record.
    if (GTN_SOURCE_FILE* found = find(db, name, library, owner, false))
        return found;
    db->file_store().push_back(std::make_unique<GTN_SOURCE_FILE>(db, type, name, library, owner));
    return db->file_store().back().get();
}

// Deduplicates by full name only, ignoring library and owner; the first file in store order is
// kept.
std::vector<GTN_SOURCE_FILE*> GTN_SOURCE_FILE_MANAGER::get_unique_source_files(const DDM_DB* db) const
{
    std::vector<GTN_SOURCE_FILE*> result;
    std::set<std::string> seen;
    if (db != nullptr)
        for (const auto& file : db->file_store())
            if (seen.insert(file->get_full_name()).second)
                result.push_back(file.get());
    return result;
}

GTN_SOURCE_FILE_RANGE GTN_SOURCE_FILE_MANAGER::iter_source_files(const DDM_DB* db) const
{
    const auto& store = db ? db->file_store() : empty_store<GTN_SOURCE_FILE>();
    return GTN_SOURCE_FILE_RANGE(store | boost::adaptors::transformed(RAW_POINTER<GTN_SOURCE_FILE>()));
}

GTN_CONSTRAINT_STMT_MANAGER& GTN_CONSTRAINT_STMT_MANAGER::get()
{
    static GTN_CONSTRAINT_STMT_MANAGER manager;
    return manager;
}

GTN_CONSTRAINT_STMT* GTN_CONSTRAINT_STMT_MANAGER::create(DDM_DB* db, const std::string& command,
                                                         const std::string& file_name, unsigned line)
{
    // An empty command is refused as well as a null database.
    if (db == nullptr || command.empty())
        return nullptr;
    db->stmt_store().push_back(std::make_unique<GTN_CONSTRAINT_STMT>(db, command, file_name, line));
    return db->stmt_store().back().get();
}

// Never destroyed: databases held in static handles are destroyed at exit
// and tell the manager to forget their caches, whatever the order.
GTN_ASGN_MANAGER& GTN_ASGN_MANAGER::get()
{
    static GTN_ASGN_MANAGER* manager = new GTN_ASGN_MANAGER;
    return *manager;
}

const GTN_ASGN_CACHE& GTN_ASGN_MANAGER::get_asgn_cache(const DDM_DB* db)
{
    // operator[] inserts an empty slot for an unseen database; the cache is built there once and
    // reused until forget or clear removes it.
    std::unique_ptr<GTN_ASGN_CACHE>& cache = m_caches[db];
    if (!cache)
        cache = std::make_unique<GTN_ASGN_CACHE>(db);
    return *cache;
}

void GTN_ASGN_MANAGER::clear()
{
    // Every database's index is rebuilt on its next query.
    m_caches.clear();
}

void GTN_ASGN_MANAGER::forget(const DDM_DB* db)
{
    m_caches.erase(db);
}

GTN_CONSTRAINT_STMT* GTN_ASGN_MANAGER::create_source_assignment(DDM_MODULE* module, DDM_INSTANCE* instance,
                                                                const std::string& short_path,
                                                                ACF_VARIABLE_TYPE_ENUM variable,
                                                                const std::string& value,
                                                                const std::string& file_name, unsigned line)
{
    // Unknown variables, which have no variable info, are refused before any statement is created.
    if (module == nullptr || module->get_db() == nullptr || acf_get_variable_info(variable) == nullptr)
        return nullptr;
    // create returns null only for a null database or an empty command, and both are excluded
    // above, so stmt is non-null.
    GTN_CONSTRAINT_STMT* stmt =
        GTN_CONSTRAINT_STMT_MANAGER::get().create(module->get_db(), "set_instance_assignment", file_name, line);
    stmt->add_string_arg("-name", acf_get_variable_user_name(variable));
    stmt->add_string_arg("value", value);
    // The instance name is joined to the path with '|'; for example short_path "top|u1" and
    // instance "u2" give "top|u1|u2".
    stmt->add_string_arg("-to", instance ? short_path + "|" + instance->get_name() : short_path);
    // The statement is created unapplied and is indexed only after apply; without -entity it is
    // never indexed, since it is not a set_global_assignment.
    if (module->get_entity() != nullptr)
        stmt->add_string_arg("-entity", module->get_entity()->get_name());
    return stmt;
}

void GTN_ASGN_MANAGER::apply(DDM_DB* db, gsl::span<GTN_CONSTRAINT_STMT* const> stmts)
{
    // Null statements and statements belonging to another database are skipped.
    for (GTN_CONSTRAINT_STMT* stmt : stmts)
        if (stmt != nullptr && stmt->get_db() == db)
            stmt->m_applied = true;
    // Drops the stale index so the next lookup includes the newly applied statements.
    forget(db);
}

// ---------------------------------------------------------------------------

boost::optional<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_asgn_info(const DDM_DB* db,
                                                                     ACF_VARIABLE_TYPE_ENUM variable)
{
    if (db == nullptr)
        return boost::none;
    const auto& infos = GTN_ASGN_MANAGER::get().get_asgn_cache(db).get_global_assignments(variable);
    if (infos.empty())
        return boost::none;
    // The last applied statement in store order is the effective one.
    return infos.back();
}

std::vector<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_asgn_infos(const DDM_DB* db, ACF_VARIABLE_TYPE_ENUM variable)
{
    if (db == nullptr)
        return {};
    // Returns a copy of the cached list.
    return GTN_ASGN_MANAGER::get().get_asgn_cache(db).get_global_assignments(variable);
}

boost::optional<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_parameter_asgn_info(const DDM_DB* db,
                                                                              const std::string& name)
{
    if (db == nullptr)
        return boost::none;
    const auto& infos = GTN_ASGN_MANAGER::get().get_asgn_cache(db).get_global_parameter_assignments(name);
    if (infos.empty())
        return boost::none;
    return infos.back();
}

boost::optional<std::string> gtn_get_ordered_parameter(const DDM_MODULE* module, int position, int& type, bool,
                                                       std::string* text)
{
    // position is a zero-based index into the module's parameter list; out of range, type and text
    // are left untouched.
    if (module == nullptr || position < 0 || static_cast<size_t>(position) >= module->get_parameters().size())
        return boost::none;
    const DDM_MODULE::PARAMETER& parameter = module->get_parameters()[static_cast<size_t>(position)];
    type = parameter.type;
    if (text)
        *text = parameter.name;
    return parameter.value;
}

boost::optional<std::string> gtn_get_rtl_parameter(const DDM_MODULE* module, const std::string& name, int& type,
                                                   bool case_sensitive, std::string* text)
{
    if (module == nullptr)
        return boost::none;
    for (const DDM_MODULE::PARAMETER& parameter : module->get_parameters()) {
        // The first parameter in list order whose name matches wins.
        if (names_equal(parameter.name, name, case_sensitive)) {
            type = parameter.type;
            if (text)
                *text = parameter.name;
            return parameter.value;
        }
    }
    return boost::none;
}

void gtn_apply_constraint_stmts_on_hierarchy_tree(DDM_DB* db, gsl::span<GTN_CONSTRAINT_STMT* const> stmts)
{
    // Only marks the statements applied and drops the database's cached index, through apply.
    GTN_ASGN_MANAGER::get().apply(db, stmts);
}
