// The HDL object model's type descriptions (constraints), named objects,
// ports and port lists.
#pragma once

#include "holva_host/pdb.h"

#include <cstdint>
#include <string>
#include <vector>

class HOLVA_VALUE;
struct HOLVA_PDB_ACCESS;

enum HOLVA_CONSTRAINT_ENUM
{
    HOLVA_CONSTRAINT_ARRAY = 0,
    HOLVA_CONSTRAINT_RECORD = 1,
    HOLVA_CONSTRAINT_LOGIC = 2,
    HOLVA_CONSTRAINT_INTEGER = 3,
    HOLVA_CONSTRAINT_ENUMERATION = 4,
    HOLVA_CONSTRAINT_OPEN = 5,
};

// ---------------------------------------------------------------------------
// Constraints. A constraint owns the constraints below it; constructors take
// over the pointers they are given. Constraints are not copyable: a copy
// would share the owned element constraints.

class HOLVA_CONSTRAINT : public PDB_VIRTUAL_OBJECT
{
public:
    HOLVA_CONSTRAINT();
    ~HOLVA_CONSTRAINT() override;
    HOLVA_CONSTRAINT(const HOLVA_CONSTRAINT&) = delete;
    HOLVA_CONSTRAINT& operator=(const HOLVA_CONSTRAINT&) = delete;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    virtual HOLVA_CONSTRAINT_ENUM type() const = 0;
    virtual int num_states() const;
    virtual int num_unpacked() const;
    virtual int num_packed() const;
    virtual bool is_packed() const;
    virtual bool is_unpacked() const;
    virtual int left() const;
    virtual int right() const;
    virtual bool ascending() const;
    virtual bool null_range() const;
    virtual int num_elements() const;
    virtual int total_bits() const = 0;
    virtual const HOLVA_CONSTRAINT* element() const;
    virtual int index_at(int i) const;
    virtual const std::vector<HOLVA_CONSTRAINT*>* elements() const;
    virtual const std::vector<std::string>* names() const;
    virtual const std::vector<std::string>* enums() const;
    virtual const std::vector<std::string>* encodings() const;
    virtual bool is_onehot() const;

    bool is_signed() const { return m_is_signed; }
    void set_signed() { m_is_signed = true; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    bool m_is_signed;
};

class HOLVA_ARRAY_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    HOLVA_ARRAY_CONSTRAINT(int left, int right, bool ascending, const HOLVA_CONSTRAINT* element, bool packed);
    ~HOLVA_ARRAY_CONSTRAINT() override;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_ARRAY; }
    int num_unpacked() const override;
    int num_packed() const override;
    bool is_packed() const override { return m_packed; }
    bool is_unpacked() const override { return !m_packed; }
    int left() const override { return m_left; }
    int right() const override { return m_right; }
    bool ascending() const override { return m_ascending; }
    bool null_range() const override;
    int num_elements() const override;
    int total_bits() const override;
    const HOLVA_CONSTRAINT* element() const override { return m_element; }
    int index_at(int i) const override;

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_ARRAY_CONSTRAINT();

    int32_t m_left;
    int32_t m_right;
    const HOLVA_CONSTRAINT* m_element;
    bool m_packed;
    bool m_ascending;
};

class HOLVA_RECORD_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    HOLVA_RECORD_CONSTRAINT(const std::vector<HOLVA_CONSTRAINT*>& elements, const std::vector<std::string>& names,
                            bool packed);
    ~HOLVA_RECORD_CONSTRAINT() override;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_RECORD; }
    int num_packed() const override { return m_packed ? 1 : 0; }
    bool is_packed() const override { return m_packed; }
    bool is_unpacked() const override { return !m_packed; }
    int left() const override;
    int right() const override { return 0; }
    int num_elements() const override;
    int total_bits() const override;
    const std::vector<HOLVA_CONSTRAINT*>* elements() const override { return &m_elements; }
    const std::vector<std::string>* names() const override { return &m_names; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_RECORD_CONSTRAINT();

    std::vector<HOLVA_CONSTRAINT*> m_elements;
    std::vector<std::string> m_names;
    bool m_packed;
};

class HOLVA_LOGIC_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    explicit HOLVA_LOGIC_CONSTRAINT(int num_states);

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_LOGIC; }
    int num_states() const override { return m_num_states; }
    int total_bits() const override { return 1; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_LOGIC_CONSTRAINT();

    int32_t m_num_states;
};

class HOLVA_INTEGER_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    HOLVA_INTEGER_CONSTRAINT(int left, int right, int bits);

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_INTEGER; }
    int num_packed() const override { return 1; }
    int left() const override { return m_left; }
    int right() const override { return m_right; }
    int num_elements() const override { return m_bits; }
    int total_bits() const override { return m_bits; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_INTEGER_CONSTRAINT();

    int32_t m_left;
    int32_t m_right;
    int32_t m_bits;
};

