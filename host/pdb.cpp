/*
 * Stores a graph of registered objects as a byte image and rebuilds it. The image is a header
 * (magic, format version, CRC-32 of the payload and the payload length) followed by a stream of
 * one-byte tokens, some carrying a little-endian 32-bit value. The writing segment numbers each
 * object it meets by address, so a shared object met again becomes a back reference. The reading
 * segment appends each object it creates to a list whose indexes match those numbers. Classes are
 * found through a registry of thunk records keyed by class id. A segment handles one graph; a
 * failed load destroys every object it created.
 */
#include "holva_host/pdb.h"

#include "holva_host/msg.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <unordered_map>

#include <zlib.h>

namespace {

// Fills the first eight bytes of every header; the reader rejects any image that does not start
// with them.
const char PDB_MAGIC[8] = {'P', 'D', 'B', 'S', 'T', 'O', 'R', 'E'};

// Each payload item starts with one of these bytes. Tokens for class parts, 32-bit fields, byte
// strings, back references and new objects are followed by a little-endian 32-bit value.
enum : uint8_t
{
    TOKEN_BEGIN_CLASS = 0x01,
    TOKEN_END_CLASS = 0x02,
    TOKEN_BEGIN_COLLECTION = 0x03,
    TOKEN_END_COLLECTION = 0x04,
    TOKEN_INT32 = 0x05,
    TOKEN_UINT32 = 0x06,
    TOKEN_BOOL = 0x07,
    TOKEN_BYTES = 0x08,
    TOKEN_NULL_REF = 0x09,
    TOKEN_BACK_REF = 0x0A,
    TOKEN_NEW_OBJECT = 0x0B,
    TOKEN_END = 0x0C,
};

// A function-local static is built on its first call, so the table exists before any thunk
// record's constructor registers itself, whatever the order of static initialisation.
std::unordered_map<uint32_t, const PDB_THUNK_INFO*>& registry()
{
    static std::unordered_map<uint32_t, const PDB_THUNK_INFO*> table;
    return table;
}

// Always eight upper-case hex digits, e.g. 42 gives "0x0000002A"; ten characters plus the
// terminator fit the buffer.
std::string hex_id(uint32_t id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08X", static_cast<unsigned>(id));
    return buffer;
}

// Used in error messages; the type name is whatever the implementation's type_info::name returns.
std::string class_label(const PDB_THUNK_INFO& info)
{
    return hex_id(info.class_id()) + " (" + info.type().name() + ")";
}

// Least significant byte first: 0x11223344 is stored as 44 33 22 11. get_le32 reverses it.
void put_le32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Memory blocks of arrays keep their count (and the origin of the block) in a
// header just before the first object.
constexpr size_t ARRAY_HEADER = 8;

} // namespace

void pdb_internal_error(const char* condition, const char* source, int line)
{
    MSG_INTERNAL_ERROR::report(condition, "PDB", source, line);
}

uint32_t pdb_crc32(const uint8_t* data, size_t size)
{
    // zlib's CRC-32 is the IEEE polynomial, reflected, started and finished
    // with all ones: the value stored in every header so far, computed many
    // bytes at a time.
    return static_cast<uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), data, size));
}

// Bytes 12 to 15 get the payload CRC and bytes 16 to 23 the payload length as a 64-bit
// little-endian value. The CRC covers only the payload, so magic and version may be written before
// or after this call. An image shorter than the header is left unchanged.
void pdb_seal_image(std::vector<uint8_t>& image)
{
    if (image.size() < PDB_HEADER_SIZE)
        return;
    uint64_t length = image.size() - PDB_HEADER_SIZE;
    put_le32(&image[12], pdb_crc32(image.data() + PDB_HEADER_SIZE, length));
    for (int i = 0; i < 8; ++i)
        image[16 + i] = static_cast<uint8_t>(length >> (8 * i));
}

// ---------------------------------------------------------------------------

MEM_UTILS_CHUNK_ALLOC::~MEM_UTILS_CHUNK_ALLOC()
{
    // Every block handed out by alloc is freed here, so pointers into them must not outlive the
    // allocator.
    for (void* block : m_blocks)
        ::operator delete(block);
}

void* MEM_UTILS_CHUNK_ALLOC::alloc(size_t size)
{
    // A zero-size request still gets one byte, so each call returns a distinct pointer; only the
    // requested bytes are zeroed.
    void* block = ::operator new(size == 0 ? 1 : size);
    std::memset(block, 0, size);
    m_blocks.push_back(block);
    return block;
}

