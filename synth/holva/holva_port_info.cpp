// Describes the types of ports and the ports themselves. HOLVA_CONSTRAINT gives the answers of a
// constraint without a range, and the array, record, logic, integer, enum and open constraints
// override what applies; arrays own their element and records own their elements, so a constraint
// tree is freed from its root. HOLVA_OBJECT owns one constraint and one value, HOLVA_PORT adds a
// mode and an ordered flag, and HOLVA_PORT_LIST owns its ports, records whether they came by name
// or by position, finds them by name and sorts them. Counts are worked out in 64 bits and capped
// to an int by saturate.
#define HOLVA_SOURCE_STEM "holva_port_info"
#include "holva_port_info.h"

#include "holva_internal_error.h"
#include "holva_saturate.h"
#include "holva_value.h"
#include "holva_host/str.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// HOLVA_CONSTRAINT

HOLVA_CONSTRAINT::HOLVA_CONSTRAINT() : m_is_signed(false) {}

HOLVA_CONSTRAINT::~HOLVA_CONSTRAINT() = default;

// The base answers for a constraint with no range: -1 where a state count, bound or index has no
// value, zero packed and unpacked dimensions, one element and null for every list.
int HOLVA_CONSTRAINT::num_states() const
{
    return -1;
}

int HOLVA_CONSTRAINT::num_unpacked() const
{
    return 0;
}

int HOLVA_CONSTRAINT::num_packed() const
{
    return 0;
}

bool HOLVA_CONSTRAINT::is_packed() const
{
    return false;
}

bool HOLVA_CONSTRAINT::is_unpacked() const
{
    return false;
}

int HOLVA_CONSTRAINT::left() const
{
    return -1;
}

int HOLVA_CONSTRAINT::right() const
{
    return -1;
}

bool HOLVA_CONSTRAINT::ascending() const
{
    return false;
}

bool HOLVA_CONSTRAINT::null_range() const
{
    return false;
}

int HOLVA_CONSTRAINT::num_elements() const
{
    return 1;
}

const HOLVA_CONSTRAINT* HOLVA_CONSTRAINT::element() const
{
    return nullptr;
}

int HOLVA_CONSTRAINT::index_at(int) const
{
    return -1;
}

const std::vector<HOLVA_CONSTRAINT*>* HOLVA_CONSTRAINT::elements() const
{
    return nullptr;
}

const std::vector<std::string>* HOLVA_CONSTRAINT::names() const
{
    return nullptr;
}

const std::vector<std::string>* HOLVA_CONSTRAINT::enums() const
{
    return nullptr;
}

const std::vector<std::string>* HOLVA_CONSTRAINT::encodings() const
{
    return nullptr;
}

bool HOLVA_CONSTRAINT::is_onehot() const
{
    return false;
}

// ---------------------------------------------------------------------------
// HOLVA_ARRAY_CONSTRAINT

HOLVA_ARRAY_CONSTRAINT::HOLVA_ARRAY_CONSTRAINT(int left, int right, bool ascending, const HOLVA_CONSTRAINT* element,
                                               bool packed)
    : m_left(left), m_right(right), m_element(element), m_packed(packed), m_ascending(ascending)
{
}

// The one-element range 0 to 0, ascending, with no element: it has one element and zero bits.
HOLVA_ARRAY_CONSTRAINT::HOLVA_ARRAY_CONSTRAINT()
    : m_left(0), m_right(0), m_element(nullptr), m_packed(false), m_ascending(true)
{
}

// The array owns its element constraint.
HOLVA_ARRAY_CONSTRAINT::~HOLVA_ARRAY_CONSTRAINT()
{
    delete m_element;
}

// An array without an element (possible in loaded data) is sized by its own
// range alone, with elements of no bits, rather than failing.
bool HOLVA_ARRAY_CONSTRAINT::null_range() const
{
    bool element_null = m_element != nullptr && m_element->null_range();
    // The range is empty when it runs against its direction. Example: ascending 0 to 7 is not
    // empty but ascending 7 to 0 is; descending 7 to 0 is not empty but descending 0 to 7 is.
    bool own_null = m_ascending ? m_right < m_left : m_left < m_right;
    return own_null || element_null;
}

