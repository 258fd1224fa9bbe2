/*
 * Holds an in-memory design hierarchy: HDB_NAMESPACE owns the source files, entities, components,
 * instances and chips, and HDB_SECTION forms a tree of sections, each with options, child sections
 * and an assignment container. An HDB_ASSIGNMENT records a variable, value, target and origin, and
 * create_option turns it into an HDB_OPTION on an instance name once the value is legal.
 * HDB_OPTION::get_option searches from a section upward and prefers the latest option at each
 * level. HDB_INSTANCE_NAME renders '|'-separated hierarchy paths and keeps the last rendered path
 * in its namespace, so a child rendered right after its parent only appends its own name. Instance
 * parameters are backed by assignments and indexed by exact and by case-folded name.
 */
#include "holva_host/hdb.h"

#include "holva_host/str.h"

#include <algorithm>

namespace {

bool names_equal(const std::string& a, const std::string& b, bool case_sensitive)
{
    return case_sensitive ? a == b : str_case_equal(a, b);
}

// A null wanted matches anything; a file without a library matches only an empty wanted string,
// and one with a library needs an exact match, so held "work" with wanted "" fails.
bool library_matches(const std::string& held, bool has_library, const char* wanted)
{
    if (wanted == nullptr)
        return true;
    return has_library ? held == wanted : *wanted == '\0';
}

}  // namespace

// ---------------------------------------------------------------------------

HDB_ASSIGNMENT::HDB_ASSIGNMENT(const HDB_CREATE_ASGN_INFO& info)
    : m_section(info.m_section), m_variable(info.m_variable), m_value(info.m_value), m_source(info.m_source),
      m_target(info.m_target), m_origin(info.m_origin)
{
    // Aimed at its own source: the path is the instance's to render.
    if (m_source != nullptr && !m_target.empty() && m_target == m_source->get_short_hpath()) {
        // With the flag set, get_target_str rebuilds the path from the source on each call; for a
        // source at top|u1 with target "top|u1" the stored copy is cleared and its memory
        // released.
        m_target_is_source = true;
        m_target.clear();
        m_target.shrink_to_fit();
    }
}

std::string HDB_ASSIGNMENT::get_target_str() const
{
    // The flag is set only when m_source was non-null in the constructor, so the dereference has a
    // source.
    return m_target_is_source ? m_source->get_short_hpath() : m_target;
}

std::string HDB_ASSIGNMENT::get_value_str(HDB_NAMESPACE*) const
{
    // The namespace argument is ignored; the raw stored value is returned.
    return m_value;
}

std::string HDB_ASSIGNMENT::get_source_str() const
{
    // The path comes in stored format; empty when there is no source.
    return m_source ? m_source->get_short_hpath(HDB_INSTANCE_NAME::HPATH_FORMAT_STORED) : std::string();
}

std::string HDB_ASSIGNMENT::get_origin_str() const
{
    // An empty origin is shown as the placeholder "<generated>".
    return m_origin.empty() ? std::string("<generated>") : m_origin;
}

std::string HDB_ASSIGNMENT::get_info_origin_str() const
{
    // For example, a variable value 1 with no origin renders as "Assignment <user name> = 1 at
    // <generated>".
    return std::string("Assignment ") + acf_get_variable_user_name(m_variable) + " = " + m_value + " at " +
           get_origin_str();
}

bool HDB_ASSIGNMENT::test_flag(unsigned flag, HDB_NAMESPACE*) const
{
    // The namespace argument is ignored; flags belong to the assignment alone.
    return m_flags.test(flag);
}

void HDB_ASSIGNMENT::set_flag(unsigned flag, HDB_NAMESPACE*)
{
    m_flags.set(flag);
}

void HDB_ASSIGNMENT::clear_flag(unsigned flag, HDB_NAMESPACE*)
{
    m_flags.clear(flag);
}

