/// \file
/// The HDL object model's type descriptions (constraints), named objects,
/// ports and port lists.
#pragma once

#include "holva_host/pdb.h"

#include <cstdint>
#include <string>
#include <vector>

class HOLVA_VALUE;
struct HOLVA_PDB_ACCESS;

/// The kind of a constraint.
enum HOLVA_CONSTRAINT_ENUM
{
    HOLVA_CONSTRAINT_ARRAY = 0,       ///< An array (HOLVA_ARRAY_CONSTRAINT).
    HOLVA_CONSTRAINT_RECORD = 1,      ///< A record (HOLVA_RECORD_CONSTRAINT).
    HOLVA_CONSTRAINT_LOGIC = 2,       ///< A logic bit (HOLVA_LOGIC_CONSTRAINT).
    HOLVA_CONSTRAINT_INTEGER = 3,     ///< An integer (HOLVA_INTEGER_CONSTRAINT).
    HOLVA_CONSTRAINT_ENUMERATION = 4, ///< An enumeration (HOLVA_ENUM_CONSTRAINT).
    HOLVA_CONSTRAINT_OPEN = 5,        ///< An open type (HOLVA_OPEN_CONSTRAINT).
};

// ---------------------------------------------------------------------------
// Constraints

/// The type description (constraint) of an HDL object: the base of every kind.
///
/// A constraint owns the constraints below it; constructors take over the
/// pointers they are given. Constraints are not copyable: a copy would share
/// the owned element constraints.
class HOLVA_CONSTRAINT : public PDB_VIRTUAL_OBJECT
{
public:
    /// An unsigned constraint.
    HOLVA_CONSTRAINT();
    /// Destroys the constraint; each kind deletes the constraints it owns.
    ~HOLVA_CONSTRAINT() override;
    HOLVA_CONSTRAINT(const HOLVA_CONSTRAINT&) = delete;
    HOLVA_CONSTRAINT& operator=(const HOLVA_CONSTRAINT&) = delete;

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind of the constraint.
    virtual HOLVA_CONSTRAINT_ENUM type() const = 0;
    /// The number of logic states of a logic constraint; -1 for other kinds.
    virtual int num_states() const;
    /// The number of unpacked array dimensions, nested ones included; 0 where there are none.
    virtual int num_unpacked() const;
    /// The number of packed dimensions, nested ones included; 0 where there are none.
    virtual int num_packed() const;
    /// True for a packed array or record.
    virtual bool is_packed() const;
    /// True for an unpacked array or record.
    virtual bool is_unpacked() const;
    /// The left bound of the range; -1 for kinds without a range.
    virtual int left() const;
    /// The right bound of the range; -1 for kinds without a range.
    virtual int right() const;
    /// True for an array whose range ascends from left to right.
    virtual bool ascending() const;
    /// True for an array whose range holds no element.
    virtual bool null_range() const;
    /// The number of elements; 1 for a scalar.
    virtual int num_elements() const;
    /// The number of bits an object of this type holds.
    virtual int total_bits() const = 0;
    /// The element constraint of an array; null for other kinds.
    virtual const HOLVA_CONSTRAINT* element() const;
    /// The index of an array's element i, counted from the left bound; -1 for other kinds.
    virtual int index_at(int i) const;
    /// The field constraints of a record; null for other kinds.
    virtual const std::vector<HOLVA_CONSTRAINT*>* elements() const;
    /// The field names of a record; null for other kinds.
    virtual const std::vector<std::string>* names() const;
    /// The literals of an enumeration; null for other kinds.
    virtual const std::vector<std::string>* enums() const;
    /// The encodings of an enumeration's literals; null for other kinds.
    virtual const std::vector<std::string>* encodings() const;
    /// True for a one-hot encoded enumeration.
    virtual bool is_onehot() const;

