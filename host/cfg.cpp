#include "cfg.h"

#include <cstdlib>
#include <map>

namespace {

bool parse_on_off(const std::string& text, bool* on)
{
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

// Read once: the environment does not change under a running process.
const std::map<std::string, bool>& environment_values()
{
    static const std::map<std::string, bool> values = [] {
        std::map<std::string, bool> parsed;
        const char* text = std::getenv("HOLVA_CFG");
        if (text == nullptr)
            return parsed;
        std::string spec(text);
        size_t start = 0;
        while (start <= spec.size()) {
            size_t end = spec.find(',', start);
            if (end == std::string::npos)
                end = spec.size();
            std::string item = spec.substr(start, end - start);
            size_t eq = item.find('=');
            bool on = true;
            if (eq == std::string::npos) {
                if (!item.empty())
                    parsed[item] = true;
            } else if (eq > 0 && parse_on_off(item.substr(eq + 1), &on)) {
                parsed[item.substr(0, eq)] = on;
            }
            start = end + 1;
        }
        return parsed;
    }();
    return values;
}

std::map<std::string, bool>& code_values()
{
    static std::map<std::string, bool> values;
    return values;
}

} // namespace

ZELMAR_BOOL cfg_is_on(const char* key, ZELMAR_BOOL default_value)
{
    if (key == nullptr)
        return default_value;
    auto code = code_values().find(key);
    if (code != code_values().end())
        return code->second ? ZELMAR_TRUE : ZELMAR_FALSE;
    auto env = environment_values().find(key);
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