HDB_OPTION* HDB_ASSIGNMENT::create_option(HDB_INSTANCE_NAME* iname)
{
    // A null instance or an illegal value for the variable yields null; the new option keeps a
    // back pointer to this assignment.
    if (iname == nullptr || !HDB_OPTION::value_is_ok(m_variable, m_value))
        return nullptr;
    return iname->add_option(m_variable, m_value, this);
}

HDB_ASSIGNMENT* HDB_ASGN_CONTAINER::create_assignment(const HDB_CREATE_ASGN_INFO& info)
{
    // No deduplication: assignments to the same variable pile up in creation order.
    m_assignments.push_back(std::make_unique<HDB_ASSIGNMENT>(info));
    return m_assignments.back().get();
}

// The first assignment created for the variable wins.
HDB_ASSIGNMENT* HDB_ASGN_CONTAINER::find_assignment(ACF_VARIABLE_TYPE_ENUM variable) const
{
    for (const auto& assignment : m_assignments)
        if (assignment->get_type() == variable)
            return assignment.get();
    return nullptr;
}

// Appends to out without clearing it, and returns whether at least one match was added.
bool HDB_ASGN_CONTAINER::find_assignment(ACF_VARIABLE_TYPE_ENUM variable, std::list<HDB_ASSIGNMENT*>& out) const
{
    bool found = false;
    for (const auto& assignment : m_assignments) {
        if (assignment->get_type() == variable) {
            out.push_back(assignment.get());
            found = true;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------

bool HDB_OPTION::get_bool_value() const
{
    bool value = false;
    // Returns false both for unparsable text and for a parsed false.
    return acf_parse_bool(m_value, &value) && value;
}

int HDB_OPTION::get_int_value() const
{
    int value = 0;
    // Unparsable text gives 0, the same as a literal 0.
    return acf_parse_int(m_value, &value) ? value : 0;
}

ACF_ENUM_VALUE_ENUM HDB_OPTION::get_enum_value() const
{
    return acf_enum_value_of(m_variable, m_value);
}

HDB_OPTION* HDB_OPTION::get_option(const HDB_SECTION* section, ACF_VARIABLE_TYPE_ENUM variable, bool search_parents,
                                   int processing_flags)
{
    // Within each level the newest option wins because options are scanned from the back. With
    // PROCESSING_LEGAL_VALUES_ONLY, illegal values are skipped, falling back to older options and
    // then, if search_parents is set, to parent sections up to the root; without search_parents
    // only the given section is searched.
    for (const HDB_SECTION* level = section; level != nullptr; level = level->get_parent_section()) {
        std::list<HDB_OPTION*> options = level->get_all_options(variable);
        for (auto it = options.rbegin(); it != options.rend(); ++it) {
            if ((processing_flags & PROCESSING_LEGAL_VALUES_ONLY) != 0 && !value_is_ok(variable, (*it)->get_string_value()))
                continue;
            return *it;
        }
        if (!search_parents)
            break;
    }
    return nullptr;
}

bool HDB_OPTION::value_is_ok(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value)
{
    return acf_value_is_legal(variable, value);
}

bool HDB_OPTION::value_is_ok(ACF_VARIABLE_TYPE_ENUM variable, const char* value)
{
    // A null value is never legal.
    return value != nullptr && acf_value_is_legal(variable, value);
}

// ---------------------------------------------------------------------------

HDB_SECTION::~HDB_SECTION() = default;

// Searches direct children only, not the whole subtree.
HDB_SECTION* HDB_SECTION::find_section(ACF_SECTION_TYPE_ENUM type, const std::string& name) const
{
    for (const auto& section : m_sections)
        if (section->m_type == type && section->m_name == name)
            return section.get();
    return nullptr;
}

HDB_SECTION* HDB_SECTION::find_section(const HDB_SECTION* root, ACF_SECTION_TYPE_ENUM type, const std::string& name)
{
    return root ? root->find_section(type, name) : nullptr;
}

HDB_SECTION* HDB_SECTION::create_section(ACF_SECTION_TYPE_ENUM type, const std::string& name)
{
    // Repeated calls with the same type and name return the existing child, so each pair appears
    // once per parent.
    if (HDB_SECTION* found = find_section(type, name))
        return found;
    m_sections.push_back(std::make_unique<HDB_SECTION>(type, name, this));
    return m_sections.back().get();
}

HDB_OPTION* HDB_SECTION::add_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value,
                                    HDB_ASSIGNMENT* assignment)
{
    // Appended at the back, which is where both option lookups start, so the latest addition wins.
    m_options.push_back(std::make_unique<HDB_OPTION>(variable, value, assignment));
    return m_options.back().get();
}

HDB_OPTION* HDB_SECTION::get_option(ACF_VARIABLE_TYPE_ENUM variable, const std::string& name) const
{
    for (auto it = m_options.rbegin(); it != m_options.rend(); ++it) {
        const HDB_OPTION& option = **it;
        if (option.get_variable() != variable)
            continue;
        // An empty name matches any option of the variable. Otherwise the option must come from an
        // assignment whose target string equals name, so options without an assignment match only
        // the empty name.
        if (name.empty() || (option.get_assignment() && option.get_assignment()->get_target_str() == name))
            return it->get();
    }
    return nullptr;
}

std::list<HDB_OPTION*> HDB_SECTION::get_all_options(ACF_VARIABLE_TYPE_ENUM variable) const
{
    std::list<HDB_OPTION*> result;
    for (const auto& option : m_options)
        if (option->get_variable() == variable)
            result.push_back(option.get());
    return result;
}

// ---------------------------------------------------------------------------

HDB_SOURCE_FILE::HDB_SOURCE_FILE(const FIO_PATH& path, FIO_FILE_TYPE fio_type, const std::string& unmodified_name,
                                 const char* library, const char* owner, FLAGS flags)
    : m_path(path), m_unmodified_name(unmodified_name.empty() ? path.fullpath() : unmodified_name),
      m_fio_type(fio_type), m_library(library ? library : ""), m_has_library(library != nullptr),
      m_owner(owner ? owner : ""), m_flags(flags)
{
}

// out points into the map's string and stays valid only until that argument is overwritten or the
// file is destroyed.
bool HDB_SOURCE_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM type, const char*& out) const
{
    auto it = m_arguments.find(type);
    if (it == m_arguments.end())
        return false;
    out = it->second.c_str();
    return true;
}

bool HDB_SOURCE_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM type, const std::string& value)
{
    // ACF_ARGUMENT_NONE is refused; any other type replaces an earlier value.
    if (type == ACF_ARGUMENT_NONE)
        return false;
    m_arguments[type] = value;
    return true;
}

