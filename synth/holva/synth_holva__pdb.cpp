// Persistence of the object model: one registration per persisted class and
// each class's serialisation routine. The class ids, the registration tree,
// the part and field names, their kinds and order and the collection layout
// make up the stored form; changing any of them makes stored data unreadable.
#define HOLVA_SOURCE_STEM "synth_holva__pdb"
#include "holva_internal_error.h"
#include "holva_port_info.h"
#include "holva_value.h"
#include "holva_host/pdb.h"

#include <climits>
#include <cstring>
#include <new>
#include <typeinfo>

// Reaches the private default constructors that loading starts from.
struct HOLVA_PDB_ACCESS
{
    // Builds a T with its default constructor in memory the caller supplies, which must be sized
    // and aligned for T and hold no live object.
    template <class T>
    static void construct(void* memory)
    {
        new (memory) T();
    }
};

namespace {

// ---------------------------------------------------------------------------
// The eight routines of a registration

void* pdb_raw_alloc(size_t size)
{
    // Zeroed storage of the requested size, used by every registration alike.
    return pdb_zero_alloc(size);
}

template <class T>
void* pdb_alloc_one(MEM_UTILS_CHUNK_ALLOC* chunk)
{
    // A given chunk allocator serves the object; without one, the storage comes zeroed from
    // pdb_zero_alloc. Only memory is returned, and no constructor runs here.
    return chunk != nullptr ? chunk->alloc(sizeof(T)) : pdb_zero_alloc(sizeof(T));
}

template <class T>
void pdb_destruct(void* object)
{
    // Runs only the destructor; the storage is not released here.
    static_cast<T*>(object)->~T();
}

template <class T>
void* pdb_alloc_array(size_t count, MEM_UTILS_CHUNK_ALLOC* chunk)
{
    void* first = pdb_array_alloc(count, sizeof(T), chunk);
    T* objects = static_cast<T*>(first);
    // Counts how many objects were built, so that a throwing constructor can be unwound exactly:
    // the built ones are destroyed in reverse order and the block is freed before the exception
    // goes on.
    size_t built = 0;
    try {
        for (; built < count; ++built)
            HOLVA_PDB_ACCESS::construct<T>(objects + built);
    } catch (...) {
        // The post-decrement tests before stepping down. Example: count 4 with the third
        // constructor throwing leaves built = 2, so objects 1 and then 0 are destroyed and the
        // loop stops without wrapping.
        while (built-- > 0)
            objects[built].~T();
        pdb_array_free(first, chunk);
        throw;
    }
    return first;
}

template <class T>
void pdb_construct(void* memory)
{
    HOLVA_PDB_ACCESS::construct<T>(memory);
}

template <class T>
void pdb_serialize(void* object, PDB_SEGMENT& segment)
{
    // Forwards to the class's serialize, which builds its own segment view.
    static_cast<T*>(object)->serialize(segment);
}

template <class T>
const PDB_THUNK_INFO& pdb_get_thunk(const void* object)
{
    // The static_cast requires object to point at a T, or at the T part of a derived object.
    return static_cast<const T*>(object)->pdb_thunk_info();
}

template <class T>
void* pdb_get_this(const void* object)
{
    return static_cast<const T*>(object)->pdb_this_ptr();
}

// These fill the creation slots of abstract registrations: creating an object through them ends at
// the unreachable marker carrying LINE.
template <int LINE>
void* pdb_abstract_alloc_one(MEM_UTILS_CHUNK_ALLOC*)
{
    HOLVA_UNREACHABLE_AT("Class was declared abstract, but it is not.\n", LINE);
}

template <int LINE>
void* pdb_abstract_alloc_array(size_t, MEM_UTILS_CHUNK_ALLOC*)
{
    HOLVA_UNREACHABLE_AT("Class was declared abstract, but it is not 2.\n", LINE);
}

template <int LINE>
void pdb_abstract_construct(void*)
{
    HOLVA_UNREACHABLE_AT("Class was declared abstract, but it is not 3.\n", LINE);
}

// The port list is a plain class: it is written by its operator<< and is its
// own registration and address.
void pdb_port_list_serialize(void* object, PDB_SEGMENT& segment)
{
    // The same hierarchical view that HOLVA_PORT_LIST::serialize builds, so both routes write the
    // same fields.
    PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE> view(segment);
    *static_cast<HOLVA_PORT_LIST*>(object) << view;
}

const PDB_THUNK_INFO& pdb_port_list_get_thunk(const void*)
{
    // Answers from the class, not the object: every port list has this one registration.
    return HOLVA_PORT_LIST::pdb_thunk();
}

void* pdb_port_list_get_this(const void* object)
{
    // No offset is applied; the pointer passed in is already the object's address.
    return const_cast<void*>(object);
}

} // namespace