class HOLVA_ENUM_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    HOLVA_ENUM_CONSTRAINT(const std::vector<std::string>& enums, const std::vector<std::string>& encodings, int bits,
                          bool onehot);

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_ENUMERATION; }
    int total_bits() const override { return m_bits; }
    const std::vector<std::string>* enums() const override { return &m_enums; }
    const std::vector<std::string>* encodings() const override { return &m_encodings; }
    bool is_onehot() const override { return m_onehot; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_ENUM_CONSTRAINT();

    std::vector<std::string> m_enums;
    std::vector<std::string> m_encodings;
    int32_t m_bits;
    bool m_onehot;
};

class HOLVA_OPEN_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    HOLVA_OPEN_CONSTRAINT();

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_OPEN; }
    int total_bits() const override { return 0; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);
};

// ---------------------------------------------------------------------------
// Objects and ports

class HOLVA_OBJECT : public PDB_VIRTUAL_OBJECT
{
public:
    // Takes over the constraint and the value.
    HOLVA_OBJECT(const std::string& name, HOLVA_CONSTRAINT* constraint, HOLVA_VALUE* value);
    ~HOLVA_OBJECT() override;
    HOLVA_OBJECT(const HOLVA_OBJECT&) = delete;
    HOLVA_OBJECT& operator=(const HOLVA_OBJECT&) = delete;

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    const std::string& name() const { return m_name; }
    bool named() const { return !m_name.empty(); }
    HOLVA_CONSTRAINT* constraint() const { return m_constraint; }
    HOLVA_VALUE* value() const { return m_value; }
    // Replaces the value pointer; the previous value stays the caller's.
    void set_value(HOLVA_VALUE* value) { m_value = value; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

protected:
    HOLVA_OBJECT();

private:
    std::string m_name;
    HOLVA_CONSTRAINT* m_constraint;
    HOLVA_VALUE* m_value;
};

// The underlying type is fixed so that a mode read from stored data that is
// none of the values below is still a valid value (its text is null).
enum HOLVA_PORT_ENUM : unsigned int
{
    HOLVA_PORT_UNKNOWN = 0,
    HOLVA_PORT_INPUT = 1,
    HOLVA_PORT_OUTPUT = 2,
    HOLVA_PORT_BIDIR = 3,
    HOLVA_PORT_INTERFACE = 4,
};

// "Unknown", "Input", "Output", "Bidir", "Interface"; null for other values.
const char* holva_user_string(HOLVA_PORT_ENUM mode);

class HOLVA_PORT : public HOLVA_OBJECT
{
public:
    HOLVA_PORT(const std::string& name, HOLVA_PORT_ENUM mode, HOLVA_CONSTRAINT* constraint, bool ordered,
               HOLVA_VALUE* value);

    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    void* pdb_this_ptr() const override;

    HOLVA_PORT_ENUM mode() const { return m_mode; }
    bool ordered() const { return m_ordered; }

    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

protected:
    friend struct HOLVA_PDB_ACCESS;
    friend class HOLVA_PORT_LIST;
    HOLVA_PORT();
    // Byte order of the names; both ports must be named.
    bool operator<(const HOLVA_PORT& other_port) const;

private:
    HOLVA_PORT_ENUM m_mode;
    bool m_ordered;
};

// The ports of one entity or association list. The list owns its ports.
class HOLVA_PORT_LIST
{
public:
    HOLVA_PORT_LIST();
    HOLVA_PORT_LIST(bool prototyped, bool case_sensitive);
    ~HOLVA_PORT_LIST();

    // Copying would leave two lists deleting the same ports, so a list is
    // not copyable; moving hands the ports and the five flags over and leaves
    // the source an empty default list.
    HOLVA_PORT_LIST(const HOLVA_PORT_LIST&) = delete;
    HOLVA_PORT_LIST& operator=(const HOLVA_PORT_LIST&) = delete;
    HOLVA_PORT_LIST(HOLVA_PORT_LIST&& other) noexcept;
    HOLVA_PORT_LIST& operator=(HOLVA_PORT_LIST&& other) noexcept;

    void add_port(HOLVA_PORT* port);
    uint64_t num_ports() const { return m_port_vector.size(); }
    HOLVA_PORT* port_at(unsigned int i) const;
    HOLVA_PORT* get_port_by_name(const char* name, bool case_sensitive) const;

    bool mixed_association() const { return m_some_ports_named && m_some_ports_ordered; }
    bool only_named_association() const { return m_some_ports_named && !m_some_ports_ordered; }
    bool only_ordered_association() const { return m_some_ports_ordered && !m_some_ports_named; }

    bool sort_ports_by_name();
    bool is_prototyped() const { return m_prototyped; }
    bool ports_sorted_by_name() const { return m_ports_sorted_by_name; }

    void serialize(PDB_SEGMENT& segment);
    const PDB_THUNK_INFO& pdb_thunk_info() const;
    void* pdb_this_ptr() const;
    static const PDB_THUNK_INFO& pdb_thunk();
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    void delete_ports();

    std::vector<HOLVA_PORT*> m_port_vector;
    bool m_prototyped;
    bool m_some_ports_ordered;
    bool m_some_ports_named;
    bool m_ports_sorted_by_name;
    bool m_case_sensitive;
};