bool HDB_SOURCE_FILE::get_fullpath(std::string* out) const
{
    // Fails without touching out when out is null or the path is empty.
    if (out == nullptr || m_path.empty())
        return false;
    *out = m_path.fullpath();
    return true;
}

void HDB_SOURCE_FILE::set_library(const char* library)
{
    // A null library and an empty one stay distinct: m_has_library records which was given.
    m_has_library = library != nullptr;
    m_library = library ? library : "";
}

void HDB_SOURCE_FILE::adopt_flag(const HDB_SOURCE_FILE* other)
{
    if (other != nullptr)
        m_flags = other->m_flags;
}

void HDB_SOURCE_FILE::get_md5_digest(std::string* out) const
{
    // Copies the stored digest as-is; nothing is computed here.
    if (out != nullptr)
        *out = m_md5;
}

// The reverse of fio_type_to_hdb_type for every listed type; unlisted values give
// FIO_FILE_TYPE_UNKNOWN.
FIO_FILE_TYPE HDB_SOURCE_FILE::hdb_type_to_fio_type(TYPE type)
{
    switch (type) {
    case TYPE_VHDL: return FIO_FILE_TYPE_VHDL;
    case TYPE_VERILOG: return FIO_FILE_TYPE_VERILOG;
    case TYPE_SYSTEMVERILOG: return FIO_FILE_TYPE_SYSTEMVERILOG;
    case TYPE_INCLUDE: return FIO_FILE_TYPE_HDL_INCLUDE;
    case TYPE_NETLIST: return FIO_FILE_TYPE_NETLIST;
    case TYPE_SETTINGS: return FIO_FILE_TYPE_SETTINGS;
    case TYPE_TEXT: return FIO_FILE_TYPE_TEXT;
    case TYPE_UNKNOWN: break;
    }
    return FIO_FILE_TYPE_UNKNOWN;
}