// ---------------------------------------------------------------------------
// Registrations, built at load in this order

#define HOLVA_PDB_CONCRETE(NAME, CLASS, PARENT, ID, POLYMORPHIC)                                                \
    PDB_THUNK_INFO NAME(PARENT, ID, &pdb_raw_alloc, &pdb_alloc_one<CLASS>, &pdb_alloc_array<CLASS>,           \
                        &pdb_construct<CLASS>, &pdb_destruct<CLASS>, &pdb_serialize<CLASS>,                    \
                        &pdb_get_thunk<CLASS>, &pdb_get_this<CLASS>, false, POLYMORPHIC, typeid(CLASS),        \
                        sizeof(CLASS), "HOLVA", HOLVA_SOURCE_STEM, __LINE__)

// Like the concrete form, but the three creation slots go to the abstract routines while destroy,
// serialize and the two queries stay real, and the class is always marked polymorphic. __LINE__
// expands to the line where the macro is used, so each abstract class reports its own registration
// line.
#define HOLVA_PDB_ABSTRACT(NAME, CLASS, PARENT, ID)                                                             \
    PDB_THUNK_INFO NAME(PARENT, ID, &pdb_raw_alloc, &pdb_abstract_alloc_one<__LINE__>,                         \
                        &pdb_abstract_alloc_array<__LINE__>, &pdb_abstract_construct<__LINE__>,                \
                        &pdb_destruct<CLASS>, &pdb_serialize<CLASS>, &pdb_get_thunk<CLASS>,                   \
                        &pdb_get_this<CLASS>, false, true, typeid(CLASS), sizeof(CLASS), "HOLVA",             \
                        HOLVA_SOURCE_STEM, __LINE__)

