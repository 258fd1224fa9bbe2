// Keeps the boundary pins of a netlist and the names of state machines. Pins sit in a list with a
// parallel list of buffer flags at the same positions; lookups by name go through two maps, one
// case sensitive and one not, each built from the pin list on its first lookup. Removing a pin, or
// being told it was destroyed, also drops its map entries, because their keys point at the pin's
// own name. A state machine's name is interned in the string table of holva_global_proc_info.
#define HOLVA_SOURCE_STEM "holva_sgate_netlist_info"
#include "holva_internal_error.h"

#include "holva_sgate_netlist_info.h"

#include "holva_proc_info.h"
#include "holva_string_table.h"

#include "holva_host/str.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// Name orders

bool HOLVA_CASE_INSENSITIVE_LESS::operator()(const char* a, const char* b) const
{
    // A null name sorts before every other name and two nulls are equal, so maps keyed by these
    // orders can hold a null key.
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    return str_case_compare(a, b) < 0;
}

bool HOLVA_CASE_SENSITIVE_LESS::operator()(const char* a, const char* b) const
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    return std::strcmp(a, b) < 0;
}

// ---------------------------------------------------------------------------
// Boundary pins

namespace {

// The pin of the name in a mode's index, building the index from the pin list
// on the mode's first lookup.
template <typename INDEX>
CDB_SGATE_IO* find_in_index(INDEX& index, bool& built, const std::list<CDB_SGATE_IO*>& pins, const char* name)
{
    // Each index is filled once; later lookups search only the map.
    if (!built) {
        built = true;
        for (CDB_SGATE_IO* pin : pins) {
            HOLVA_ASSERT(pin != NULL);
            index.emplace(pin->get_name(), pin);  // the first pin of a name wins
        }
    }
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

}  // namespace

HOLVA_SGATE_NETLIST_INFO::~HOLVA_SGATE_NETLIST_INFO() = default;

void HOLVA_SGATE_NETLIST_INFO::insert_boundary_pin(CDB_SGATE_IO* pin, bool is_buffer)
{
    HOLVA_ASSERT(pin != NULL);
    // The pin and its flag go at the same position, which the removals rely on.
    m_pins.push_back(pin);
    m_is_buffer.push_back(is_buffer);
}

void HOLVA_SGATE_NETLIST_INFO::remove_boundary_pin(CDB_SGATE_IO* pin_to_remove)
{
    HOLVA_ASSERT(pin_to_remove != NULL);
    // The flag iterator moves with the pin iterator, so the flag erased is the one of the pin
    // erased; only the first listing is removed.
    auto flag = m_is_buffer.begin();
    for (auto it = m_pins.begin(); it != m_pins.end(); ++it, ++flag) {
        CDB_SGATE_IO* pin = *it;
        HOLVA_ASSERT(pin != NULL);
        if (pin == pin_to_remove) {
            m_pins.erase(it);
            m_is_buffer.erase(flag);
            break;
        }
    }
    // A pin still listed (it was inserted twice) keeps its index entries.
    if (std::find(m_pins.begin(), m_pins.end(), pin_to_remove) == m_pins.end())
        forget_in_indexes(pin_to_remove);
}

void HOLVA_SGATE_NETLIST_INFO::pin_destroyed(CDB_SGATE_IO* pin)
{
    // A null pin is ignored.
    if (pin == nullptr)
        return;
    auto flag = m_is_buffer.begin();
    // Unlike remove_boundary_pin, every listing of the pin goes.
    for (auto it = m_pins.begin(); it != m_pins.end();) {
        if (*it == pin) {
            it = m_pins.erase(it);
            flag = m_is_buffer.erase(flag);
        } else {
            ++it;
            ++flag;
        }
    }
    forget_in_indexes(pin);
}

// Index keys point at the pin's own name text, so the entries go with the pin.
void HOLVA_SGATE_NETLIST_INFO::forget_in_indexes(CDB_SGATE_IO* pin)
{
    auto forget = [pin](auto& index) {
        // erase hands back the next entry, so the walk goes on past each removed entry.
        for (auto it = index.begin(); it != index.end();)
            it = it->second == pin ? index.erase(it) : std::next(it);
    };
    forget(m_case_sensitive_index);
    forget(m_case_insensitive_index);
}

CDB_SGATE_IO* HOLVA_SGATE_NETLIST_INFO::get_boundary_pin(const char* name, bool case_sensitive)
{
    // An empty list answers null without building an index.
    if (m_pins.empty())
        return nullptr;
    if (case_sensitive)
        return find_in_index(m_case_sensitive_index, m_case_sensitive_built, m_pins, name);
    return find_in_index(m_case_insensitive_index, m_case_insensitive_built, m_pins, name);
}

// ---------------------------------------------------------------------------
// State machines

HOLVA_STATE_MACHINE_INFO::~HOLVA_STATE_MACHINE_INFO()
{
    // Nothing is freed here; the pointers are only cleared.
    m_machine_name = nullptr;
    m_original = nullptr;
}

void HOLVA_STATE_MACHINE_INFO::set_machine_name(const char* name)
{
    // Only a non-null name sets it, so a null first call leaves a later one free to set the name.
    HOLVA_ASSERT_TEXT(m_machine_name == nullptr, "Cannot set Machine Name twice");
    if (name == nullptr)
        return;
    HOLVA_ASSERT(holva_global_proc_info != 0);
    // find_string hands back the table's existing copy when the name is there already, so equal
    // names share one pointer.
    m_machine_name = holva_global_proc_info->get_string_table()->find_string(name, std::strlen(name));
}