HDB_SOURCE_FILE::TYPE HDB_SOURCE_FILE::fio_type_to_hdb_type(FIO_FILE_TYPE type)
{
    switch (type) {
    case FIO_FILE_TYPE_VHDL: return TYPE_VHDL;
    case FIO_FILE_TYPE_VERILOG: return TYPE_VERILOG;
    case FIO_FILE_TYPE_SYSTEMVERILOG: return TYPE_SYSTEMVERILOG;
    case FIO_FILE_TYPE_HDL_INCLUDE: return TYPE_INCLUDE;
    case FIO_FILE_TYPE_NETLIST: return TYPE_NETLIST;
    case FIO_FILE_TYPE_SETTINGS: return TYPE_SETTINGS;
    case FIO_FILE_TYPE_TEXT: return TYPE_TEXT;
    case FIO_FILE_TYPE_UNKNOWN:
    // Constraint files have no counterpart here, so converting one there and back gives
    // FIO_FILE_TYPE_UNKNOWN.
    case FIO_FILE_TYPE_CONSTRAINTS: break;
    }
    return TYPE_UNKNOWN;
}

// ---------------------------------------------------------------------------

HDB_DESIGN_UNIT::HDB_DESIGN_UNIT(const std::string& name, const char* library, TYPE type, HDB_SOURCE_FILE* file)
    : m_name(name), m_library(library ? library : ""), m_type(type), m_file(file)
{
}

const char* HDB_DESIGN_UNIT::type_string(TYPE type)
{
    switch (type) {
    case TYPE_VERILOG_MODULE: return "module";
    case TYPE_BLOCK_DIAGRAM: return "block diagram";
    case TYPE_LEGACY_HDL: return "legacy design";
    case TYPE_VHDL_ENTITY: return "entity";
    case TYPE_VHDL_PACKAGE: return "package";
    case TYPE_VHDL_CONFIGURATION: return "configuration";
    case TYPE_UNKNOWN: break;
    }
    return "unknown";
}

const char* HDB_DESIGN_UNIT::get_type_string() const
{
    return type_string(m_type);
}

void HDB_DESIGN_UNIT::set_location(const MSG_LOCATION_SCHEMA* location)
{
    // The location is cloned, so the caller keeps ownership of its argument; null clears the
    // stored location.
    m_location.reset(location ? location->clone() : nullptr);
}

// ---------------------------------------------------------------------------

HDB_ASSIGNMENT* HDB_SOURCE_COMPONENT::create_assignment(const HDB_CREATE_ASGN_INFO& info)
{
    // Global assignments go to the component itself; others go to a child section with an empty
    // name, created on demand.
    HDB_SECTION* section = info.m_section == ACF_SECTION_GLOBAL ? this : create_section(info.m_section, "");
    return section->get_asgn_container()->create_assignment(info);
}

HDB_PARAMETER* HDB_PARAMETER::get_option(const HDB_INSTANCE_NAME* iname, const char* name, int selector)
{
    if (name == nullptr)
        return nullptr;
    // Only selector 1 makes the lookup case-sensitive, and only selector 6 walks up through parent
    // instances; every other value checks iname alone.
    bool case_sensitive = selector == 1;
    for (const HDB_INSTANCE_NAME* level = iname; level != nullptr; level = level->get_parent()) {
        if (HDB_PARAMETER* found = level->find_parameter(name, case_sensitive))
            return found;
        if (selector != 6)
            break;
    }
    return nullptr;
}