// Same zeroed allocation as the chunk allocator, but the caller owns the memory and frees it with
// ::operator delete.
void* pdb_zero_alloc(size_t size)
{
    void* memory = ::operator new(size == 0 ? 1 : size);
    std::memset(memory, 0, size);
    return memory;
}

void* pdb_array_alloc(size_t count, size_t size, MEM_UTILS_CHUNK_ALLOC* chunk)
{
    // Rejects counts whose byte total plus the header would overflow size_t, e.g. with size 16,
    // any count above (SIZE_MAX - 8) / 16 throws before anything is allocated.
    if (size != 0 && count > (SIZE_MAX - ARRAY_HEADER) / size)
        throw std::bad_array_new_length();
    size_t bytes = ARRAY_HEADER + count * size;
    uint8_t* block;
    // Chunk memory comes back zeroed and is freed only with the allocator; memory from operator
    // new[] is left uninitialised.
    if (chunk != nullptr && chunk->chunk_allocation_enabled())
        block = static_cast<uint8_t*>(chunk->alloc(bytes));
    else
        block = static_cast<uint8_t*>(::operator new[](bytes));
    // The count is stored as 64 bits whatever size_t is, so array_count reads it the same way on
    // every platform.
    uint64_t stored = count;
    std::memcpy(block, &stored, sizeof(stored));
    return block + ARRAY_HEADER;
}

// Must be passed the same chunk state used for pdb_array_alloc, because it chooses between freeing
// and leaving the block the same way.
void pdb_array_free(void* first, MEM_UTILS_CHUNK_ALLOC* chunk)
{
    // Chunk memory lives until its allocator goes.
    if (first != nullptr && (chunk == nullptr || !chunk->chunk_allocation_enabled()))
        ::operator delete[](static_cast<uint8_t*>(first) - ARRAY_HEADER);
}

// ---------------------------------------------------------------------------

PDB_THUNK_INFO::PDB_THUNK_INFO(const PDB_THUNK_INFO& parent, uint32_t class_id, PDB_RAW_ALLOC raw_alloc,
                               PDB_ALLOC_ONE alloc_one, PDB_ALLOC_ARRAY alloc_array, PDB_CONSTRUCT construct,
                               PDB_DESTRUCT destruct, PDB_SERIALIZE serialize, PDB_GET_THUNK get_thunk,
                               PDB_THIS_PTR this_ptr, bool shared, bool polymorphic, const std::type_info& type,
                               size_t size, const char* module, const char* source, int line)
    : m_parent(&parent), m_class_id(class_id), m_raw_alloc(raw_alloc), m_alloc_one(alloc_one),
      m_alloc_array(alloc_array), m_construct(construct), m_destruct(destruct), m_serialize(serialize),
      m_get_thunk(get_thunk), m_this_ptr(this_ptr), m_shared(shared), m_polymorphic(polymorphic), m_type(&type),
      m_size(size), m_module(module), m_source(source), m_line(line)
{
    // Each id maps to the first record constructed with it; a later duplicate is reported and is
    // not registered.
    auto inserted = registry().emplace(class_id, this);
    if (!inserted.second)
        pdb_internal_error("class id is registered once", source, line);
}

PDB_THUNK_INFO::~PDB_THUNK_INFO()
{
    // Erases only when the entry is this record, so destroying a duplicate that never registered
    // leaves the first one in place.
    auto it = registry().find(m_class_id);
    if (it != registry().end() && it->second == this)
        registry().erase(it);
}

// Walks the parent chain from this class up to the root, so a class is a kind of itself and of
// each of its ancestors.
bool PDB_THUNK_INFO::is_a(const PDB_THUNK_INFO& ancestor) const
{
    const PDB_THUNK_INFO* info = this;
    for (;;) {
        if (info == &ancestor)
            return true;
        if (info->is_root())
            return false;
        info = info->m_parent;
    }
}

const PDB_THUNK_INFO* PDB_THUNK_INFO::find(uint32_t class_id)
{
    auto it = registry().find(class_id);
    return it == registry().end() ? nullptr : it->second;
}

// first must point just past the header written by pdb_array_alloc; the count is read from the
// eight bytes before it.
size_t PDB_THUNK_INFO::array_count(const void* first)
{
    uint64_t count;
    std::memcpy(&count, static_cast<const uint8_t*>(first) - ARRAY_HEADER, sizeof(count));
    return static_cast<size_t>(count);
}

// Objects sit m_size bytes apart and are destroyed from the last to the first: a count of 3
// destroys index 2, then 1, then 0.
void PDB_THUNK_INFO::delete_array(void* first, MEM_UTILS_CHUNK_ALLOC* chunk) const
{
    if (first == nullptr)
        return;
    size_t count = array_count(first);
    uint8_t* objects = static_cast<uint8_t*>(first);
    for (size_t i = count; i-- > 0;)
        m_destruct(objects + i * m_size);
    pdb_array_free(first, chunk);
}