int HOLVA_ARRAY_CONSTRAINT::num_elements() const
{
    if (null_range())
        return 0;
    // The difference is taken in 64 bits. Example: 7 and 0 give 8 elements and -2 and 3 give 6,
    // while INT_MIN and INT_MAX give 2^32, which stops at INT_MAX.
    return saturate(std::llabs(static_cast<int64_t>(m_left) - m_right) + 1);
}

int HOLVA_ARRAY_CONSTRAINT::total_bits() const
{
    if (m_element == nullptr)
        return 0;
    // Example: four elements of 8 bits give 32; an empty range gives 0 whatever the element's
    // width.
    return saturate(static_cast<int64_t>(m_element->total_bits()) * num_elements());
}

int HOLVA_ARRAY_CONSTRAINT::num_packed() const
{
    if (!m_packed)
        return 0;
    // Counts nested packed dimensions: a packed array of a packed array of a scalar gives 1 + (1 +
    // 0) = 2. An unpacked element answers 0 here, which ends the chain.
    return m_element == nullptr ? 1 : saturate(1 + static_cast<int64_t>(m_element->num_packed()));
}

int HOLVA_ARRAY_CONSTRAINT::num_unpacked() const
{
    if (m_packed)
        return 0;
    // The mirror of num_packed: an unpacked array of a packed array gives 1 + 0 = 1.
    return m_element == nullptr ? 1 : saturate(1 + static_cast<int64_t>(m_element->num_unpacked()));
}

int HOLVA_ARRAY_CONSTRAINT::index_at(int i) const
{
    // The direction comes from the bounds; i is not checked against them.
    int64_t index = m_left < m_right ? static_cast<int64_t>(m_left) + i : static_cast<int64_t>(m_left) - i;
    // Example: bounds 7 and 0 with i 2 give 5, bounds 0 and 7 with i 2 give 2; equal bounds count
    // downward from left.
    return saturate(index);
}

// ---------------------------------------------------------------------------
// HOLVA_RECORD_CONSTRAINT

HOLVA_RECORD_CONSTRAINT::HOLVA_RECORD_CONSTRAINT(const std::vector<HOLVA_CONSTRAINT*>& elements,
                                                 const std::vector<std::string>& names, bool packed)
    : m_elements(elements), m_names(names), m_packed(packed)
{
}

// An empty, unpacked record.
HOLVA_RECORD_CONSTRAINT::HOLVA_RECORD_CONSTRAINT() : m_packed(false) {}

// The record owns its elements.
HOLVA_RECORD_CONSTRAINT::~HOLVA_RECORD_CONSTRAINT()
{
    for (HOLVA_CONSTRAINT* element : m_elements)
        delete element;
}

int HOLVA_RECORD_CONSTRAINT::left() const
{
    // A packed record's left bound is its top bit. Example: elements of 8 and 4 bits give 11; an
    // empty packed record gives -1, and an unpacked record always gives 0.
    return m_packed ? saturate(static_cast<int64_t>(total_bits()) - 1) : 0;
}

int HOLVA_RECORD_CONSTRAINT::num_elements() const
{
    return saturate(static_cast<int64_t>(m_elements.size()));
}

int HOLVA_RECORD_CONSTRAINT::total_bits() const
{
    // A null element adds no bits; the sum is kept in 64 bits and capped.
    int64_t sum = 0;
    for (const HOLVA_CONSTRAINT* element : m_elements) {
        if (element != nullptr)
            sum += element->total_bits();
    }
    return saturate(sum);
}

// ---------------------------------------------------------------------------
// Scalars

HOLVA_LOGIC_CONSTRAINT::HOLVA_LOGIC_CONSTRAINT(int num_states) : m_num_states(num_states) {}

