// Reference persistence service: persisted base classes, per-class
// registrations, segments, and a binary store with object identity.
//
// Stored image (all integers little-endian)
// -----------------------------------------
//   offset  size  field
//   0       8     magic "PDBSTORE"
//   8       4     format version (PDB_FORMAT_VERSION, currently 1)
//   12      4     CRC-32 (IEEE, reflected, as zlib computes it) of the payload
//   16      8     payload length in bytes
//   24      ...   payload
//
// The payload is one root object reference followed by the end token. Every
// item starts with a one-byte token:
//
//   0x01 class begin   u32 class id of the part (checked against the
//                      registration the reading routine names)
//   0x02 class end
//   0x03 collection begin
//   0x04 collection end
//   0x05 int32         4 bytes
//   0x06 uint32        4 bytes
//   0x07 bool          1 byte, 0 or 1
//   0x08 bytes         u32 length, then that many bytes (the length must equal
//                      the one the reading routine expects)
//   0x09 null reference
//   0x0A back reference u32 object number (an object stored earlier)
//   0x0B new object    u32 class id, then the object's own items; objects are
//                      numbered 0, 1, 2, ... in the order they start
//   0x0C end of data   (after the root; nothing may follow)
//
// An object is stored where it is first referenced; later references to it
// store its number, so it loads as one object. Field names, element indices
// and line tags are not stored: the tokens and class ids are enough to check
// that a file matches the routines reading it.
//
// Loading checks the header, the version, the checksum and every token, and
// refuses a class id that is unknown, abstract or not a kind of the class the
// reference is declared with, a count or length larger than the bytes left,
// a reference nesting deeper than PDB_MAX_NESTING, and a second reference to
// an object of a class whose objects have a single owner (registration flag
// `shared` false). On any failure every object created so far is destroyed,
// the root result is null and error() says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class PDB_SEGMENT;
class PDB_ANY_SEG_BASE;
class PDB_HIER_SEG_BASE;
class PDB_THUNK_INFO;

constexpr uint32_t PDB_FORMAT_VERSION = 1;
constexpr size_t PDB_HEADER_SIZE = 24;
constexpr int PDB_MAX_NESTING = 1000;
// Collections hold fewer elements than this.
constexpr uint32_t PDB_MAX_COLLECTION_SIZE = 0xEFFFFFFFu;

// The host's persistence internal error: module "PDB". Never returns.
[[noreturn]] void pdb_internal_error(const char* condition, const char* source = "pdb", int line = 0);

// CRC-32 of a byte range, as stored in the header.
uint32_t pdb_crc32(const uint8_t* data, size_t size);

// Writes the payload length and checksum into the header of an image whose
// first PDB_HEADER_SIZE bytes are the header and the rest the payload. Tests
// use it after changing a payload, so the payload parser itself is reached.
void pdb_seal_image(std::vector<uint8_t>& image);

// ---------------------------------------------------------------------------
// Chunk allocator: hands out zero-filled memory that lives until the
// allocator is destroyed. Objects placed in it are destroyed in place, never
// deleted.

class MEM_UTILS_CHUNK_ALLOC
{
public:
    explicit MEM_UTILS_CHUNK_ALLOC(bool chunk_allocation_enabled = true)
        : m_enabled(chunk_allocation_enabled)
    {
    }
    ~MEM_UTILS_CHUNK_ALLOC();
    MEM_UTILS_CHUNK_ALLOC(const MEM_UTILS_CHUNK_ALLOC&) = delete;
    MEM_UTILS_CHUNK_ALLOC& operator=(const MEM_UTILS_CHUNK_ALLOC&) = delete;

    void* alloc(size_t size);
    bool chunk_allocation_enabled() const { return m_enabled; }
    size_t num_allocations() const { return m_blocks.size(); }

private:
    bool m_enabled;
    std::vector<void*> m_blocks;
};

// ---------------------------------------------------------------------------
// Persisted base classes. The primary base carries the virtual operations, so
// the persistence hooks take the first slots after the destructor.

class PDB_OBJECT_BASE
{
};