// ---------------------------------------------------------------------------

void pdb_serialize_string(PDB_SEGMENT& segment, std::string& text)
{
    // The length travels as an unsigned 32-bit field whose value must also fit
    // a signed int for readers that keep lengths as int.
    if (!(text.size() < static_cast<unsigned int>(INT_MAX)))
        MSG_INTERNAL_ERROR::report("str.size() < static_cast<unsigned int>((STL_NUMERIC_LIMITS(int)::max)())", "PDB",
                                   "pdb_stl_sys", __LINE__);
    // When loading, field_uint32 overwrites this with the stored length, so the same code serves
    // saving and loading.
    uint32_t length = static_cast<uint32_t>(text.size());
    segment.field_uint32(length);
    if (segment.is_loading()) {
        // Rejects a stored length larger than the bytes left before resizing, so a corrupt length
        // cannot force a huge allocation.
        if (segment.failed() || !segment.check_count(length))
            return;
        text.resize(length);
    }
    // An empty string passes nullptr, which both segments accept because they copy nothing when
    // the length is zero.
    segment.field_bytes(length == 0 ? nullptr : &text[0], length);
}

// ---------------------------------------------------------------------------

const char* pdb_event_kind_name(PDB_EVENT_KIND_ENUM kind)
{
    switch (kind) {
    case PDB_EVENT_BEGIN_CLASS: return "begin_class";
    case PDB_EVENT_END_CLASS: return "end_class";
    case PDB_EVENT_BEGIN_COLLECTION: return "begin_collection";
    case PDB_EVENT_END_COLLECTION: return "end_collection";
    case PDB_EVENT_INT32: return "int32";
    case PDB_EVENT_UINT32: return "uint32";
    case PDB_EVENT_BOOL: return "bool";
    case PDB_EVENT_BYTES: return "bytes";
    case PDB_EVENT_NULL_REF: return "null_ref";
    case PDB_EVENT_BACK_REF: return "back_ref";
    case PDB_EVENT_NEW_OBJECT: return "new_object";
    }
    // Reached only for a value outside the enumerators handled above.
    return "unknown";
}

size_t PDB_OBJECT_NUMBERS::slot_of(const void* object) const
{
    // Objects are mostly met in about the order they were allocated, so the
    // hash keeps neighbours together: the address's 4 KiB page picks a run of
    // 256 slots at random (Fibonacci hashing), its offset in the page (in
    // 16-byte steps) the slot in the run. A table too large for the caches
    // is then read a run at a time instead of at one random place per
    // object. The probe ends at the slot holding the object or a free one.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    // The table size must be a power of two: the mask and the count of trailing zeros both depend
    // on it, and grow keeps it so from 64 upward.
    const size_t mask = m_objects.size() - 1;
    // Keeps the top log2(size) bits of the product, a value below the table size; with 1024 slots,
    // page lies in 0 to 1023.
    const uint64_t page = ((key >> 12) * 0x9E3779B97F4A7C15ull) >> (64 - __builtin_ctzll(m_objects.size()));
    // Clearing the page hash's low eight bits picks the run and the address bits pick the slot in
    // it. With 1024 slots that gives one of four runs; with 64 slots the run part is always 0.
    size_t i = static_cast<size_t>((page & ~static_cast<uint64_t>(255)) | ((key >> 4) & 255)) & mask;
    // The probe always ends, because number_of keeps at least a quarter of the slots free.
    while (m_objects[i] != nullptr && m_objects[i] != object)
        i = (i + 1) & mask;
    return i;
}

// Numbers are handed out from 0 in the order objects are first met, which is the order in which
// the reader appends created objects, so a number written for a back reference is the reader's
// index.
uint32_t PDB_OBJECT_NUMBERS::number_of(const void* object, bool* added)
{
    // At most three quarters of the slots are used.
    if (4 * (m_count + 1) > 3 * m_objects.size())
        grow();
    const size_t i = slot_of(object);
    *added = m_objects[i] == nullptr;
    if (*added) {
        m_objects[i] = object;
        m_numbers[i] = static_cast<uint32_t>(m_count++);
    }
    return m_numbers[i];
}