namespace holva_pdb {

// Declared ahead so that registrations listed before their definitions can name them as parents.
extern PDB_THUNK_INFO value_thunk;
extern PDB_THUNK_INFO constraint_thunk;
extern PDB_THUNK_INFO object_thunk;

// Each value class hangs under value_thunk, each constraint class under constraint_thunk and the
// port under object_thunk.
HOLVA_PDB_CONCRETE(aggregate_value_thunk, HOLVA_AGGREGATE_VALUE, value_thunk, 0x68232006u, true);
HOLVA_PDB_CONCRETE(array_constraint_thunk, HOLVA_ARRAY_CONSTRAINT, constraint_thunk, 0x7A2B1ED6u, true);
// An abstract root names itself as its parent, as object_thunk and value_thunk do too.
HOLVA_PDB_ABSTRACT(constraint_thunk, HOLVA_CONSTRAINT, constraint_thunk, 0xA66623A2u);
HOLVA_PDB_CONCRETE(enum_constraint_thunk, HOLVA_ENUM_CONSTRAINT, constraint_thunk, 0x25BCB40Fu, true);
HOLVA_PDB_CONCRETE(integer_constraint_thunk, HOLVA_INTEGER_CONSTRAINT, constraint_thunk, 0x17A713D1u, true);
HOLVA_PDB_CONCRETE(logic_constraint_thunk, HOLVA_LOGIC_CONSTRAINT, constraint_thunk, 0x3375D9A1u, true);
HOLVA_PDB_ABSTRACT(object_thunk, HOLVA_OBJECT, object_thunk, 0xB3604E3Eu);
HOLVA_PDB_CONCRETE(open_constraint_thunk, HOLVA_OPEN_CONSTRAINT, constraint_thunk, 0x22F42C0Au, true);
HOLVA_PDB_CONCRETE(port_thunk, HOLVA_PORT, object_thunk, 0x46767F06u, true);
// Written out in full because the port list uses its own serialize, thunk and address routines and
// is registered as not polymorphic; it is also its own parent.
PDB_THUNK_INFO port_list_thunk(port_list_thunk, 0x632ED365u, &pdb_raw_alloc, &pdb_alloc_one<HOLVA_PORT_LIST>,
                               &pdb_alloc_array<HOLVA_PORT_LIST>, &pdb_construct<HOLVA_PORT_LIST>,
                               &pdb_destruct<HOLVA_PORT_LIST>, &pdb_port_list_serialize, &pdb_port_list_get_thunk,
                               &pdb_port_list_get_this, false, false, typeid(HOLVA_PORT_LIST),
                               sizeof(HOLVA_PORT_LIST), "HOLVA", HOLVA_SOURCE_STEM, __LINE__);
HOLVA_PDB_CONCRETE(record_constraint_thunk, HOLVA_RECORD_CONSTRAINT, constraint_thunk, 0x47622AA9u, true);
HOLVA_PDB_CONCRETE(sgate_value_thunk, HOLVA_SGATE_VALUE, value_thunk, 0x116BD4FAu, true);
HOLVA_PDB_ABSTRACT(value_thunk, HOLVA_VALUE, value_thunk, 0x25B8F75Fu);

// The host's generic object, registered under this library's module.
HOLVA_PDB_CONCRETE(cga_object_thunk, CGA_OBJECT, cga_object_thunk, PDB_CGA_OBJECT_CLASS_ID, true);

} // namespace holva_pdb

// ---------------------------------------------------------------------------
// Field helpers