class PDB_VIRTUAL_OBJECT_BASE
{
public:
    virtual ~PDB_VIRTUAL_OBJECT_BASE() = default;
    virtual void serialize(PDB_SEGMENT& segment) = 0;
    virtual const PDB_THUNK_INFO& pdb_thunk_info() const = 0;
    virtual void* pdb_this_ptr() const = 0;
};

class PDB_VIRTUAL_OBJECT : public PDB_VIRTUAL_OBJECT_BASE, public PDB_OBJECT_BASE
{
};

// ---------------------------------------------------------------------------
// Per-class registration

using PDB_RAW_ALLOC = void* (*)(size_t size);
using PDB_ALLOC_ONE = void* (*)(MEM_UTILS_CHUNK_ALLOC* chunk);
using PDB_ALLOC_ARRAY = void* (*)(size_t count, MEM_UTILS_CHUNK_ALLOC* chunk);
using PDB_CONSTRUCT = void (*)(void* memory);
using PDB_DESTRUCT = void (*)(void* object);
using PDB_SERIALIZE = void (*)(void* object, PDB_SEGMENT& segment);
using PDB_GET_THUNK = const PDB_THUNK_INFO& (*)(const void* object);
using PDB_THIS_PTR = void* (*)(const void* object);

// One registration per persisted class, built by a static initialiser and
// destroyed at unload. Registrations form a tree through their parents (a root
// names itself). A class's part for its registered parent must sit at the
// start of the object (single inheritance along the tree), since references
// are stored and loaded as the address of the declared class.
class PDB_THUNK_INFO
{
public:
    // shared: objects of the class may be referenced from several places of
    // one stored graph. When false (the usual case: each object has one owner)
    // a graph that refers to one object twice is refused on writing and on
    // loading, so a loaded graph never has two owners for one object.
    PDB_THUNK_INFO(const PDB_THUNK_INFO& parent, uint32_t class_id, PDB_RAW_ALLOC raw_alloc,
                   PDB_ALLOC_ONE alloc_one, PDB_ALLOC_ARRAY alloc_array, PDB_CONSTRUCT construct,
                   PDB_DESTRUCT destruct, PDB_SERIALIZE serialize, PDB_GET_THUNK get_thunk,
                   PDB_THIS_PTR this_ptr, bool shared, bool polymorphic, const std::type_info& type,
                   size_t size, const char* module, const char* source, int line);
    ~PDB_THUNK_INFO();
    PDB_THUNK_INFO(const PDB_THUNK_INFO&) = delete;
    PDB_THUNK_INFO& operator=(const PDB_THUNK_INFO&) = delete;

    const PDB_THUNK_INFO& parent() const { return *m_parent; }
    bool is_root() const { return m_parent == this; }
    // True when this class is ancestor or one of its descendants.
    bool is_a(const PDB_THUNK_INFO& ancestor) const;

    uint32_t class_id() const { return m_class_id; }
    bool shared() const { return m_shared; }
    bool polymorphic() const { return m_polymorphic; }
    const std::type_info& type() const { return *m_type; }
    size_t size() const { return m_size; }
    const char* module() const { return m_module; }
    const char* source() const { return m_source; }
    int line() const { return m_line; }

    PDB_RAW_ALLOC raw_alloc() const { return m_raw_alloc; }
    PDB_ALLOC_ONE alloc_one() const { return m_alloc_one; }
    PDB_ALLOC_ARRAY alloc_array() const { return m_alloc_array; }
    PDB_CONSTRUCT construct() const { return m_construct; }
    PDB_DESTRUCT destruct() const { return m_destruct; }
    PDB_SERIALIZE serialize_routine() const { return m_serialize; }
    PDB_GET_THUNK get_thunk() const { return m_get_thunk; }
    PDB_THIS_PTR this_ptr() const { return m_this_ptr; }

    // Destroys and frees an array made by alloc_array with the same chunk
    // allocator (or null); chunk memory is only destroyed.
    void delete_array(void* first, MEM_UTILS_CHUNK_ALLOC* chunk) const;
    static size_t array_count(const void* first);