void PDB_OBJECT_NUMBERS::grow()
{
    // Slot positions depend on the table size, so each old entry is placed again with the new
    // mask; its number moves with it.
    const size_t slots = std::max<size_t>(64, 2 * m_objects.size());
    std::vector<const void*> objects(slots, nullptr);
    std::vector<uint32_t> numbers(slots);
    objects.swap(m_objects);
    numbers.swap(m_numbers);
    for (size_t k = 0; k < objects.size(); ++k) {
        if (objects[k] != nullptr) {
            const size_t i = slot_of(objects[k]);
            m_objects[i] = objects[k];
            m_numbers[i] = numbers[k];
        }
    }
}

void PDB_WRITE_SEGMENT::grow(size_t bytes)
{
    // At least doubles the buffer and always leaves room for the request plus 4096 bytes, so a run
    // of small writes grows it rarely.
    m_buffer.resize(std::max(2 * m_buffer.size(), m_used + bytes + 4096));
}

void PDB_WRITE_SEGMENT::put_token_u32(uint8_t token, uint32_t v)
{
    // One token byte followed by the 32-bit value: five bytes in all.
    uint8_t* at = reserve(5);
    at[0] = token;
    put_le32(at + 1, v);
}

void PDB_WRITE_SEGMENT::record(PDB_EVENT_KIND_ENUM kind, int64_t value)
{
    // Each event is tagged with the current field name, line tag and element index; the bytes text
    // stays empty except for byte strings.
    m_events.push_back(PDB_EVENT{kind, field_name(), line_tag(), element_index(), value, std::string()});
}

bool PDB_WRITE_SEGMENT::write_root(const void* root, const PDB_THUNK_INFO& declared)
{
    // An image already made or bytes already written mean this segment has written a graph before.
    if (!m_image.empty() || m_used != 0) {
        fail("a writing segment writes one graph");
        return false;
    }
    // The header's place comes first; it is filled in once the payload is
    // complete.
    reserve(PDB_HEADER_SIZE);
    set_field_name("root");
    void* object = const_cast<void*>(root);
    field_object(object, declared);
    // Marks the end of the graph; the reader requires it and rejects any bytes after it.
    put_u8(TOKEN_END);
    if (failed()) {
        // On failure the partial buffer is released and m_image stays empty, so save_file then
        // reports that nothing was written.
        std::vector<uint8_t>().swap(m_buffer);
        m_used = 0;
        return false;
    }
    // Trims the buffer to the bytes actually written before sealing, so the stored length and CRC
    // cover exactly the payload.
    m_buffer.resize(m_used);
    std::memcpy(m_buffer.data(), PDB_MAGIC, sizeof(PDB_MAGIC));
    put_le32(&m_buffer[8], PDB_FORMAT_VERSION);
    pdb_seal_image(m_buffer);
    m_image.swap(m_buffer);
    m_used = 0;
    return true;
}

bool PDB_WRITE_SEGMENT::save_file(const std::string& path)
{
    if (m_image.empty()) {
        fail("nothing was written");
        return false;
    }
    // Truncating makes the file hold exactly the image.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_image.data()), static_cast<std::streamsize>(m_image.size()));
    out.close();
    // Checked after close, so a failed open, write or flush is reported together through the
    // stream's sticky error state.
    if (!out) {
        fail("cannot write file '" + path + "'");
        return false;
    }
    return true;
}

// Only the class id is written; the object pointer is not used here.
void PDB_WRITE_SEGMENT::begin_class(const PDB_THUNK_INFO& info, const void*)
{
    put_token_u32(TOKEN_BEGIN_CLASS, info.class_id());
    event(PDB_EVENT_BEGIN_CLASS, info.class_id());
}

void PDB_WRITE_SEGMENT::end_class()
{
    put_u8(TOKEN_END_CLASS);
    event(PDB_EVENT_END_CLASS, 0);
}

void PDB_WRITE_SEGMENT::begin_collection()
{
    put_u8(TOKEN_BEGIN_COLLECTION);
    event(PDB_EVENT_BEGIN_COLLECTION, 0);
}

void PDB_WRITE_SEGMENT::end_collection()
{
    put_u8(TOKEN_END_COLLECTION);
    event(PDB_EVENT_END_COLLECTION, 0);
}

void PDB_WRITE_SEGMENT::field_int32(int32_t& value)
{
    // Stored as its two's complement bits; the reader casts them back, so -1 travels as
    // 0xFFFFFFFF.
    put_token_u32(TOKEN_INT32, static_cast<uint32_t>(value));
    event(PDB_EVENT_INT32, value);
}

void PDB_WRITE_SEGMENT::field_uint32(uint32_t& value)
{
    put_token_u32(TOKEN_UINT32, value);
    event(PDB_EVENT_UINT32, value);
}

