// What the elaboration context collects for the rest of the flow:
// assignments front ends make, rejected and front-end-only assignments,
// extra sources and dependencies, rename information and bus groups.
#define HOLVA_SOURCE_STEM "holva_elab_info_core"
#include "holva_internal_error.h"

#include "holva_elab_info_core.h"
#include "holva_messages.h"
#include "holva_pragma_parser.h"
#include "holva_string_table.h"
#include "holva_utility.h"

#include "holva_host/acf.h"
#include "holva_host/cfg.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename LIST>
LIST& created(std::shared_ptr<LIST>& list)
{
    if (!list)
        list = std::make_shared<LIST>();
    return *list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Groups

bool HOLVA_GROUP_TYPE::operator==(const HOLVA_GROUP_TYPE& other) const
{
    if (m_count != other.m_count)
        return false;
    if (m_count <= 0)
        return true;
    // Only what both vectors hold is compared; a range one of them lacks
    // makes the groups differ.
    size_t count = static_cast<size_t>(m_count);
    size_t mine = std::min(count, m_ranges.size());
    size_t theirs = std::min(count, other.m_ranges.size());
    return mine == theirs && std::equal(m_ranges.begin(), m_ranges.begin() + static_cast<std::ptrdiff_t>(mine),
                                        other.m_ranges.begin());
}

void HOLVA_ELAB_INFO_CORE::register_group_name(const char* name, int count,
                                               const std::vector<std::pair<int, int>>& ranges) const
{
    if (m_group_map == nullptr || name == nullptr)
        return;
    HOLVA_GROUP_TYPE group;
    // A group never counts more ranges than it has.
    group.m_count = std::min<std::int64_t>(count, static_cast<std::int64_t>(ranges.size()));
    group.m_ranges.assign(ranges.begin(), ranges.end());
    (*m_group_map)[intern(name)] = std::move(group);
}

// ---------------------------------------------------------------------------
// Assignments

void HOLVA_ELAB_INFO_CORE::register_assignment(const char* name, ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                               MSG_LOCATION_SCHEMA* location)
{
    HOLVA_ASSERT_TEXT(name != nullptr, "Name is empty");
    HOLVA_ASSERT_TEXT(type != ACF_VARIABLE_NONE, "Assignment is empty");
    HOLVA_ASSERT_TEXT(value != nullptr, "Value is empty");
    HOLVA_ASGN_TYPE record;
    record.target = intern(name);
    record.type = type;
    record.value = intern(value);
    record.location = HOLVA_OWNED_LOCATION::copy_of(location);
    created(m_asgn_list).push_back(std::move(record));
}

void HOLVA_ELAB_INFO_CORE::register_entity_assignment(ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                                      MSG_LOCATION_SCHEMA* location)
{
    HOLVA_ASSERT_TEXT(type != ACF_VARIABLE_NONE, "Assignment is empty");
    HOLVA_ASSERT_TEXT(value != nullptr, "Value is empty");
    HOLVA_ASSERT_TEXT(location != nullptr, "Location is empty");
    HOLVA_ASGN_TYPE record;
    record.type = type;
    record.value = intern(value);
    record.location = HOLVA_OWNED_LOCATION::copy_of(location);
    created(m_asgn_list).push_back(std::move(record));
}

bool HOLVA_ELAB_INFO_CORE::register_invalid_assignment(const char* first, const char* second,
                                                       MSG_LOCATION_SCHEMA* location,
                                                       HOLVA_INVALID_ASSIGNMENT_REASON reason, const char* third)
{
    created(m_invalid_asgn_list)
        .push_back(HOLVA_INVALID_ASSIGNMENT{intern(first ? first : ""), second ? intern(second) : nullptr, location,
                                            reason, third ? intern(third) : nullptr});
    return true;
}

void HOLVA_ELAB_INFO_CORE::register_verific_only_assignment(const char* first, const char* second,
                                                            MSG_LOCATION_SCHEMA* location, const char* third)
{
    created(m_verific_only_asgn_list)
        .push_back(VERIFIC_ONLY_ASSIGNMENT{intern(first ? first : ""), second ? intern(second) : nullptr, location,
                                           third ? intern(third) : nullptr});
}

// ---------------------------------------------------------------------------
// Extra sources, dependencies and rename information

void HOLVA_ELAB_INFO_CORE::register_additional_source(const char* file)
{
    if (file != nullptr)
        created(m_additional_source_list).emplace_back(file);
}

void HOLVA_ELAB_INFO_CORE::register_additional_dependency(const char* name)
{
    if (name != nullptr)
        created(m_additional_dependency_list).emplace_back(name);
}

void HOLVA_ELAB_INFO_CORE::register_edif_rename_info(const char* first, const char* key, const char* second,
                                                     const char* third)
{
    if (key == nullptr)
        return;
    // An equal key keeps the pointer it was first stored under.
    created(m_rename_info_list)[key] = HOLVA_RENAME_INFO{first, second, third};
}

// ---------------------------------------------------------------------------
// Attributes

bool HOLVA_ELAB_INFO_CORE::parse_internal_option(const char* text, ASGN_LIST* list, MSG_LOCATION_SCHEMA* location)
{
    return holva_parse_internal_option(m_string_table, text, list, location);
}

namespace {

// The list the records of an attribute go to: the caller's, emptied first,
// else the context's own.
HOLVA_ELAB_INFO_CORE::ASGN_LIST& destination(HOLVA_ELAB_INFO_CORE::ASGN_LIST* out,
                                             std::shared_ptr<HOLVA_ELAB_INFO_CORE::ASGN_LIST>& own)
{
    if (out != nullptr) {
        out->clear();
        return *out;
    }
    return created(own);
}

// Whether an instance attribute's statement with a target but no source
// gets the instance as its source. Read once per process.
bool auto_fill_source()
{
    static const bool on = cfg_is_on("holva_auto_fill_source_for_instance_asgn_with_target") == ZELMAR_TRUE;
    return on;
}

}  // namespace

bool HOLVA_ELAB_INFO_CORE::register_entity_internal_option(const char* text, MSG_LOCATION_SCHEMA* location,
                                                           ASGN_LIST* out)
{
    HOLVA_ASSERT_TEXT(location != nullptr, "location");
    const std::unique_ptr<MSG_LOCATION_SCHEMA> taken(location);  // ours, gone when this returns
    ASGN_LIST parsed;
    if (!parse_internal_option(text, &parsed, location)) {
        holva_post_message(holva_msg_bad_zelmar_attribute(text), location, "");
        return false;
    }
    bool result = true;
    ASGN_LIST& records = destination(out, m_asgn_list);
    for (HOLVA_ASGN_TYPE& record : parsed) {
        // An entity has no instance to stand in for the missing end.
        if (record.source != nullptr && record.target == nullptr) {
            holva_post_message(holva_msg_incomplete_pt2pt(), location, "");
            result = false;
            continue;
        }
        record.location = HOLVA_OWNED_LOCATION::copy_of(location);
        records.push_back(std::move(record));
    }
    return result;
}

bool HOLVA_ELAB_INFO_CORE::register_instance_internal_option(const char* instance, const char* text,
                                                             MSG_LOCATION_SCHEMA* location, ASGN_LIST* out)
{
    HOLVA_ASSERT_TEXT(location != nullptr, "location");
    const std::unique_ptr<MSG_LOCATION_SCHEMA> taken(location);  // ours, gone when this returns
    // The key is read at the first call, whatever that call turns out to
    // need, so every later answer follows the setting of that moment.
    const bool fill = auto_fill_source();
    // Without an instance name there is nothing to stand in for a missing end.
    if (instance == nullptr)
        return false;
    ASGN_LIST parsed;
    if (!parse_internal_option(text, &parsed, location)) {
        holva_post_message(holva_msg_bad_inst_zelmar_attribute(text, instance), location, "");
        return false;
    }
    bool result = true;
    const char* instance_name = intern(instance);
    ASGN_LIST& records = destination(out, m_asgn_list);
    for (HOLVA_ASGN_TYPE& record : parsed) {
        if (record.target == nullptr) {
            record.target = instance_name;
        } else if (record.source != nullptr) {
            holva_post_message(holva_msg_fully_specified(record.source, record.target), location, "");
            result = false;
        } else {
            if (fill)
                record.source = instance_name;
            if (holva_debug_enabled())
                holva_debug(holva_guarded_sprintf("%s source %s on assignment %s value %s target %s",
                                                  fill ? "Setting" : "Not setting", instance_name,
                                                  acf_get_variable_user_name(record.type), record.value,
                                                  record.target));
        }
        record.location = HOLVA_OWNED_LOCATION::copy_of(location);
        records.push_back(std::move(record));
    }
    return result;
}