namespace {

using HIER_SEGMENT = PDB_SEGMENT_TEMPLATE<PDB_HIER_SEG_BASE>;
using ANY_SEGMENT = PDB_SEGMENT_TEMPLATE<PDB_ANY_SEG_BASE>;

// Every field is preceded by its name and by the line the caller passes in, so the line tag
// records the call site rather than this helper.
template <class SEGMENT>
void name_field(SEGMENT& segment, const char* name, int line)
{
    segment.set_field_name(name);
    segment.set_line_tag(line);
}

// An owned pointer member. Loading over an object that already holds one
// frees the old object first instead of losing it.
template <class SEGMENT, class T>
void owned_reference(SEGMENT& segment, T*& pointer, const PDB_THUNK_INFO& declared)
{
    // Only on load; storing passes the pointer on untouched.
    if (segment.is_loading() && pointer != nullptr) {
        delete pointer;
        pointer = nullptr;
    }
    segment.reference(pointer, declared);
}

// The element count of a collection; false when loading must not go on
// (a failed segment, or a count the stored data could not hold, refused
// before anything is allocated for it).
template <class SEGMENT>
bool collection_count(SEGMENT& segment, size_t stsize, uint32_t& size, int line)
{
    // A vector too large for a 32-bit count is reported as an internal error rather than stored as
    // a truncated count.
    if (!(stsize <= UINT_MAX))
        pdb_internal_error("stsize <= UINT_MAX", HOLVA_SOURCE_STEM, line);
    size = static_cast<uint32_t>(stsize);
    // Writes the count when storing; on load, it overwrites size with the stored count.
    segment.field_uint32(size);
    // On load, a failed segment or a count that check_count rejects stops here, before the caller
    // touches its vector.
    if (segment.is_loading() && (segment.failed() || !segment.check_count(size)))
        return false;
    // This limit is checked for stored and loaded counts alike.
    if (!(size < PDB_MAX_COLLECTION_SIZE))
        pdb_internal_error("size < PDB_MAX_COLLECTION_SIZE", HOLVA_SOURCE_STEM, line);
    return true;
}

// A collection of owned references: count, then each element as "val" with
// its index, then index -1. Loading deletes the objects the vector held (each
// slot is about to be overwritten) and sizes the vector to the count.
template <class SEGMENT, class T>
void owned_collection(SEGMENT& segment, std::vector<T*>& values, const PDB_THUNK_INFO& declared, int line)
{
    // If the count step refuses, the vector is left as it was and no collection markers are read.
    uint32_t size;
    if (!collection_count(segment, values.size(), size, line))
        return;
    segment.begin_collection();
    // The old objects are deleted and every slot starts as null before reference fills it, and the
    // vector ends with exactly the stored count.
    if (segment.is_loading()) {
        for (T* value : values)
            delete value;
        values.assign(size, nullptr);
    }
    // The collection as a whole carries the name "Val" before its elements are named.
    name_field(segment, "Val", line);
    for (uint32_t i = 0; i < size; ++i) {
        segment.set_element_index(i);
        name_field(segment, "val", line);
        segment.reference(values[i], declared);
    }
    segment.set_element_index(-1);
    segment.end_collection();
}

template <class SEGMENT>
void string_collection(SEGMENT& segment, std::vector<std::string>& values, int line)
{
    uint32_t size;
    if (!collection_count(segment, values.size(), size, line))
        return;
    segment.begin_collection();
    // Resizing keeps existing strings in the leading slots; the loop then overwrites each one with
    // the loaded string.
    if (segment.is_loading())
        values.resize(size);
    name_field(segment, "Val", line);
    for (uint32_t i = 0; i < size; ++i) {
        segment.set_element_index(i);
        name_field(segment, "val", line);
        // Strings go through the underlying segment, not the typed view.
        pdb_serialize_string(segment.segment(), values[i]);
    }
    segment.set_element_index(-1);
    segment.end_collection();
}

template <class SEGMENT>
void bool_field(SEGMENT& segment, bool& value)
{
    // The member takes the returned value, which is how a loaded bool reaches it; when storing,
    // the current value is passed in.
    value = segment.field_bool(value);
}

} // namespace

// The four hooks every persisted class has: its registration, itself as
// the persistence service sees it, and serialize through the segment view
// its registration names.
#define HOLVA_PDB_COMMON(CLASS, THUNK, SEGMENT_VIEW)                                                            \
    const PDB_THUNK_INFO& CLASS::pdb_thunk() { return holva_pdb::THUNK; }                                      \
    const PDB_THUNK_INFO& CLASS::pdb_thunk_info() const { return pdb_thunk(); }                                \
    void* CLASS::pdb_this_ptr() const { return const_cast<CLASS*>(this); }                                     \
    void CLASS::serialize(PDB_SEGMENT& segment)                                                                \
    {                                                                                                          \
        SEGMENT_VIEW view(segment);                                                                            \
        *this << view;                                                                                         \
    }

// ---------------------------------------------------------------------------
// Values

HOLVA_PDB_COMMON(HOLVA_VALUE, value_thunk, ANY_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_AGGREGATE_VALUE, aggregate_value_thunk, ANY_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_SGATE_VALUE, sgate_value_thunk, ANY_SEGMENT)