// Returns the value it was given, so a caller can use the result the same way on saving and
// loading, where the stored value is returned.
bool PDB_WRITE_SEGMENT::field_bool(bool value)
{
    uint8_t* at = reserve(2);
    at[0] = TOKEN_BOOL;
    at[1] = value ? 1 : 0;
    event(PDB_EVENT_BOOL, value ? 1 : 0);
    return value;
}

void PDB_WRITE_SEGMENT::field_bytes(char* data, uint32_t length)
{
    // A byte string is its length followed by the raw bytes, with no terminator.
    put_token_u32(TOKEN_BYTES, length);
    if (length != 0)
        std::memcpy(reserve(length), data, length);
    if (m_record) {
        record(PDB_EVENT_BYTES, length);
        m_events.back().bytes.assign(data, length);
    }
}

void PDB_WRITE_SEGMENT::field_object(void*& object, const PDB_THUNK_INFO& declared)
{
    if (failed())
        return;
    if (object == nullptr) {
        put_u8(TOKEN_NULL_REF);
        event(PDB_EVENT_NULL_REF, 0);
        return;
    }
    // The dynamic class comes from the declared class's thunk; the pointer from this_ptr is the
    // one numbered and passed to serialisation.
    const PDB_THUNK_INFO& info = declared.get_thunk()(object);
    void* self = declared.this_ptr()(object);
    // The actual class must be the declared class or derive from it; the reader checks the same
    // rule.
    if (!info.is_a(declared)) {
        fail("object of class " + class_label(info) + " referenced as " + class_label(declared));
        return;
    }
    // A new object is numbered at once; should the nesting check below fail,
    // the segment has failed and the number is never used.
    bool added;
    const uint32_t number = m_numbers.number_of(self, &added);
    // An object met before is written as a back reference to its number, allowed only for classes
    // marked shared.
    if (!added) {
        if (!info.shared()) {
            fail("object of class " + class_label(info) + " has one owner but is referenced twice");
            return;
        }
        put_token_u32(TOKEN_BACK_REF, number);
        event(PDB_EVENT_BACK_REF, number);
        return;
    }
    // Only new objects nest, so back references need no depth check.
    if (m_depth >= PDB_MAX_NESTING) {
        fail("references nest deeper than " + std::to_string(PDB_MAX_NESTING));
        return;
    }
    put_token_u32(TOKEN_NEW_OBJECT, info.class_id());
    event(PDB_EVENT_NEW_OBJECT, info.class_id());
    // The object's own items are written in its own context; the caller's
    // field name and element index come back afterwards.
    const char* name = field_name();
    int64_t index = element_index();
    int line = line_tag();
    set_element_index(-1);
    ++m_depth;
    // Writes the object's parts in place, right after its class id; the reader reads them back in
    // the same order.
    info.serialize_routine()(self, *this);
    --m_depth;
    set_field_name(name);
    set_element_index(index);
    set_line_tag(line);
}

// ---------------------------------------------------------------------------

PDB_READ_SEGMENT::PDB_READ_SEGMENT(const uint8_t* data, size_t size) : m_data(data, data + size)
{
    // Copies the bytes, then validates the header. On failure the segment is marked failed and
    // every later read stops at once.
    check_header();
}

PDB_READ_SEGMENT::PDB_READ_SEGMENT(std::vector<uint8_t>&& image) : m_data(std::move(image))
{
    check_header();
}

void PDB_READ_SEGMENT::check_header()
{
    const size_t size = m_data.size();
    if (size < PDB_HEADER_SIZE) {
        fail("not a stored object file: " + std::to_string(size) + " bytes is shorter than the header");
        return;
    }
    if (std::memcmp(m_data.data(), PDB_MAGIC, sizeof(PDB_MAGIC)) != 0) {
        fail("not a stored object file: bad magic");
        return;
    }
    uint32_t version = get_le32(&m_data[8]);
    if (version != PDB_FORMAT_VERSION) {
        fail("unsupported format version " + std::to_string(version) + " (expected " +
             std::to_string(PDB_FORMAT_VERSION) + ")");
        return;
    }
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i)
        length |= static_cast<uint64_t>(m_data[16 + i]) << (8 * i);
    if (length != size - PDB_HEADER_SIZE) {
        fail("truncated or padded file: header says " + std::to_string(length) + " payload bytes, file has " +
             std::to_string(size - PDB_HEADER_SIZE));
        return;
    }
    if (pdb_crc32(m_data.data() + PDB_HEADER_SIZE, length) != get_le32(&m_data[12])) {
        fail("corrupted file: checksum mismatch");
        return;
    }
    m_pos = PDB_HEADER_SIZE;
    m_end = size;
}

