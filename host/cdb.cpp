/*
 * Implements the gate-netlist terminals, the netlist's ownership of its pins, and a component's
 * architecture name and ordered parameter list. The netlist keeps each pin in a unique_ptr, so the
 * pointers it hands out stay put while other pins are added or removed. When it has a record
 * (m_info), it tells the record about a pin before freeing it.
 */
#include "holva_host/cdb.h"

#include <algorithm>
#include <utility>

// ===========================================================================
// Gate-netlist terminals

CDB_SGATE_ITERM::CDB_SGATE_ITERM(std::string name) : m_name(std::move(name)) {}

CDB_SGATE_OTERM::CDB_SGATE_OTERM(std::string name) : m_name(std::move(name)) {}

// ===========================================================================

// ===========================================================================
// Netlists

// The record is destroyed before the pins (see the members' order).
CDB_SGATE_NETLIST::~CDB_SGATE_NETLIST() = default;

// The netlist owns the pin; the returned pointer is valid until destroy_pin is called for it or
// the netlist is destroyed.
CDB_SGATE_IO* CDB_SGATE_NETLIST::create_pin(const char* name)
{
    m_pins.push_back(std::make_unique<CDB_SGATE_IO>(name));
    return m_pins.back().get();
}

void CDB_SGATE_NETLIST::destroy_pin(CDB_SGATE_IO* pin)
{
    auto held = std::find_if(m_pins.begin(), m_pins.end(),
                             [pin](const std::unique_ptr<CDB_SGATE_IO>& p) { return p.get() == pin; });
    // A pin this netlist does not hold, null included, is ignored.
    if (held == m_pins.end())
        return;
    // The record hears of the pin while it still exists, before erase frees it.
    if (m_info)
        m_info->pin_destroyed(pin);
    m_pins.erase(held);
}

// ===========================================================================
// Components

void CDB_SGATE_COMPONENT::set_architecture_name(const char* name)
{
    // A null name is recorded as no architecture, which stays distinct from an empty name.
    m_has_architecture = name != nullptr;
    m_architecture = name ? name : "";
}

void CDB_SGATE_COMPONENT::add_parameter(const std::string& name, const std::string& value,
                                        ACF_VARIABLE_TYPE_ENUM type)
{
    // Parameters keep the order they were added in; get_parameter_at_pos counts from 0 in that
    // order.
    m_parameters.push_back(PARAMETER{name, value, type});
}

bool CDB_SGATE_COMPONENT::get_parameter_at_pos(int position, const char** name, const char** value,
                                               ACF_VARIABLE_TYPE_ENUM* type) const
{
    if (position < 0 || position >= get_number_of_parameter())
        return false;
    // The name and value pointers point into the stored strings and stay valid only while
    // m_parameters is not changed; any output pointer may be null to skip that output.
    const PARAMETER& parameter = m_parameters[static_cast<size_t>(position)];
    if (name)
        *name = parameter.name.c_str();
    if (value)
        *value = parameter.value.c_str();
    if (type)
        *type = parameter.type;
    return true;
}