    // The registration of a class id, or null.
    static const PDB_THUNK_INFO* find(uint32_t class_id);

private:
    const PDB_THUNK_INFO* m_parent;
    uint32_t m_class_id;
    PDB_RAW_ALLOC m_raw_alloc;
    PDB_ALLOC_ONE m_alloc_one;
    PDB_ALLOC_ARRAY m_alloc_array;
    PDB_CONSTRUCT m_construct;
    PDB_DESTRUCT m_destruct;
    PDB_SERIALIZE m_serialize;
    PDB_GET_THUNK m_get_thunk;
    PDB_THIS_PTR m_this_ptr;
    bool m_shared;
    bool m_polymorphic;
    const std::type_info* m_type;
    size_t m_size;
    const char* m_module;
    const char* m_source;
    int m_line;
};

// Zero-filled memory from the ordinary heap, releasable with ::operator delete
// (so an owner may delete a loaded object with a plain delete).
void* pdb_zero_alloc(size_t size);
// Memory for an array of count objects of size bytes, count stored in the 8
// bytes before the first object: from the chunk allocator when it is given
// and enabled, else from the array heap.
void* pdb_array_alloc(size_t count, size_t size, MEM_UTILS_CHUNK_ALLOC* chunk);
// Releases the memory of pdb_array_alloc (the objects must be destroyed).
void pdb_array_free(void* first, MEM_UTILS_CHUNK_ALLOC* chunk);

// ---------------------------------------------------------------------------
// Segments

// Everything a serialisation routine calls. The same routine writes and
// reads; is_loading() says which. A reading segment that has failed turns
// every later operation into a no-op that leaves the field unchanged.
class PDB_SEGMENT
{
public:
    virtual ~PDB_SEGMENT() = default;

    virtual bool is_loading() const = 0;

    virtual void begin_class(const PDB_THUNK_INFO& info, const void* object) = 0;
    virtual void end_class() = 0;
    virtual void begin_collection() = 0;
    virtual void end_collection() = 0;
    virtual void field_int32(int32_t& value) = 0;
    virtual void field_uint32(uint32_t& value) = 0;
    // Given the current value, returns the value to store back.
    virtual bool field_bool(bool value) = 0;
    virtual void field_bytes(char* data, uint32_t length) = 0;
    // object holds the address of the object as its declared class (declared
    // is that class's registration); loading sets it.
    virtual void field_object(void*& object, const PDB_THUNK_INFO& declared) = 0;

    // A loading segment refuses a count or length that the bytes left could
    // not hold (each element takes at least one byte); it then fails.
    virtual bool check_count(uint64_t count) { (void)count; return true; }
    // Loading segments remember where they stored a loaded reference, so that
    // a failed load can clear it before destroying what it created.
    virtual void note_loaded_slot(void* slot, void (*reset)(void*)) { (void)slot; (void)reset; }

    virtual bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    // The segment as a general or hierarchy-database segment, or null: how
    // the typed views check the kind a class is written with (a
    // dynamic_cast once per object showed in profiles).
    virtual PDB_ANY_SEG_BASE* as_any_segment() { return nullptr; }
    virtual PDB_HIER_SEG_BASE* as_hierarchy_segment() { return nullptr; }

    void set_field_name(const char* name) { m_field_name = name; }
    const char* field_name() const { return m_field_name; }
    void set_line_tag(int line) { m_line_tag = line; }
    int line_tag() const { return m_line_tag; }
    void set_element_index(int64_t index) { m_element_index = index; }
    int64_t element_index() const { return m_element_index; }

protected:
    void fail(const std::string& message)
    {
        if (m_error.empty())
            m_error = message;
    }
    void replace_error(const std::string& message) { m_error = message; }

private:
    const char* m_field_name = "";
    int m_line_tag = 0;
    int64_t m_element_index = -1;
    std::string m_error;
};

// General segments: any persisted class may be written through them.
class PDB_ANY_SEG_BASE : public PDB_SEGMENT
{
public:
    PDB_ANY_SEG_BASE* as_any_segment() override { return this; }
};