    /// True once set_signed() was called.
    bool is_signed() const { return m_is_signed; }
    /// Marks the type as signed.
    void set_signed() { m_is_signed = true; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the signed flag through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    bool m_is_signed;
};

/// An array over a range of indices, packed or unpacked, of one element type.
class HOLVA_ARRAY_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// An array over left to right of the element, which it takes over.
    HOLVA_ARRAY_CONSTRAINT(int left, int right, bool ascending, const HOLVA_CONSTRAINT* element, bool packed);
    /// Deletes the element constraint.
    ~HOLVA_ARRAY_CONSTRAINT() override;

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_ARRAY.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_ARRAY; }
    /// 1 plus the element's, for an unpacked array; 0 for a packed one.
    int num_unpacked() const override;
    /// 1 plus the element's, for a packed array; 0 for an unpacked one.
    int num_packed() const override;
    /// True when the array is packed.
    bool is_packed() const override { return m_packed; }
    /// True when the array is unpacked.
    bool is_unpacked() const override { return !m_packed; }
    /// The left bound.
    int left() const override { return m_left; }
    /// The right bound.
    int right() const override { return m_right; }
    /// True when the range ascends from left to right.
    bool ascending() const override { return m_ascending; }
    /// True when the range runs against its direction, or the element's range is null.
    bool null_range() const override;
    /// The length of the range; 0 for a null range.
    int num_elements() const override;
    /// The element's bits times the number of elements; 0 without an element.
    int total_bits() const override;
    /// The element constraint, which the array owns.
    const HOLVA_CONSTRAINT* element() const override { return m_element; }
    /// The index of element i from the left bound, toward the right bound; i is not checked.
    int index_at(int i) const override;

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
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

/// A record: named fields, each of its own type, packed or unpacked.
class HOLVA_RECORD_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// A record of the fields (whose constraints it takes over) and their names, in the same order.
    HOLVA_RECORD_CONSTRAINT(const std::vector<HOLVA_CONSTRAINT*>& elements, const std::vector<std::string>& names,
                            bool packed);
    /// Deletes the field constraints.
    ~HOLVA_RECORD_CONSTRAINT() override;

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_RECORD.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_RECORD; }
    /// 1 for a packed record, 0 otherwise.
    int num_packed() const override { return m_packed ? 1 : 0; }
    /// True when the record is packed.
    bool is_packed() const override { return m_packed; }
    /// True when the record is unpacked.
    bool is_unpacked() const override { return !m_packed; }
    /// The top bit (total bits less one) of a packed record; 0 for an unpacked one.
    int left() const override;
    /// Always 0.
    int right() const override { return 0; }
    /// The number of fields.
    int num_elements() const override;
    /// The sum of the fields' bits.
    int total_bits() const override;
    /// The field constraints, which the record owns; entries may be null.
    const std::vector<HOLVA_CONSTRAINT*>* elements() const override { return &m_elements; }
    /// The field names, in the order of the fields.
    const std::vector<std::string>* names() const override { return &m_names; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_RECORD_CONSTRAINT();

    std::vector<HOLVA_CONSTRAINT*> m_elements;
    std::vector<std::string> m_names;
    bool m_packed;
};

/// A single logic bit with its number of states.
class HOLVA_LOGIC_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// A logic bit of num_states states.
    explicit HOLVA_LOGIC_CONSTRAINT(int num_states);

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_LOGIC.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_LOGIC; }
    /// The number of logic states.
    int num_states() const override { return m_num_states; }
    /// One bit.
    int total_bits() const override { return 1; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_LOGIC_CONSTRAINT();

    int32_t m_num_states;
};

/// An integer type: a range of values held in a number of bits.
class HOLVA_INTEGER_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// An integer of the range left to right, held in bits bits.
    HOLVA_INTEGER_CONSTRAINT(int left, int right, int bits);

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_INTEGER.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_INTEGER; }
    /// 1: an integer is one packed dimension.
    int num_packed() const override { return 1; }
    /// The left bound of the range.
    int left() const override { return m_left; }
    /// The right bound of the range.
    int right() const override { return m_right; }
    /// The number of bits: the bits are the elements.
    int num_elements() const override { return m_bits; }
    /// The number of bits.
    int total_bits() const override { return m_bits; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_INTEGER_CONSTRAINT();

    int32_t m_left;
    int32_t m_right;
    int32_t m_bits;
};

