// Reference device database: device families and their user names.
#pragma once

#include <string>

// Device families. DEV_FAMILY_NONE stands for "no family chosen" and
// DEV_FAMILY_ALL for rules that hold for every family.
enum DEV_FAMILY_ENUM : int
{
    DEV_FAMILY_ASTER = 1,
    DEV_FAMILY_BIRCH = 2,
    DEV_FAMILY_CEDAR = 3,
    DEV_FAMILY_DAMSON = 4,
    DEV_FAMILY_ELDER = 5,
    DEV_FAMILY_NONE = 54,
    DEV_FAMILY_ALL = 77,
};

class DEV_FAMILY_MANAGER
{
public:
    // The family a user name (letter case ignored) names; DEV_FAMILY_NONE for
    // a name that is no family.
    DEV_FAMILY_ENUM get_family_enum_by_string(const std::string& name) const;
};

// The user name of a family ("" for DEV_FAMILY_NONE and DEV_FAMILY_ALL).
const char* dstr_get_user_string(DEV_FAMILY_ENUM family);