void HOLVA_VALUE::operator<<(ANY_SEGMENT& segment)
{
    // Opens this class's own part; every operator<< here that opens a part closes it with
    // end_class, so parts nest.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "m_flags", __LINE__);
    // The unsigned flags travel as a signed 32-bit field; on two's-complement targets the round
    // trip keeps the same 32 bits, so 0x80000000 returns as 0x80000000.
    int32_t flags = static_cast<int32_t>(m_flags);
    segment.field_int32(flags);
    m_flags = static_cast<uint32_t>(flags);
    segment.end_class();
}

void HOLVA_AGGREGATE_VALUE::operator<<(ANY_SEGMENT& segment)
{
    // The base part nests inside this class's part under the base class name, ahead of the
    // children.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_VALUE", __LINE__);
    HOLVA_VALUE::operator<<(segment);
    name_field(segment, "m_values", __LINE__);
    // The children are declared as HOLVA_VALUE, so any registered value class can fill a slot.
    owned_collection(segment, m_values, HOLVA_VALUE::pdb_thunk(), __LINE__);
    segment.end_class();
}

// The terminals belong to a gate netlist that is not stored with the model:
// a loaded leaf has none.
void HOLVA_SGATE_VALUE::operator<<(ANY_SEGMENT& segment)
{
    // Only a leaf's flags reach stored data.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_VALUE", __LINE__);
    HOLVA_VALUE::operator<<(segment);
    segment.end_class();
}

// ---------------------------------------------------------------------------
// Constraints

HOLVA_PDB_COMMON(HOLVA_CONSTRAINT, constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_ARRAY_CONSTRAINT, array_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_RECORD_CONSTRAINT, record_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_LOGIC_CONSTRAINT, logic_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_INTEGER_CONSTRAINT, integer_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_ENUM_CONSTRAINT, enum_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_OPEN_CONSTRAINT, open_constraint_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_OBJECT, object_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_PORT, port_thunk, HIER_SEGMENT)
HOLVA_PDB_COMMON(HOLVA_PORT_LIST, port_list_thunk, HIER_SEGMENT)

void HOLVA_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    // The base constraint stores only its signedness, and each derived constraint writes this part
    // before its own fields.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "m_is_signed", __LINE__);
    bool_field(segment, m_is_signed);
    segment.end_class();
}

// Only the constraint part: an open constraint has no part of its own in
// stored data.
void HOLVA_OPEN_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    HOLVA_CONSTRAINT::operator<<(segment);
}

void HOLVA_INTEGER_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    // Order is base part, left, right, bits; m_bits is stored as read, and this routine does not
    // derive it from the range.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_CONSTRAINT", __LINE__);
    HOLVA_CONSTRAINT::operator<<(segment);
    name_field(segment, "m_left", __LINE__);
    segment.field_int32(m_left);
    name_field(segment, "m_right", __LINE__);
    segment.field_int32(m_right);
    name_field(segment, "m_bits", __LINE__);
    segment.field_int32(m_bits);
    segment.end_class();
}

void HOLVA_LOGIC_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    // The number of logic states is the only field beyond the base part.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_CONSTRAINT", __LINE__);
    HOLVA_CONSTRAINT::operator<<(segment);
    name_field(segment, "m_num_states", __LINE__);
    segment.field_int32(m_num_states);
    segment.end_class();
}

void HOLVA_ARRAY_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_CONSTRAINT", __LINE__);
    HOLVA_CONSTRAINT::operator<<(segment);
    name_field(segment, "m_left", __LINE__);
    // The range comes before the element constraint, and m_ascending is stored separately from it;
    // this routine does not check one against the other.
    segment.field_int32(m_left);
    name_field(segment, "m_right", __LINE__);
    segment.field_int32(m_right);
    name_field(segment, "m_element", __LINE__);
    // The declared registration is the base constraint, so any registered constraint class may be
    // the element.
    owned_reference(segment, m_element, HOLVA_CONSTRAINT::pdb_thunk());
    name_field(segment, "m_packed", __LINE__);
    bool_field(segment, m_packed);
    name_field(segment, "m_ascending", __LINE__);
    bool_field(segment, m_ascending);
    segment.end_class();
}