// Always returns a segment; an unreadable file gives one that has already failed with a message
// naming the path, so callers check failed().
std::unique_ptr<PDB_READ_SEGMENT> PDB_READ_SEGMENT::from_file(const std::string& path)
{
    // The whole file in one read, moved into the segment.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes;
    bool ok = static_cast<bool>(in);
    if (ok) {
        const std::streamoff size = in.tellg();
        ok = size >= 0 && static_cast<bool>(in.seekg(0));
        if (ok) {
            bytes.resize(static_cast<size_t>(size));
            ok = static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
        }
    }
    if (!ok) {
        // An empty segment fails its header check; replace_error then swaps that message for the
        // file error.
        auto segment = std::make_unique<PDB_READ_SEGMENT>(nullptr, 0);
        segment->replace_error("cannot read file '" + path + "'");
        return segment;
    }
    return std::make_unique<PDB_READ_SEGMENT>(std::move(bytes));
}

std::string PDB_READ_SEGMENT::where() const
{
    // Offsets are counted from the start of the payload, not of the file.
    return " at payload offset " + std::to_string(m_pos - PDB_HEADER_SIZE) + " (field '" + field_name() + "')";
}

bool PDB_READ_SEGMENT::get_slow(uint8_t* v, size_t size)
{
    if (failed())
        return false;
    // Written as a subtraction so m_pos + size cannot overflow.
    if (m_end - m_pos < size) {
        fail("unexpected end of data" + where());
        return false;
    }
    std::memcpy(v, &m_data[m_pos], size);
    m_pos += size;
    return true;
}

inline bool PDB_READ_SEGMENT::get_u8(uint8_t& v)
{
    // Once the segment has failed, every read goes through get_slow, which returns false without
    // consuming anything.
    if (m_pos < m_end && !failed()) {
        v = m_data[m_pos++];
        return true;
    }
    return get_slow(&v, 1);
}

inline bool PDB_READ_SEGMENT::get_u32(uint32_t& v)
{
    uint8_t bytes[4];
    if (m_end - m_pos >= 4 && !failed()) {
        v = get_le32(&m_data[m_pos]);
        m_pos += 4;
        return true;
    }
    if (!get_slow(bytes, 4))
        return false;
    v = get_le32(bytes);
    return true;
}

bool PDB_READ_SEGMENT::expect_slow(uint8_t token, const char* what)
{
    uint8_t got;
    if (!get_u8(got))
        return false;
    if (got != token) {
        // Steps back so where() reports the offset of the unexpected token itself.
        --m_pos;
        fail(std::string("corrupted data: expected ") + what + ", found token " + std::to_string(got) + where());
        return false;
    }
    return true;
}

inline bool PDB_READ_SEGMENT::expect(uint8_t token, const char* what)
{
    if (m_pos < m_end && m_data[m_pos] == token && !failed()) {
        ++m_pos;
        return true;
    }
    return expect_slow(token, what);
}

inline bool PDB_READ_SEGMENT::expect_u32(uint8_t token, const char* what, uint32_t& v)
{
    // The fast path needs the token and all four value bytes present; otherwise expect_slow and
    // get_u32 report what is missing.
    if (m_end - m_pos >= 5 && m_data[m_pos] == token && !failed()) {
        v = get_le32(&m_data[m_pos + 1]);
        m_pos += 5;
        return true;
    }
    return expect_slow(token, what) && get_u32(v);
}

const PDB_THUNK_INFO* PDB_READ_SEGMENT::find_class(uint32_t class_id)
{
    // A 16-entry direct-mapped cache in front of the registry: id 0x12 gives 0x12 ^ 0x1 ^ 0x0 =
    // 0x13, slot 3. A colliding id replaces the entry, and unknown ids are never cached.
    const PDB_THUNK_INFO*& cached = m_class_cache[(class_id ^ (class_id >> 4) ^ (class_id >> 8)) & 15];
    if (cached == nullptr || cached->class_id() != class_id) {
        const PDB_THUNK_INFO* info = PDB_THUNK_INFO::find(class_id);
        if (info == nullptr)
            return nullptr;
        cached = info;
    }
    return cached;
}

bool PDB_READ_SEGMENT::check_count(uint64_t count)
{
    if (failed())
        return false;
    // Rejects any stored count larger than the bytes left, before the caller sizes anything by it.
    if (count > m_end - m_pos) {
        fail("stored count " + std::to_string(count) + " exceeds the " + std::to_string(m_end - m_pos) +
             " bytes left" + where());
        return false;
    }
    return true;
}

