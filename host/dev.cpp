/*
 * Maps device families to user names and back through one table, matching names without regard to
 * case.
 */
#include "holva_host/dev.h"

#include "holva_host/str.h"

namespace {

struct FAMILY_ENTRY
{
    DEV_FAMILY_ENUM family;
    const char* name;
};

const FAMILY_ENTRY families[] = {
    {DEV_FAMILY_ASTER, "Aster"}, {DEV_FAMILY_BIRCH, "Birch"}, {DEV_FAMILY_CEDAR, "Cedar"},
    {DEV_FAMILY_DAMSON, "Damson"}, {DEV_FAMILY_ELDER, "Elder"},
};

}  // namespace

DEV_FAMILY_ENUM DEV_FAMILY_MANAGER::get_family_enum_by_string(const std::string& name) const
{
    for (const FAMILY_ENTRY& entry : families)
        if (str_case_equal(entry.name, name))
            return entry.family;
    // Unknown names give DEV_FAMILY_NONE.
    return DEV_FAMILY_NONE;
}

const char* dstr_get_user_string(DEV_FAMILY_ENUM family)
{
    for (const FAMILY_ENTRY& entry : families)
        if (entry.family == family)
            return entry.name;
    // A family not in the table gives an empty string.
    return "";
}