std::pair<std::string, ACF_VARIABLE_TYPE_ENUM> HDB_PARAMETER::get_parsed_value_and_type(const std::string& value)
{
    // A value wrapped in double quotes loses them and becomes a string, so "\"abc\"" gives abc;
    // text that parses as an integer, such as "42", is signed decimal; anything else, including a
    // lone quote of length 1, is untyped.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return {value.substr(1, value.size() - 2), ACF_VARIABLE_PARAMETER_STRING};
    if (acf_parse_int(value, nullptr))
        return {value, ACF_VARIABLE_PARAMETER_SIGNED_DECIMAL};
    return {value, ACF_VARIABLE_PARAMETER_UNTYPED};
}

HDB_INSTANCE_NAME::HDB_INSTANCE_NAME(HDB_NAMESPACE* ns, HDB_INSTANCE_NAME* parent, const std::string& name,
                                     HDB_SOURCE_COMPONENT* component)
    : HDB_SECTION(ACF_SECTION_GLOBAL, name, parent ? static_cast<HDB_SECTION*>(parent) : ns),
      m_namespace(ns), m_parent_instance(parent), m_component(component)
{
}

void HDB_INSTANCE_NAME::get_short_hpath(std::string& out, int format) const
{
    render_short_hpath(out);
    // Only the slashes format changes the separator, so top|u1 becomes top/u1.
    if (format == HPATH_FORMAT_SLASHES)
        std::replace(out.begin(), out.end(), '|', '/');
}

void HDB_INSTANCE_NAME::render_short_hpath(std::string& out) const
{
    // If this instance was the last rendered, the cached path is reused; if its parent was, the
    // child's name is appended. For example, rendering top|u1 and then its child u2 only appends
    // "|u2".
    const HDB_INSTANCE_NAME* last = m_namespace != nullptr ? m_namespace->m_last_rendered : nullptr;
    if (last != nullptr && (last == this || last == m_parent_instance)) {
        if (last != this) {
            m_namespace->m_last_path += '|';
            m_namespace->m_last_path += get_section_name();
            m_namespace->m_last_rendered = this;
        }
        out = m_namespace->m_last_path;
        return;
    }
    // From the top down, without recursion: hierarchies can be deep.
    std::vector<const HDB_INSTANCE_NAME*> chain;
    size_t length = 0;
    // Walks up to the root, reserving room for each name plus one separator per level.
    for (const HDB_INSTANCE_NAME* level = this; level != nullptr; level = level->m_parent_instance) {
        chain.push_back(level);
        length += level->get_section_name().size() + 1;
    }
    out.clear();
    out.reserve(length);
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if (level != chain.rbegin())
            out += '|';
        out += (*level)->get_section_name();
    }
    // Remembers this path so the next render of this instance or one of its children can reuse it.
    if (m_namespace != nullptr) {
        m_namespace->m_last_rendered = this;
        m_namespace->m_last_path = out;
    }
}

std::string HDB_INSTANCE_NAME::get_short_hpath(int format) const
{
    std::string out;
    get_short_hpath(out, format);
    return out;
}

HDB_PARAMETER* HDB_INSTANCE_NAME::find_parameter(const std::string& name, bool case_sensitive) const
{
    // Case-insensitive lookups fold the query with str_fold_case, the same folding add_parameter
    // uses for its keys.
    const auto& index = case_sensitive ? m_by_name : m_by_folded_name;
    auto found = index.find(case_sensitive ? name : str_fold_case(name));
    return found == index.end() ? nullptr : found->second;
}

