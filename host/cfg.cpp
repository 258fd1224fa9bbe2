/*
 * Answers on/off switches by key: a value set from code wins over one from the HOLVA_CFG
 * environment variable, and a key set in neither gives the caller's default. The environment is
 * parsed into a map once, on the first look-up. Code values live in a second map, which cfg_set,
 * cfg_unset and cfg_reset may change at any time.
 */
#include "holva_host/cfg.h"

#include <cstdlib>
#include <map>
#include <string_view>

namespace {

bool parse_on_off(const std::string& text, bool* on)
{
    // Only these exact spellings count; mixed case such as "On" is not recognised.
    if (text == "on" || text == "1" || text == "true" || text == "yes" || text == "ON" || text == "TRUE") {
        *on = true;
        return true;
    }
    if (text == "off" || text == "0" || text == "false" || text == "no" || text == "OFF" || text == "FALSE") {
        *on = false;
        return true;
    }
    return false;
}

// Keys are looked up as the caller's const char*, with no string made for
// each look-up: switches are read on hot paths (every attribute parse).
using SWITCHES = std::map<std::string, bool, std::less<>>;

// Read once: the environment does not change under a running process.
const SWITCHES& environment_values()
{
    static const SWITCHES values = [] {
        SWITCHES parsed;
        for (const auto& item : cfg_split_settings(std::getenv("HOLVA_CFG"))) {
            bool on = true;
            // A key with no value, such as trace in HOLVA_CFG=trace,dump=off, is on; a value that
            // is not an on/off spelling leaves the key out, so the default applies.
            if (item.second.empty() || parse_on_off(item.second, &on))
                parsed[item.first] = on;
        }
        return parsed;
    }();
    return values;
}

SWITCHES& code_values()
{
    static SWITCHES values;
    return values;
}

} // namespace

ZELMAR_BOOL cfg_is_on(const char* key, ZELMAR_BOOL default_value)
{
    // A null key reads as unset.
    if (key == nullptr)
        return default_value;
    const std::string_view name(key);
    auto code = code_values().find(name);
    if (code != code_values().end())
        return code->second ? ZELMAR_TRUE : ZELMAR_FALSE;
    auto env = environment_values().find(name);
    if (env != environment_values().end())
        return env->second ? ZELMAR_TRUE : ZELMAR_FALSE;
    return default_value;
}

ZELMAR_BOOL cfg_is_on(const char* key)
{
    return cfg_is_on(key, ZELMAR_FALSE);
}

void cfg_set(const char* key, bool on)
{
    code_values()[key] = on;
}

void cfg_unset(const char* key)
{
    code_values().erase(key);
}

void cfg_reset()
{
    code_values().clear();
}

std::vector<std::pair<std::string, std::string>> cfg_split_settings(const char* text)
{
    std::vector<std::pair<std::string, std::string>> items;
    if (text == nullptr)
        return items;
    std::string settings(text);
    size_t start = 0;
    // With <= an empty string, or a trailing comma, still yields one last empty item, which is
    // then dropped.
    while (start <= settings.size()) {
        size_t end = settings.find(',', start);
        if (end == std::string::npos)
            end = settings.size();
        std::string item = settings.substr(start, end - start);
        // Example: "a=1,,=2,b" gives (a, 1) and (b, empty); the empty item and the item with no
        // key before "=" are dropped. Only the first "=" splits, so "k=x=y" gives (k, x=y).
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            if (!item.empty())
                items.emplace_back(item, std::string());
        } else if (eq > 0) {
            items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        start = end + 1;
    }
    return items;
}