void HOLVA_ENUM_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_CONSTRAINT", __LINE__);
    HOLVA_CONSTRAINT::operator<<(segment);
    name_field(segment, "m_enums", __LINE__);
    // Names and encodings are separate collections; nothing here ties their lengths together.
    string_collection(segment, m_enums, __LINE__);
    name_field(segment, "m_encodings", __LINE__);
    string_collection(segment, m_encodings, __LINE__);
    name_field(segment, "m_bits", __LINE__);
    segment.field_int32(m_bits);
    name_field(segment, "m_onehot", __LINE__);
    bool_field(segment, m_onehot);
    segment.end_class();
}

void HOLVA_RECORD_CONSTRAINT::operator<<(HIER_SEGMENT& segment)
{
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_CONSTRAINT", __LINE__);
    HOLVA_CONSTRAINT::operator<<(segment);
    name_field(segment, "m_elements", __LINE__);
    // Elements and names are stored as separate collections, and their lengths are not compared
    // here; a record walk that meets fewer names than children throws out_of_range.
    owned_collection(segment, m_elements, HOLVA_CONSTRAINT::pdb_thunk(), __LINE__);
    name_field(segment, "m_names", __LINE__);
    string_collection(segment, m_names, __LINE__);
    name_field(segment, "m_packed", __LINE__);
    bool_field(segment, m_packed);
    segment.end_class();
}

// ---------------------------------------------------------------------------
// Objects, ports, port lists

void HOLVA_OBJECT::operator<<(HIER_SEGMENT& segment)
{
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "m_name", __LINE__);
    // The name goes through the underlying segment like the other strings; the constraint and the
    // value are owned references to any registered subclass.
    pdb_serialize_string(segment.segment(), m_name);
    name_field(segment, "m_constraint", __LINE__);
    owned_reference(segment, m_constraint, HOLVA_CONSTRAINT::pdb_thunk());
    name_field(segment, "m_value", __LINE__);
    owned_reference(segment, m_value, HOLVA_VALUE::pdb_thunk());
    segment.end_class();
}

void HOLVA_PORT::operator<<(HIER_SEGMENT& segment)
{
    // A port nests the object part, with its name, constraint and value, before its own mode and
    // ordering flag.
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "HOLVA_OBJECT", __LINE__);
    HOLVA_OBJECT::operator<<(segment);
    name_field(segment, "m_mode", __LINE__);
    // The mode enum travels as an unsigned 32-bit number and is cast back to the enum on load.
    uint32_t mode = static_cast<uint32_t>(m_mode);
    segment.field_uint32(mode);
    m_mode = static_cast<HOLVA_PORT_ENUM>(mode);
    name_field(segment, "m_ordered", __LINE__);
    bool_field(segment, m_ordered);
    segment.end_class();
}

void HOLVA_PORT_LIST::operator<<(HIER_SEGMENT& segment)
{
    segment.begin_class(pdb_thunk(), this);
    name_field(segment, "m_port_vector", __LINE__);
    // Ports are declared as HOLVA_PORT; the five flags that follow are stored as read, and this
    // routine does not derive them from the loaded ports.
    owned_collection(segment, m_port_vector, HOLVA_PORT::pdb_thunk(), __LINE__);
    name_field(segment, "m_prototyped", __LINE__);
    bool_field(segment, m_prototyped);
    name_field(segment, "m_some_ports_ordered", __LINE__);
    bool_field(segment, m_some_ports_ordered);
    name_field(segment, "m_some_ports_named", __LINE__);
    bool_field(segment, m_some_ports_named);
    name_field(segment, "m_ports_sorted_by_name", __LINE__);
    bool_field(segment, m_ports_sorted_by_name);
    name_field(segment, "m_case_sensitive", __LINE__);
    bool_field(segment, m_case_sensitive);
    segment.end_class();
}