void PDB_READ_SEGMENT::note_loaded_slot(void* slot, void (*reset)(void*))
{
    // Once the load has failed the slot is reset at once and not recorded, so destroy_created
    // never visits it.
    if (failed()) {
        // A failed reference leaves null behind; nothing to undo.
        reset(slot);
        return;
    }
    // Recorded so that a later failure can clear each stored reference before the objects are
    // destroyed.
    m_slots.push_back(SLOT{slot, reset});
}

void PDB_READ_SEGMENT::begin_class(const PDB_THUNK_INFO& info, const void*)
{
    uint32_t id;
    if (!expect_u32(TOKEN_BEGIN_CLASS, "a class part", id))
        return;
    // The stored class part must name exactly the class whose serialize routine is reading.
    if (id != info.class_id())
        fail("corrupted data: class part " + hex_id(id) + " where " + class_label(info) + " was expected" + where());
}

void PDB_READ_SEGMENT::end_class()
{
    expect(TOKEN_END_CLASS, "the end of a class part");
}

void PDB_READ_SEGMENT::begin_collection()
{
    expect(TOKEN_BEGIN_COLLECTION, "a collection");
}

void PDB_READ_SEGMENT::end_collection()
{
    expect(TOKEN_END_COLLECTION, "the end of a collection");
}

void PDB_READ_SEGMENT::field_int32(int32_t& value)
{
    uint32_t raw;
    if (expect_u32(TOKEN_INT32, "a signed 32-bit field", raw))
        value = static_cast<int32_t>(raw);
}

void PDB_READ_SEGMENT::field_uint32(uint32_t& value)
{
    uint32_t raw;
    if (expect_u32(TOKEN_UINT32, "an unsigned 32-bit field", raw))
        value = raw;
}

bool PDB_READ_SEGMENT::field_bool(bool value)
{
    uint8_t raw;
    // On any error the argument comes back unchanged; the stored byte must be 0 or 1.
    if (!expect(TOKEN_BOOL, "a boolean field") || !get_u8(raw))
        return value;
    if (raw > 1) {
        fail("corrupted data: boolean byte " + std::to_string(raw) + where());
        return value;
    }
    return raw == 1;
}

void PDB_READ_SEGMENT::field_bytes(char* data, uint32_t length)
{
    uint32_t stored;
    if (!expect_u32(TOKEN_BYTES, "a byte string", stored))
        return;
    // The caller supplies the expected length, e.g. the length pdb_serialize_string has just read
    // and resized to, so the two must agree.
    if (stored != length) {
        fail("corrupted data: byte string of " + std::to_string(stored) + " bytes where " + std::to_string(length) +
             " were expected" + where());
        return;
    }
    if (m_end - m_pos < length) {
        fail("unexpected end of data" + where());
        return;
    }
    if (length != 0)
        std::memcpy(data, &m_data[m_pos], length);
    m_pos += length;
}

void* PDB_READ_SEGMENT::create(const PDB_THUNK_INFO& info)
{
    // An abstract class says so through its allocation routine, which reports
    // an internal error; a stored file naming one is bad input, so the report
    // is caught here and turned into a failed load.
    void* memory = nullptr;
    {
        MSG_INTERNAL_ERROR_THROW_SCOPE scope;
        try {
            memory = info.alloc_one()(nullptr);
        } catch (const MSG_INTERNAL_ERROR_EXCEPTION&) {
            memory = nullptr;
        }
    }
    if (memory == nullptr) {
        fail("class " + class_label(info) + " is abstract and cannot be loaded" + where());
        return nullptr;
    }
    // Memory comes from the class's own allocation routine and is constructed before serialisation
    // fills it in.
    info.construct()(memory);
    return memory;
}