/// An enumeration: its literals, their encodings and the bits they take.
class HOLVA_ENUM_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// An enumeration of the literals, encoded as given in bits bits.
    HOLVA_ENUM_CONSTRAINT(const std::vector<std::string>& enums, const std::vector<std::string>& encodings, int bits,
                          bool onehot);

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_ENUMERATION.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_ENUMERATION; }
    /// The number of bits of the encodings.
    int total_bits() const override { return m_bits; }
    /// The literals.
    const std::vector<std::string>* enums() const override { return &m_enums; }
    /// The literals' encodings, in the same order.
    const std::vector<std::string>* encodings() const override { return &m_encodings; }
    /// True when the encoding is one-hot.
    bool is_onehot() const override { return m_onehot; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

private:
    friend struct HOLVA_PDB_ACCESS;
    HOLVA_ENUM_CONSTRAINT();

    std::vector<std::string> m_enums;
    std::vector<std::string> m_encodings;
    int32_t m_bits;
    bool m_onehot;
};

/// A type left open: no bits, no range.
class HOLVA_OPEN_CONSTRAINT : public HOLVA_CONSTRAINT
{
public:
    /// An open constraint.
    HOLVA_OPEN_CONSTRAINT();

    /// Saves or loads the constraint through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the constraint's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The constraint as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The kind: HOLVA_CONSTRAINT_OPEN.
    HOLVA_CONSTRAINT_ENUM type() const override { return HOLVA_CONSTRAINT_OPEN; }
    /// No bits.
    int total_bits() const override { return 0; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the base's part through the segment view; an open constraint has no part of its own.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);
};

// ---------------------------------------------------------------------------
// Objects and ports

/// A named object of the HDL object model with its type and value, which it owns.
class HOLVA_OBJECT : public PDB_VIRTUAL_OBJECT
{
public:
    /// Takes over the constraint and the value.
    HOLVA_OBJECT(const std::string& name, HOLVA_CONSTRAINT* constraint, HOLVA_VALUE* value);
    /// Deletes the constraint and the value.
    ~HOLVA_OBJECT() override;
    HOLVA_OBJECT(const HOLVA_OBJECT&) = delete;
    HOLVA_OBJECT& operator=(const HOLVA_OBJECT&) = delete;

    /// Saves or loads the object through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the object's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The object as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The object's name; empty when it has none.
    const std::string& name() const { return m_name; }
    /// True when the object has a name.
    bool named() const { return !m_name.empty(); }
    /// The object's type; may be null.
    HOLVA_CONSTRAINT* constraint() const { return m_constraint; }
    /// The object's value; may be null.
    HOLVA_VALUE* value() const { return m_value; }
    /// Takes over the new value. The previous one is let go of, not deleted:
    /// whoever replaces a value deletes the old one.
    void set_value(HOLVA_VALUE* value) { m_value = value; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the name, the constraint and the value through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

protected:
    /// An object without name, type or value, for loading.
    HOLVA_OBJECT();

private:
    std::string m_name;
    HOLVA_CONSTRAINT* m_constraint;
    HOLVA_VALUE* m_value;
};

/// The direction (mode) of a port.
///
/// The underlying type is fixed so that a mode read from stored data that is
/// none of the values below is still a valid value (its text is null).
enum HOLVA_PORT_ENUM : unsigned int
{
    HOLVA_PORT_UNKNOWN = 0,   ///< Direction not known.
    HOLVA_PORT_INPUT = 1,     ///< Input.
    HOLVA_PORT_OUTPUT = 2,    ///< Output.
    HOLVA_PORT_BIDIR = 3,     ///< Bidirectional.
    HOLVA_PORT_INTERFACE = 4, ///< An interface port.
};

/// The mode's text for users.
///
/// "Unknown", "Input", "Output", "Bidir", "Interface"; null for other values.
const char* holva_user_string(HOLVA_PORT_ENUM mode);

/// A port: a named object with a direction and an ordered flag.
class HOLVA_PORT : public HOLVA_OBJECT
{
public:
    /// A port; it takes over the constraint and the value.
    HOLVA_PORT(const std::string& name, HOLVA_PORT_ENUM mode, HOLVA_CONSTRAINT* constraint, bool ordered,
               HOLVA_VALUE* value);