// A logic constraint with two states.
HOLVA_LOGIC_CONSTRAINT::HOLVA_LOGIC_CONSTRAINT() : m_num_states(2) {}

HOLVA_INTEGER_CONSTRAINT::HOLVA_INTEGER_CONSTRAINT(int left, int right, int bits)
    : m_left(left), m_right(right), m_bits(bits)
{
}

// The range 0 to 0 in one bit.
HOLVA_INTEGER_CONSTRAINT::HOLVA_INTEGER_CONSTRAINT() : m_left(0), m_right(0), m_bits(1) {}

HOLVA_ENUM_CONSTRAINT::HOLVA_ENUM_CONSTRAINT(const std::vector<std::string>& enums,
                                             const std::vector<std::string>& encodings, int bits, bool onehot)
    : m_enums(enums), m_encodings(encodings), m_bits(bits), m_onehot(onehot)
{
}

HOLVA_ENUM_CONSTRAINT::HOLVA_ENUM_CONSTRAINT() : m_bits(0), m_onehot(false) {}

HOLVA_OPEN_CONSTRAINT::HOLVA_OPEN_CONSTRAINT() = default;

// ---------------------------------------------------------------------------
// HOLVA_OBJECT, HOLVA_PORT

HOLVA_OBJECT::HOLVA_OBJECT(const std::string& name, HOLVA_CONSTRAINT* constraint, HOLVA_VALUE* value)
    : m_name(name), m_constraint(constraint), m_value(value)
{
}

HOLVA_OBJECT::HOLVA_OBJECT() : m_constraint(nullptr), m_value(nullptr) {}

// The object owns both its constraint and its value.
HOLVA_OBJECT::~HOLVA_OBJECT()
{
    delete m_constraint;
    delete m_value;
}

// A mode outside the five listed gives null, so a caller that prints the result has to allow for
// that.
const char* holva_user_string(HOLVA_PORT_ENUM mode)
{
    switch (mode) {
    case HOLVA_PORT_UNKNOWN: return "Unknown";
    case HOLVA_PORT_INPUT: return "Input";
    case HOLVA_PORT_OUTPUT: return "Output";
    case HOLVA_PORT_BIDIR: return "Bidir";
    case HOLVA_PORT_INTERFACE: return "Interface";
    }
    return nullptr;
}

HOLVA_PORT::HOLVA_PORT(const std::string& name, HOLVA_PORT_ENUM mode, HOLVA_CONSTRAINT* constraint, bool ordered,
                       HOLVA_VALUE* value)
    : HOLVA_OBJECT(name, constraint, value), m_mode(mode), m_ordered(ordered)
{
}

// Bidirectional, not ordered, with an empty name.
HOLVA_PORT::HOLVA_PORT() : m_mode(HOLVA_PORT_BIDIR), m_ordered(false) {}

bool HOLVA_PORT::operator<(const HOLVA_PORT& other_port) const
{
    // Both ports must be named. Names are compared byte by byte with std::string's order, whatever
    // the case sensitivity of the list.
    HOLVA_ASSERT(named() && other_port.named());
    return name() < other_port.name();
}

// ---------------------------------------------------------------------------
// HOLVA_PORT_LIST

HOLVA_PORT_LIST::HOLVA_PORT_LIST() : HOLVA_PORT_LIST(false, true) {}

// A new list has no ports, so it is neither named nor ordered.
HOLVA_PORT_LIST::HOLVA_PORT_LIST(bool prototyped, bool case_sensitive)
    : m_prototyped(prototyped), m_some_ports_ordered(false), m_some_ports_named(false),
      m_ports_sorted_by_name(false), m_case_sensitive(case_sensitive)
{
}

HOLVA_PORT_LIST::~HOLVA_PORT_LIST()
{
    delete_ports();
}

// Clearing after the deletes means a second call, or the destructor after a move assignment, finds
// nothing to delete again.
void HOLVA_PORT_LIST::delete_ports()
{
    for (HOLVA_PORT* port : m_port_vector)
        delete port;
    m_port_vector.clear();
}