HDB_PARAMETER* HDB_INSTANCE_NAME::add_parameter(const std::string& name, const std::string& value,
                                                ACF_VARIABLE_TYPE_ENUM type, const std::string& origin)
{
    HDB_CREATE_ASGN_INFO info;
    info.m_section = ACF_SECTION_GLOBAL;
    info.m_variable = type;
    info.m_value = value;
    info.m_source = this;
    // The target equals this instance's own path, so the assignment constructor sets
    // m_target_is_source and keeps no copy.
    info.m_target = get_short_hpath();
    info.m_origin = origin;
    HDB_ASSIGNMENT* assignment = get_asgn_container()->create_assignment(info);
    m_parameters.push_back(std::make_unique<HDB_PARAMETER>(name, assignment));
    // Re-adding a name replaces the index entry while the earlier parameter stays owned in
    // m_parameters; names differing only in case share one folded entry, and the last added wins
    // it.
    m_by_name[name] = m_parameters.back().get();
    m_by_folded_name[str_fold_case(name)] = m_parameters.back().get();
    return m_parameters.back().get();
}

void HDB_COMPONENT_SCHEMA::create_parameter(const char* name, const char* value, const MSG_LOCATION_SCHEMA* location,
                                            ACF_VARIABLE_TYPE_ENUM type, bool is_default, bool is_used)
{
    // The location is cloned into shared ownership, and a null location gives an empty pointer;
    // null name or value are stored as empty strings.
    std::shared_ptr<MSG_LOCATION_SCHEMA> copy(location ? location->clone() : nullptr);
    m_parameters.push_back(PARAMETER{name ? name : "", value ? value : "", copy, type, is_default, is_used});
}

HDB_DEVICE* HDB_CHIP::set_device(const std::string& name)
{
    // Replaces any previous device, destroying it, so pointers to the old device no longer refer
    // to a live object.
    m_device = std::make_unique<HDB_DEVICE>(name);
    return m_device.get();
}

// ---------------------------------------------------------------------------

HDB_NAMESPACE::HDB_NAMESPACE(const std::string& name) : HDB_SECTION(ACF_SECTION_GLOBAL, name, nullptr) {}

// Instances point into components and files; they go first.
HDB_NAMESPACE::~HDB_NAMESPACE()
{
    m_instances.clear();
    m_entities.clear();
    m_components_by_name.clear();
    m_components.clear();
    m_files.clear();
}

HDB_ENTITY* HDB_NAMESPACE::create_entity(const std::string& name, const char* library, HDB_DESIGN_UNIT::TYPE type,
                                         HDB_SOURCE_FILE* file)
{
    // m_entity_order keeps creation order for lookups and iteration.
    m_entities.push_back(std::make_unique<HDB_ENTITY>(name, library, type, file));
    m_entity_order.push_back(m_entities.back().get());
    return m_entities.back().get();
}

HDB_ENTITY* HDB_NAMESPACE::find_entity(const std::string& name, bool case_sensitive, const char* library,
                                       std::vector<HDB_ENTITY*>& candidates) const
{
    // Counts calls even on a const object.
    ++m_find_entity_calls;
    HDB_ENTITY* found = nullptr;
    for (HDB_ENTITY* entity : m_entity_order) {
        if (!names_equal(entity->get_name(), name, case_sensitive))
            continue;
        std::string entity_library;
        entity->get_library(entity_library);
        // A null library matches any library; candidates are appended without clearing.
        if (library != nullptr && entity_library != library)
            continue;
        candidates.push_back(entity);
        if (found == nullptr)
            found = entity;
    }
    return found;
}

HDB_ENTITY_RANGE HDB_NAMESPACE::entities() const
{
    return HDB_ENTITY_RANGE(m_entity_order);
}

HDB_ENTITY_RANGE::iterator HDB_NAMESPACE::begin_entity() const
{
    return entities().begin();
}

HDB_ENTITY_RANGE::iterator HDB_NAMESPACE::end_entity() const
{
    return entities().end();
}