    /// Saves or loads the port through the persistence segment.
    void serialize(PDB_SEGMENT& segment) override;
    /// The persistence registration of the port's class.
    const PDB_THUNK_INFO& pdb_thunk_info() const override;
    /// The port as the persistence service addresses it.
    void* pdb_this_ptr() const override;

    /// The port's direction.
    HOLVA_PORT_ENUM mode() const { return m_mode; }
    /// The ordered flag the port was made with (its position in the list counts).
    bool ordered() const { return m_ordered; }

    /// The persistence registration of this class.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the class's fields and its base's part through the segment view.
    void operator<<(PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>& segment);

protected:
    friend struct HOLVA_PDB_ACCESS;
    friend class HOLVA_PORT_LIST;
    /// A bidirectional, unnamed, unordered port, for loading.
    HOLVA_PORT();
    /// Byte order of the names; both ports must be named.
    bool operator<(const HOLVA_PORT& other_port) const;

private:
    HOLVA_PORT_ENUM m_mode;
    bool m_ordered;
};

/// The ports of one entity or association list. The list owns its ports.
///
/// Copying would leave two lists deleting the same ports, so a list is
/// not copyable; moving hands the ports and the five flags over and leaves
/// the source an empty default list.
class HOLVA_PORT_LIST
{
public:
    /// An empty list, not prototyped, case-sensitive.
    HOLVA_PORT_LIST();
    /// An empty list with the two settings.
    HOLVA_PORT_LIST(bool prototyped, bool case_sensitive);
    /// Deletes the ports.
    ~HOLVA_PORT_LIST();

    HOLVA_PORT_LIST(const HOLVA_PORT_LIST&) = delete;
    HOLVA_PORT_LIST& operator=(const HOLVA_PORT_LIST&) = delete;
    /// Takes over the ports and the flags; the source becomes an empty default list.
    HOLVA_PORT_LIST(HOLVA_PORT_LIST&& other) noexcept;
    /// Deletes the ports held, then takes over the other list's; the source becomes an empty default list.
    HOLVA_PORT_LIST& operator=(HOLVA_PORT_LIST&& other) noexcept;

    /// Appends the port, which the list takes over.
    ///
    /// A named port marks the list as having named ports; an unnamed or null
    /// one as having ordered ones.
    void add_port(HOLVA_PORT* port);
    /// The number of ports.
    uint64_t num_ports() const { return m_port_vector.size(); }
    /// Port i; past the end is an internal error.
    HOLVA_PORT* port_at(unsigned int i) const;
    /// The first port of the name, null when none.
    ///
    /// Letter case counts only when both the list and the call are
    /// case-sensitive. A null name, or a list without named ports, finds
    /// nothing.
    HOLVA_PORT* get_port_by_name(const char* name, bool case_sensitive) const;

    /// True when the list has both named and ordered ports.
    bool mixed_association() const { return m_some_ports_named && m_some_ports_ordered; }
    /// True when every port is named (and there is one).
    bool only_named_association() const { return m_some_ports_named && !m_some_ports_ordered; }
    /// True when every port is ordered (and there is one).
    bool only_ordered_association() const { return m_some_ports_ordered && !m_some_ports_named; }

    /// Sorts the ports by name (byte order); false when it cannot.
    ///
    /// Nothing changes unless every port is named and none is null.
    bool sort_ports_by_name();
    /// The prototyped setting the list was made or loaded with.
    bool is_prototyped() const { return m_prototyped; }
    /// The sorted-by-name flag the list was made or loaded with; sort_ports_by_name() does not set it.
    bool ports_sorted_by_name() const { return m_ports_sorted_by_name; }

    /// Saves or loads the list through the persistence segment.
    void serialize(PDB_SEGMENT& segment);
    /// The persistence registration of the port list.
    const PDB_THUNK_INFO& pdb_thunk_info() const;
    /// The list as the persistence service addresses it.
    void* pdb_this_ptr() const;
    /// The persistence registration of the port list.
    static const PDB_THUNK_INFO& pdb_thunk();
    /// Saves or loads the ports and the flags through the segment view.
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
