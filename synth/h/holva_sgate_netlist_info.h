/// \file
/// Records the library attaches to objects of the gate netlist: the boundary
/// pins of a netlist in port order, and the name of a state machine.
#pragma once

#include "holva_host/cdb.h"

#include <list>
#include <map>

/// ASCII case-insensitive order of names: A-Z fold to a-z, bytes compare as
/// unsigned values, whatever the process locale. A null name sorts before
/// every text and equals another null name.
struct HOLVA_CASE_INSENSITIVE_LESS
{
    /// True when name a sorts before name b, letter case ignored.
    bool operator()(const char* a, const char* b) const;
};

/// Byte order of names (as strcmp), with the same rule for null names.
struct HOLVA_CASE_SENSITIVE_LESS
{
    /// True when name a sorts before name b, byte by byte.
    bool operator()(const char* a, const char* b) const;
};

/// The boundary pins of one netlist, in the order they were inserted, each
/// with its buffer flag. The pins belong to the netlist; the netlist owns this
/// record and tells it when it destroys a pin.
class HOLVA_SGATE_NETLIST_INFO : public CDB_SGATE_NETLIST_INFO
{
public:
    /// A record without pins.
    HOLVA_SGATE_NETLIST_INFO() = default;
    /// Forgets the pins; they stay the netlist's.
    ~HOLVA_SGATE_NETLIST_INFO() override;

    /// This record, as the netlist's client converts the attached base back.
    const HOLVA_SGATE_NETLIST_INFO* dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO() const override { return this; }
    /// This record, as the netlist's client converts the attached base back.
    HOLVA_SGATE_NETLIST_INFO* dynamic_cast_to_HOLVA_SGATE_NETLIST_INFO() override { return this; }
    /// The netlist is about to destroy the pin: every mention of it goes.
    ///
    /// Every listed occurrence leaves with its flag, and the name indexes
    /// forget the pin; a null pin changes nothing.
    void pin_destroyed(CDB_SGATE_IO* pin) override;

    /// Appends the pin and its flag. A null pin is an internal error.
    void insert_boundary_pin(CDB_SGATE_IO* pin, bool is_buffer);
    /// Removes the first listed occurrence of the pin with its flag; a pin
    /// not listed changes nothing. A null pin is an internal error.
    void remove_boundary_pin(CDB_SGATE_IO* pin);

    /// The first listed pin of the name, letter case ignored or not.
    ///
    /// Each mode's name index is built on its first lookup and then only loses
    /// pins (when they are removed), so pins inserted after a mode's first
    /// lookup are not found by name in that mode. Null when no pin has the
    /// name.
    CDB_SGATE_IO* get_boundary_pin(const char* name, bool case_sensitive);

    /// The first pin in insertion order.
    std::list<CDB_SGATE_IO*>::iterator begin_boundary_pin() { return m_pins.begin(); }
    /// The end of the pins.
    std::list<CDB_SGATE_IO*>::iterator end_boundary_pin() { return m_pins.end(); }
    /// The first pin in insertion order.
    std::list<CDB_SGATE_IO*>::const_iterator begin_boundary_pin() const { return m_pins.begin(); }
    /// The end of the pins.
    std::list<CDB_SGATE_IO*>::const_iterator end_boundary_pin() const { return m_pins.end(); }
    /// The first pin's buffer flag; the flags run in step with the pins.
    std::list<bool>::const_iterator begin_boundary_pin_is_buffer() const { return m_is_buffer.begin(); }
    /// The end of the buffer flags.
    std::list<bool>::const_iterator end_boundary_pin_is_buffer() const { return m_is_buffer.end(); }

    /// The case-sensitivity setting. Kept for the callers; lookups take their own mode.
    bool is_case_sensitive() const { return m_is_case_sensitive; }
    /// Sets the case-sensitivity setting (false at first); lookups do not read it.
    void set_is_case_sensitive(bool on) { m_is_case_sensitive = on; }

private:
    HOLVA_SGATE_NETLIST_INFO(const HOLVA_SGATE_NETLIST_INFO&);
    HOLVA_SGATE_NETLIST_INFO& operator=(const HOLVA_SGATE_NETLIST_INFO&);

    void forget_in_indexes(CDB_SGATE_IO* pin);

    std::list<CDB_SGATE_IO*> m_pins;
    std::list<bool> m_is_buffer;
    bool m_is_case_sensitive = false;
    // Keys point at the pins' own name texts.
    std::map<const char*, CDB_SGATE_IO*, HOLVA_CASE_SENSITIVE_LESS> m_case_sensitive_index;
    std::map<const char*, CDB_SGATE_IO*, HOLVA_CASE_INSENSITIVE_LESS> m_case_insensitive_index;
    bool m_case_sensitive_built = false;
    bool m_case_insensitive_built = false;
};

/// The name of a state machine of the gate netlist and the machine it
/// describes.
class HOLVA_STATE_MACHINE_INFO : public CDB_STATE_MACHINE_INFO
{
public:
    /// A record without a name, a hierarchical name id of zero and no machine.
    HOLVA_STATE_MACHINE_INFO() = default;
    /// Forgets the name and the machine; neither is the record's.
    ~HOLVA_STATE_MACHINE_INFO() override;

    /// This record, as the machine's client converts the attached base back.
    const HOLVA_STATE_MACHINE_INFO* dynamic_cast_to_HOLVA_STATE_MACHINE_INFO() const override { return this; }
    /// This record, as the machine's client converts the attached base back.
    HOLVA_STATE_MACHINE_INFO* dynamic_cast_to_HOLVA_STATE_MACHINE_INFO() override { return this; }

    /// Interns the name in the process record's string table (the library
    /// must be initialised). A name can be set once; a null name leaves it
    /// unset.
    ///
    /// Setting a name a second time is an internal error.
    void set_machine_name(const char* name);
    /// The interned name; null while unset.
    const char* get_machine_name() const { return m_machine_name; }

    /// The id of the machine's hierarchical name. Callers set it before reading; zero until then.
    unsigned get_hier_name_id() const { return m_hier_name_id; }
    /// Sets the id of the machine's hierarchical name.
    void set_hier_name_id(unsigned id) { m_hier_name_id = id; }

    /// The state machine the record describes; null until set.
    CDB_STATE_MACHINE* get_original() const { return m_original; }
    /// Sets the state machine the record describes; the record does not own it.
    void set_original(CDB_STATE_MACHINE* machine) { m_original = machine; }

private:
    HOLVA_STATE_MACHINE_INFO(const HOLVA_STATE_MACHINE_INFO&);
    HOLVA_STATE_MACHINE_INFO& operator=(const HOLVA_STATE_MACHINE_INFO&);

    const char* m_machine_name = nullptr;
    CDB_STATE_MACHINE* m_original = nullptr;
    // Callers set it before reading; zero until then.
    unsigned m_hier_name_id = 0;
};