void PDB_READ_SEGMENT::field_object(void*& object, const PDB_THUNK_INFO& declared)
{
    // Cleared first, so every early return, whether failing or a null reference, leaves null
    // behind.
    object = nullptr;
    uint8_t token;
    if (!get_u8(token))
        return;
    if (token == TOKEN_NULL_REF)
        return;
    uint32_t number;
    if (token == TOKEN_BACK_REF) {
        if (!get_u32(number))
            return;
        // Back references index m_created, which grows in the order new objects appear, the same
        // order in which the writer numbered them.
        if (number >= m_created.size()) {
            fail("corrupted data: reference to object " + std::to_string(number) + " of " +
                 std::to_string(m_created.size()) + where());
            return;
        }
        CREATED& target = m_created[number];
        if (!target.info->is_a(declared)) {
            fail("corrupted data: object of class " + class_label(*target.info) + " referenced as " +
                 class_label(declared) + where());
            return;
        }
        if (!target.info->shared()) {
            fail("corrupted data: object of class " + class_label(*target.info) +
                 " has one owner but is referenced twice" + where());
            return;
        }
        object = target.object;
        return;
    }
    if (token != TOKEN_NEW_OBJECT) {
        // Steps back so the error points at the unexpected token.
        --m_pos;
        fail("corrupted data: expected an object reference, found token " + std::to_string(token) + where());
        return;
    }
    uint32_t id;
    if (!get_u32(id))
        return;
    const PDB_THUNK_INFO* info = find_class(id);
    if (info == nullptr) {
        fail("unknown class id " + hex_id(id) + where());
        return;
    }
    if (!info->is_a(declared)) {
        fail("corrupted data: class " + class_label(*info) + " is not a kind of " + class_label(declared) + where());
        return;
    }
    // Checked before creating, so an over-deep nesting never allocates.
    if (m_depth >= PDB_MAX_NESTING) {
        fail("references nest deeper than " + std::to_string(PDB_MAX_NESTING) + where());
        return;
    }
    void* created = create(*info);
    if (created == nullptr)
        return;
    // Recorded before the object's parts are read, so a reference inside it back to the object
    // itself, or to an ancestor, resolves.
    m_created.push_back(CREATED{created, info});
    object = created;
    const char* name = field_name();
    int64_t index = element_index();
    int line = line_tag();
    set_element_index(-1);
    ++m_depth;
    info->serialize_routine()(created, *this);
    --m_depth;
    set_field_name(name);
    set_element_index(index);
    set_line_tag(line);
}

void PDB_READ_SEGMENT::destroy_created()
{
    // Clear every reference the load stored first, so that no destructor
    // reaches another created object; then destroy each object once.
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        it->reset(it->slot);
    m_slots.clear();
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        // The object given to read_into belongs to the caller; only references stored in it are
        // reset.
        if (it->object == m_callers_object)
            continue;
        it->info->destruct()(it->object);
        ::operator delete(it->object);
    }
    m_created.clear();
}

void* PDB_READ_SEGMENT::read_root(const PDB_THUNK_INFO& declared)
{
    // A segment reads one graph; a second call fails instead of reading on.
    if (m_used) {
        fail("a reading segment reads one graph");
        return nullptr;
    }
    m_used = true;
    if (failed())
        return nullptr;
    set_field_name("root");
    void* root = nullptr;
    field_object(root, declared);
    // On any failure finish has already destroyed every created object, so null is returned and
    // nothing leaks.
    return finish() ? root : nullptr;
}

bool PDB_READ_SEGMENT::finish()
{
    // A complete load ends with the end token and no bytes after it.
    if (!failed() && expect(TOKEN_END, "the end of data") && m_pos != m_end)
        fail("corrupted data: " + std::to_string(m_end - m_pos) + " bytes after the end of data");
    if (failed()) {
        destroy_created();
        return false;
    }
    // On success the recorded slots are dropped and the created objects belong to whoever holds
    // the references.
    m_slots.clear();
    return true;
}

bool PDB_READ_SEGMENT::read_into(void* object, const PDB_THUNK_INFO& info)
{
    if (m_used) {
        fail("a reading segment reads one graph");
        return false;
    }
    m_used = true;
    if (failed())
        return false;
    set_field_name("root");
    uint32_t id;
    if (!expect(TOKEN_NEW_OBJECT, "a stored object") || !get_u32(id))
        return finish();
    // The stored root must be exactly this class; a derived class does not fit an object that is
    // already constructed.
    if (id != info.class_id()) {
        fail("stored root is of class " + hex_id(id) + ", not " + class_label(info));
        return finish();
    }
    // Entering the caller's object as number 0 lets back references to the root resolve, just as
    // in read_root.
    m_created.push_back(CREATED{object, &info});
    m_callers_object = object;
    set_element_index(-1);
    ++m_depth;
    info.serialize_routine()(object, *this);
    --m_depth;
    return finish();
}

// ---------------------------------------------------------------------------

void CGA_OBJECT::serialize(PDB_SEGMENT& segment)
{
    // Writes or reads an empty class part carrying only this class's id.
    segment.begin_class(pdb_thunk(), this);
    segment.end_class();
}

const PDB_THUNK_INFO& CGA_OBJECT::pdb_thunk()
{
    // Relies on a record registered under PDB_CGA_OBJECT_CLASS_ID; if none exists an internal
    // error is reported.
    const PDB_THUNK_INFO* info = PDB_THUNK_INFO::find(PDB_CGA_OBJECT_CLASS_ID);
    if (info == nullptr)
        pdb_internal_error("CGA_OBJECT is registered");
    return *info;
}