HOLVA_PORT_LIST::HOLVA_PORT_LIST(HOLVA_PORT_LIST&& other) noexcept
    : m_port_vector(std::move(other.m_port_vector)), m_prototyped(other.m_prototyped),
      m_some_ports_ordered(other.m_some_ports_ordered), m_some_ports_named(other.m_some_ports_named),
      m_ports_sorted_by_name(other.m_ports_sorted_by_name), m_case_sensitive(other.m_case_sensitive)
{
    // Clearing leaves the moved-from list with no ports for its destructor to delete; its flags
    // are set back to those of a default list.
    other.m_port_vector.clear();
    other.m_prototyped = false;
    other.m_some_ports_ordered = false;
    other.m_some_ports_named = false;
    other.m_ports_sorted_by_name = false;
    other.m_case_sensitive = true;
}

HOLVA_PORT_LIST& HOLVA_PORT_LIST::operator=(HOLVA_PORT_LIST&& other) noexcept
{
    if (this != &other) {
        // The list's own ports go first; the self-move check above keeps them from deleting the
        // ports being kept.
        delete_ports();
        m_port_vector = std::move(other.m_port_vector);
        other.m_port_vector.clear();
        m_prototyped = other.m_prototyped;
        m_some_ports_ordered = other.m_some_ports_ordered;
        m_some_ports_named = other.m_some_ports_named;
        m_ports_sorted_by_name = other.m_ports_sorted_by_name;
        m_case_sensitive = other.m_case_sensitive;
        other.m_prototyped = false;
        other.m_some_ports_ordered = false;
        other.m_some_ports_named = false;
        other.m_ports_sorted_by_name = false;
        other.m_case_sensitive = true;
    }
    return *this;
}

void HOLVA_PORT_LIST::add_port(HOLVA_PORT* port)
{
    m_port_vector.push_back(port);
    // A null or unnamed port counts as positional, so a list that mixes the two has both flags
    // set.
    if (port != nullptr && port->named())
        m_some_ports_named = true;
    else
        m_some_ports_ordered = true;
}

HOLVA_PORT* HOLVA_PORT_LIST::port_at(unsigned int i) const
{
    // An index past the end is an internal error.
    HOLVA_ASSERT(i < num_ports());
    return m_port_vector[i];
}

HOLVA_PORT* HOLVA_PORT_LIST::get_port_by_name(const char* name, bool case_sensitive) const
{
    if (!m_some_ports_named || name == nullptr)
        return nullptr;
    // The comparison is exact only when both the list and the caller are case sensitive.
    bool exact = m_case_sensitive && case_sensitive;
    // A stored name may hold a zero byte; it must not match the part before
    // it, so names of another length never compare equal.
    size_t length = std::strlen(name);
    for (HOLVA_PORT* port : m_port_vector) {
        if (port == nullptr || port->name().size() != length)
            continue;
        const char* port_name = port->name().c_str();
        if (exact ? str_compare(port_name, name) == 0 : str_case_compare(port_name, name) == 0)
            return port;
    }
    return nullptr;
}

bool HOLVA_PORT_LIST::sort_ports_by_name()
{
    // A list that only_named_association refuses keeps its order, and false comes back.
    if (!only_named_association())
        return false;
    // Ports added one by one make a purely named list hold no null and no
    // unnamed port; the flags of a loaded list come from the stored data, so
    // the entries are checked before they are compared.
    for (const HOLVA_PORT* port : m_port_vector) {
        if (port == nullptr || !port->named())
            return false;
    }
    // Sorted by operator<, byte-wise on the names; std::sort is not stable, so ports of equal name
    // may end up in any order.
    std::sort(m_port_vector.begin(), m_port_vector.end(),
              [](const HOLVA_PORT* a, const HOLVA_PORT* b) { return *a < *b; });
    return true;
}
