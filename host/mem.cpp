/*
 * Keeps one process-wide list of pool names with no duplicates. Registering adds a name once,
 * unregistering removes it, and the queries read the same list.
 */
#include "holva_host/mem.h"

#include <algorithm>

namespace {

std::vector<std::string>& pools()
{
    // Allocated and never freed, so the list stays usable during static destruction.
    static std::vector<std::string>* names = new std::vector<std::string>;
    return *names;
}

}  // namespace

bool mem_register_pool(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    // A name that is already registered is not added again, and the call still returns true.
    if (!mem_is_pool_registered(name))
        pools().push_back(name);
    return true;
}

void mem_unregister_pool(const char* name)
{
    if (name == nullptr)
        return;
    auto& names = pools();
    names.erase(std::remove(names.begin(), names.end(), std::string(name)), names.end());
}

bool mem_is_pool_registered(const char* name)
{
    return name != nullptr && std::find(pools().begin(), pools().end(), std::string(name)) != pools().end();
}

std::vector<std::string> mem_registered_pools()
{
    return pools();
}