// Segments of the hierarchy database: they also take the classes that belong
// to the hierarchy.
class PDB_HIER_SEG_BASE : public PDB_ANY_SEG_BASE
{
public:
    PDB_HIER_SEG_BASE* as_hierarchy_segment() override { return this; }
};

// The segment as the kind BASE, or null.
template <class BASE>
BASE* pdb_segment_as(PDB_SEGMENT& segment)
{
    return dynamic_cast<BASE*>(&segment);
}
template <>
inline PDB_ANY_SEG_BASE* pdb_segment_as<PDB_ANY_SEG_BASE>(PDB_SEGMENT& segment)
{
    return segment.as_any_segment();
}
template <>
inline PDB_HIER_SEG_BASE* pdb_segment_as<PDB_HIER_SEG_BASE>(PDB_SEGMENT& segment)
{
    return segment.as_hierarchy_segment();
}

template <class T>
void pdb_reset_slot(void* slot)
{
    *static_cast<T**>(slot) = nullptr;
}

// The typed view a class's serialisation routine works through: it names the
// segment kind the class is written with and gives typed references.
template <class BASE>
class PDB_SEGMENT_TEMPLATE
{
public:
    explicit PDB_SEGMENT_TEMPLATE(PDB_SEGMENT& segment)
        : m_segment(checked(segment)), m_loading(m_segment.is_loading())
    {
    }

    BASE& segment() const { return m_segment; }
    bool is_loading() const { return m_loading; }
    bool failed() const { return m_segment.failed(); }

    void begin_class(const PDB_THUNK_INFO& info, const void* object) { m_segment.begin_class(info, object); }
    void end_class() { m_segment.end_class(); }
    void begin_collection() { m_segment.begin_collection(); }
    void end_collection() { m_segment.end_collection(); }
    void field_int32(int32_t& value) { m_segment.field_int32(value); }
    void field_uint32(uint32_t& value) { m_segment.field_uint32(value); }
    bool field_bool(bool value) { return m_segment.field_bool(value); }
    void field_bytes(char* data, uint32_t length) { m_segment.field_bytes(data, length); }
    bool check_count(uint64_t count) { return m_segment.check_count(count); }

    void set_field_name(const char* name) { m_segment.set_field_name(name); }
    void set_line_tag(int line) { m_segment.set_line_tag(line); }
    void set_element_index(int64_t index) { m_segment.set_element_index(index); }
    int64_t element_index() const { return m_segment.element_index(); }

    // A reference to an object of class T (or one derived from it).
    template <class T>
    void reference(T*& pointer, const PDB_THUNK_INFO& declared)
    {
        void* object = const_cast<void*>(static_cast<const void*>(pointer));
        m_segment.field_object(object, declared);
        if (m_loading) {
            pointer = static_cast<T*>(object);
            m_segment.note_loaded_slot(&pointer, &pdb_reset_slot<T>);
        }
    }

private:
    static BASE& checked(PDB_SEGMENT& segment)
    {
        BASE* base = pdb_segment_as<BASE>(segment);
        if (base == nullptr)
            pdb_internal_error("segment is of the kind the class is written with");
        return *base;
    }

    BASE& m_segment;
    bool m_loading; // a segment reads or writes for its whole life
};

// A string: its length as an unsigned 32-bit field, then its bytes.
void pdb_serialize_string(PDB_SEGMENT& segment, std::string& text);

// ---------------------------------------------------------------------------
// Writing

// One event of a writing segment, kept when recording is on, so that tests
// can see exactly what a routine emits.
enum PDB_EVENT_KIND_ENUM
{
    PDB_EVENT_BEGIN_CLASS,
    PDB_EVENT_END_CLASS,
    PDB_EVENT_BEGIN_COLLECTION,
    PDB_EVENT_END_COLLECTION,
    PDB_EVENT_INT32,
    PDB_EVENT_UINT32,
    PDB_EVENT_BOOL,
    PDB_EVENT_BYTES,
    PDB_EVENT_NULL_REF,
    PDB_EVENT_BACK_REF,
    PDB_EVENT_NEW_OBJECT,
};

const char* pdb_event_kind_name(PDB_EVENT_KIND_ENUM kind);

