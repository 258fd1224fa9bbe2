// Reference memory service: named pools that libraries register at load so
// that the host can report memory by owner.
#pragma once

#include <string>
#include <vector>

// Registers a pool name; registering a name twice keeps one entry. Returns
// false for a null or empty name.
bool mem_register_pool(const char* name);
void mem_unregister_pool(const char* name);
bool mem_is_pool_registered(const char* name);
std::vector<std::string> mem_registered_pools();
