// Reference gate netlist: terminals, boundary pins, netlists with their
// attached information records, state machines, hierarchies and components
// with their actual parameters.
#pragma once

#include "holva_host/acf.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ===========================================================================
// Gate-netlist terminals
//
// A terminal of a gate: an input terminal takes a bit, an output terminal
// drives one. The netlist owns its terminals; values of the object model only
// point at them.

class CDB_SGATE_ITERM
{
public:
    explicit CDB_SGATE_ITERM(std::string name = std::string());
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

class CDB_SGATE_OTERM
{
public:
    explicit CDB_SGATE_OTERM(std::string name = std::string());
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

// ===========================================================================

// ===========================================================================
// Boundary pins, netlists and the records attached to them

class HOLVA_SGATE_NETLIST_INFO;
class HOLVA_STATE_MACHINE_INFO;

// A boundary pin (port bit) of a gate netlist. Its name text stays at the same
// address for the pin's life, so indexes may keep pointers to it; a pin may
// have no name at all.
class CDB_SGATE_IO
{
public:
    CDB_SGATE_IO() = default;
    explicit CDB_SGATE_IO(const char* name) : m_has_name(name != nullptr), m_name(name ? name : "") {}
    CDB_SGATE_IO(const CDB_SGATE_IO&) = delete;
    CDB_SGATE_IO& operator=(const CDB_SGATE_IO&) = delete;

    // Null for a pin without a name.
    const char* get_name() const { return m_has_name ? m_name.c_str() : nullptr; }

private:
    bool m_has_name = false;
    std::string m_name;
};

// What a client attaches to a netlist. The host only knows this base; a
// client converts it back to its own class through the conversion slots.
class CDB_SGATE_NETLIST_INFO
{
public:
    virtual ~CDB_SGATE_NETLIST_INFO() = default;
    virtual const HOLVA_SGATE_NETLIST_INFO* dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO() const { return nullptr; }
    virtual HOLVA_SGATE_NETLIST_INFO* dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO() { return nullptr; }
    // Called by the netlist just before it destroys a pin, so a record that
    // lists the pin can forget it while it is still valid.
    virtual void pin_destroyed(CDB_SGATE_IO* /*pin*/) {}
};

// A gate netlist: it creates and destroys its boundary pins and owns the
// information record attached to it.
class CDB_SGATE_NETLIST
{
public:
    CDB_SGATE_NETLIST() = default;
    ~CDB_SGATE_NETLIST();
    CDB_SGATE_NETLIST(const CDB_SGATE_NETLIST&) = delete;
    CDB_SGATE_NETLIST& operator=(const CDB_SGATE_NETLIST&) = delete;

    // A new pin owned by the netlist; name may be null.
    CDB_SGATE_IO* create_pin(const char* name);
    // Tells the attached record first, then frees the pin. A pin the netlist
    // does not hold is left alone.
    void destroy_pin(CDB_SGATE_IO* pin);
    size_t get_pin_count() const { return m_pins.size(); }

    // The attached record, null when none. Attaching hands it to the netlist
    // and destroys the one attached before.
    CDB_SGATE_NETLIST_INFO* get_netlist_info() const { return m_info.get(); }
    void set_netlist_info(CDB_SGATE_NETLIST_INFO* info) { m_info.reset(info); }

private:
    // The record goes before the pins it may point at.
    std::vector<std::unique_ptr<CDB_SGATE_IO>> m_pins;
    std::unique_ptr<CDB_SGATE_NETLIST_INFO> m_info;
};

class CDB_STATE_MACHINE_INFO
{
public:
    virtual ~CDB_STATE_MACHINE_INFO() = default;
    virtual const HOLVA_STATE_MACHINE_INFO* dynamic_cast_to_HOLVA_STATE_MACHINE_INFO() const { return nullptr; }
    virtual HOLVA_STATE_MACHINE_INFO* dynamic_cast_to_HOLVA_STATE_MACHINE_INFO() { return nullptr; }
};

// A state machine found in a gate netlist; it owns the record attached to it.
class CDB_STATE_MACHINE
{
public:
    explicit CDB_STATE_MACHINE(std::string name = std::string()) : m_name(std::move(name)) {}
    const std::string& get_name() const { return m_name; }
    CDB_STATE_MACHINE_INFO* get_info() const { return m_info.get(); }
    void set_info(CDB_STATE_MACHINE_INFO* info) { m_info.reset(info); }

private:
    std::string m_name;
    std::unique_ptr<CDB_STATE_MACHINE_INFO> m_info;
};

// The gate-netlist hierarchy an elaboration builds into.
class CDB_SGATE_HIERARCHY
{
public:
    explicit CDB_SGATE_HIERARCHY(std::string name = std::string()) : m_name(std::move(name)) {}
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

// A component of the gate netlist: one instantiation with the architecture
// it selects and its actual parameters in the order they were written.
class CDB_SGATE_COMPONENT
{
public:
    // Bits of the flag byte.
    enum FLAG_ENUM : std::uint8_t
    {
        // The actual parameters are given by position, not by name.
        FLAG_POSITIONAL_PARAMETERS = 2,
    };

    CDB_SGATE_COMPONENT() = default;

    // Null when the instantiation names no architecture.
    const char* get_architecture_name() const { return m_has_architecture ? m_architecture.c_str() : nullptr; }
    void set_architecture_name(const char* name);

    std::uint8_t get_flags() const { return m_flags; }
    void set_flags(std::uint8_t flags) { m_flags = flags; }
    bool has_positional_parameters() const { return (m_flags & FLAG_POSITIONAL_PARAMETERS) != 0; }

    void add_parameter(const std::string& name, const std::string& value, ACF_VARIABLE_TYPE_ENUM type);
    int get_number_of_parameter() const { return static_cast<int>(m_parameters.size()); }
    // The parameter at a position: false (outputs untouched) outside
    // 0..count-1. The texts stay valid while the component lives.
    bool get_parameter_at_pos(int position, const char** name, const char** value,
                              ACF_VARIABLE_TYPE_ENUM* type) const;

private:
    struct PARAMETER
    {
        std::string name;
        std::string value;
        ACF_VARIABLE_TYPE_ENUM type;
    };
    bool m_has_architecture = false;
    std::string m_architecture;
    std::uint8_t m_flags = 0;
    std::vector<PARAMETER> m_parameters;
};