struct PDB_EVENT
{
    PDB_EVENT_KIND_ENUM kind;
    std::string field_name;
    int line_tag;
    int64_t element_index;
    // class id for parts and new objects, the number for back references, the
    // value (bool as 0/1) for integer fields, the length for bytes
    int64_t value;
    std::string bytes;
};

// The numbers a writing segment gave the objects it stored, by address: an
// open-addressing table of addresses with the numbers beside them. A
// node-based map allocated once per object and rehashed as it grew, which
// dominated the cost of writing large graphs; here a miss (the usual case:
// every object is first met once) reads one slot or a few neighbours.
class PDB_OBJECT_NUMBERS
{
public:
    // The number of object; an object not met before is added with the next
    // number (the count of objects before it), and *added says so.
    uint32_t number_of(const void* object, bool* added);
    size_t size() const { return m_count; }

private:
    size_t slot_of(const void* object) const;
    void grow();

    std::vector<const void*> m_objects; // a power of two of slots, null when free
    std::vector<uint32_t> m_numbers;    // beside m_objects
    size_t m_count = 0;
};

// Writes an object graph into a memory image (header and payload) and,
// optionally, a file. With recording on, every operation is also kept as an
// event.
class PDB_WRITE_SEGMENT final : public PDB_HIER_SEG_BASE
{
public:
    explicit PDB_WRITE_SEGMENT(bool record = false) : m_record(record) {}

    // Writes the graph under root (whose declared class is declared); root
    // may be null. False with error() set when the graph cannot be stored.
    bool write_root(const void* root, const PDB_THUNK_INFO& declared);
    template <class T>
    bool write(const T* root)
    {
        return write_root(root, T::pdb_thunk());
    }

    // The complete image; empty until write_root succeeded.
    const std::vector<uint8_t>& image() const { return m_image; }
    bool save_file(const std::string& path);
    const std::vector<PDB_EVENT>& events() const { return m_events; }

    bool is_loading() const override { return false; }
    void begin_class(const PDB_THUNK_INFO& info, const void* object) override;
    void end_class() override;
    void begin_collection() override;
    void end_collection() override;
    void field_int32(int32_t& value) override;
    void field_uint32(uint32_t& value) override;
    bool field_bool(bool value) override;
    void field_bytes(char* data, uint32_t length) override;
    void field_object(void*& object, const PDB_THUNK_INFO& declared) override;

private:
    // The image is built in place, header first: m_buffer's size is its
    // capacity, m_used the bytes written so far. Every item passes here, so
    // the common steps are inline.
    uint8_t* reserve(size_t bytes)
    {
        if (m_buffer.size() - m_used < bytes)
            grow(bytes);
        uint8_t* at = m_buffer.data() + m_used;
        m_used += bytes;
        return at;
    }
    void grow(size_t bytes);
    void put_u8(uint8_t v) { *reserve(1) = v; }
    void put_token_u32(uint8_t token, uint32_t v);
    void event(PDB_EVENT_KIND_ENUM kind, int64_t value)
    {
        if (m_record)
            record(kind, value);
    }
    void record(PDB_EVENT_KIND_ENUM kind, int64_t value);

    bool m_record;
    std::vector<uint8_t> m_buffer;
    size_t m_used = 0;
    std::vector<uint8_t> m_image;
    std::vector<PDB_EVENT> m_events;
    PDB_OBJECT_NUMBERS m_numbers;
    int m_depth = 0;
};

// ---------------------------------------------------------------------------
// Reading

class PDB_READ_SEGMENT final : public PDB_HIER_SEG_BASE
{
public:
    // The image is copied, or moved in.
    PDB_READ_SEGMENT(const uint8_t* data, size_t size);
    explicit PDB_READ_SEGMENT(const std::vector<uint8_t>& image) : PDB_READ_SEGMENT(image.data(), image.size()) {}
    explicit PDB_READ_SEGMENT(std::vector<uint8_t>&& image);
    // Reads a whole file; a file that cannot be read leaves the segment failed.
    static std::unique_ptr<PDB_READ_SEGMENT> from_file(const std::string& path);

