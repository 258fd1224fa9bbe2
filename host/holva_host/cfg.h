// Reference configuration switches: named on/off settings, set from code or
// from the environment variable HOLVA_CFG ("key=on,other=off"). Code wins over
// the environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum ZELMAR_BOOL
{
    ZELMAR_FALSE = 0,
    ZELMAR_TRUE = 1,
};

// The switch's value; ZELMAR_FALSE when it was never set.
ZELMAR_BOOL cfg_is_on(const char* key);
// The switch's value; default_value when it was never set.
ZELMAR_BOOL cfg_is_on(const char* key, ZELMAR_BOOL default_value);

void cfg_set(const char* key, bool on);
// Forgets a value set from code; the environment's value (if any) shows again.
void cfg_unset(const char* key);
// Forgets every value set from code.
void cfg_reset();

// Splits "key=value,other,third=x" into (key, value) pairs; a bare key comes
// with an empty value. Empty items are skipped. Shared by the services that
// take their settings from an environment variable.
std::vector<std::pair<std::string, std::string>> cfg_split_settings(const char* text);