HDB_SOURCE_FILE* HDB_NAMESPACE::find_source_file(const std::string& name, const char* library,
                                                 std::vector<HDB_SOURCE_FILE*>* candidates) const
{
    HDB_SOURCE_FILE* found = nullptr;
    for (HDB_SOURCE_FILE* file : m_file_order) {
        // A file matches on either its filename or its unmodified name.
        if (file->get_filename() != name && file->get_unmodified_filename() != name)
            continue;
        const char* held = file->get_library();
        if (!library_matches(held ? held : "", held != nullptr, library))
            continue;
        if (candidates)
            candidates->push_back(file);
        if (found == nullptr)
            found = file;
    }
    return found;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const FIO_PATH& path, FIO_FILE_TYPE type,
                                                   const std::string& unmodified_name, const char* library,
                                                   const char* owner, HDB_SOURCE_FILE::FLAGS flags)
{
    for (HDB_SOURCE_FILE* file : m_file_order) {
        const char* held = file->get_library();
        // A null library and an empty one are treated as different libraries.
        bool same_library = (held == nullptr && library == nullptr) ||
                            (held != nullptr && library != nullptr && std::string(held) == library);
        // Only the filename and library are compared, and an existing file is returned unchanged
        // even if type, owner or flags differ.
        if (file->get_filename() == path.fullpath() && same_library)
            return file;
    }
    m_files.push_back(std::make_unique<HDB_SOURCE_FILE>(path, type, unmodified_name, library, owner, flags));
    m_file_order.push_back(m_files.back().get());
    return m_files.back().get();
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const char* file_name, HDB_SOURCE_FILE::TYPE type)
{
    // A null name becomes the empty string; the file gets no library, no owner and default flags.
    std::string name = file_name ? file_name : "";
    return create_source_file(FIO_PATH(name), HDB_SOURCE_FILE::hdb_type_to_fio_type(type), name, nullptr, nullptr,
                              HDB_SOURCE_FILE::FLAGS());
}

HDB_SOURCE_FILE_RANGE HDB_NAMESPACE::source_files() const
{
    return HDB_SOURCE_FILE_RANGE(m_file_order);
}

HDB_SOURCE_FILE_RANGE::iterator HDB_NAMESPACE::begin_source_file() const
{
    return source_files().begin();
}

HDB_SOURCE_FILE_RANGE::iterator HDB_NAMESPACE::end_source_file() const
{
    return source_files().end();
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::create_component(const std::string& name, const std::string& library)
{
    // With an empty library get_component may return a component from any library, which then
    // fails the exact check, so create_component("c", "") beside an existing "c" in "work" adds a
    // second "c" with no library.
    if (HDB_SOURCE_COMPONENT* found = get_component(name, library))
        if (found->get_library() == library)
            return found;
    m_components.push_back(std::make_unique<HDB_SOURCE_COMPONENT>(name, library, this));
    m_component_col.add(m_components.back().get());
    // Several components may share a name across libraries; each is listed under that name in
    // creation order.
    m_components_by_name[name].push_back(m_components.back().get());
    return m_components.back().get();
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::get_component(const std::string& name, const std::string& library) const
{
    auto named = m_components_by_name.find(name);
    if (named == m_components_by_name.end())
        return nullptr;
    // An empty library returns the first component created under the name.
    for (HDB_SOURCE_COMPONENT* component : named->second)
        if (library.empty() || component->get_library() == library)
            return component;
    return nullptr;
}

HDB_INSTANCE_NAME* HDB_NAMESPACE::create_instance(HDB_INSTANCE_NAME* parent, const std::string& name,
                                                  HDB_SOURCE_COMPONENT* component)
{
    // No deduplication; a null parent makes the namespace itself the parent section.
    m_instances.push_back(std::make_unique<HDB_INSTANCE_NAME>(this, parent, name, component));
    return m_instances.back().get();
}

HDB_INSTANCE_NAME* HDB_NAMESPACE::find_instance(const std::string& short_path) const
{
    // Renders each instance's path in turn, so consecutive parent and child instances reuse the
    // namespace's path cache.
    for (const auto& instance : m_instances)
        if (instance->get_short_hpath(0) == short_path)
            return instance.get();
    return nullptr;
}

HDB_CHIP* HDB_NAMESPACE::create_chip(const std::string& name)
{
    // No deduplication: each call adds a new chip.
    m_chips.push_back(std::make_unique<HDB_CHIP>(name));
    return m_chips.back().get();
}