    // Loads the root object. Null (with error() set) on failure, when nothing
    // created by the load is left; null with no error when the stored root was
    // null. Can be called once.
    void* read_root(const PDB_THUNK_INFO& declared);
    template <class T>
    T* read()
    {
        return static_cast<T*>(read_root(T::pdb_thunk()));
    }

    // Loads a stored root of class info into an existing object instead of a
    // new one (the stored root must be of exactly that class). The object
    // stays the caller's; on failure the objects created for it are destroyed
    // and the references it got from the load are cleared.
    bool read_into(void* object, const PDB_THUNK_INFO& info);

    // Objects created by the last read (for tests and tools).
    size_t num_created() const { return m_created.size(); }

    bool is_loading() const override { return true; }
    void begin_class(const PDB_THUNK_INFO& info, const void* object) override;
    void end_class() override;
    void begin_collection() override;
    void end_collection() override;
    void field_int32(int32_t& value) override;
    void field_uint32(uint32_t& value) override;
    bool field_bool(bool value) override;
    void field_bytes(char* data, uint32_t length) override;
    void field_object(void*& object, const PDB_THUNK_INFO& declared) override;
    bool check_count(uint64_t count) override;
    void note_loaded_slot(void* slot, void (*reset)(void*)) override;

private:
    // Objects met by the load, by number; every one is referenced once when
    // it is met.
    struct CREATED
    {
        void* object;
        const PDB_THUNK_INFO* info;
    };
    struct SLOT
    {
        void* slot;
        void (*reset)(void*);
    };

    void check_header();
    // Each reading step has a fast path for well-formed data; the slow one
    // checks and reports.
    bool expect(uint8_t token, const char* what);
    bool expect_slow(uint8_t token, const char* what);
    bool get_u8(uint8_t& v);
    bool get_u32(uint32_t& v);
    bool get_slow(uint8_t* v, size_t size);
    // A token followed by an unsigned 32-bit value.
    bool expect_u32(uint8_t token, const char* what, uint32_t& v);
    const PDB_THUNK_INFO* find_class(uint32_t class_id);
    void* create(const PDB_THUNK_INFO& info);
    void destroy_created();
    bool finish();
    std::string where() const;

    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_used = false;
    // Deques: a graph of many objects grows them without moving what they
    // hold or keeping half of a doubled block unused.
    std::deque<CREATED> m_created;
    std::deque<SLOT> m_slots;
    const void* m_callers_object = nullptr; // loaded into by read_into, not created
    int m_depth = 0;
    // The registrations last found by class id: a graph has few classes,
    // and the global registry's hash lookup came once per object.
    const PDB_THUNK_INFO* m_class_cache[16] = {};
};

// Convenience: a graph to a file and back.
template <class T>
bool pdb_save_file(const std::string& path, const T* root, std::string* error = nullptr)
{
    PDB_WRITE_SEGMENT segment;
    bool ok = segment.write(root) && segment.save_file(path);
    if (!ok && error != nullptr)
        *error = segment.error();
    return ok;
}

template <class T>
T* pdb_load_file(const std::string& path, std::string* error = nullptr)
{
    std::unique_ptr<PDB_READ_SEGMENT> segment = PDB_READ_SEGMENT::from_file(path);
    T* root = segment->failed() ? nullptr : segment->template read<T>();
    if (error != nullptr)
        *error = segment->error();
    return root;
}

// ---------------------------------------------------------------------------
// The host's generic object: a persisted class with no data of its own. A
// component that persists it registers it (class id PDB_CGA_OBJECT_CLASS_ID)
// under its own module; its registration is found by class id.

constexpr uint32_t PDB_CGA_OBJECT_CLASS_ID = 0xC3705551u;

class CGA_OBJECT : public PDB_VIRTUAL_OBJECT
{
public:
    CGA_OBJECT() = default;
    void serialize(PDB_SEGMENT& segment) override;
    const PDB_THUNK_INFO& pdb_thunk_info() const override { return pdb_thunk(); }
    void* pdb_this_ptr() const override { return const_cast<CGA_OBJECT*>(this); }
    static const PDB_THUNK_INFO& pdb_thunk();
};
