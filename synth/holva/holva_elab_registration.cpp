// What the elaboration context collects for the rest of the flow:
// assignments front ends make, rejected and front-end-only assignments,
// extra sources and dependencies, rename information and bus groups.
#define HOLVA_SOURCE_STEM "holva_elab_info_core"
#include "holva_internal_error.h"

#include "holva_elab_info_core.h"
#include "holva_string_table.h"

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
