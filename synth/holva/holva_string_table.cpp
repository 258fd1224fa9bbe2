#define HOLVA_SOURCE_STEM "holva_string_table"
#include "holva_string_table.h"

#include "holva_internal_error.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Arena blocks hold entries and character blocks side by side; a string too
// large for a regular block gets a block of its own.
struct HOLVA_STRING_TABLE::BLOCK
{
    BLOCK* m_next;
    size_t m_size;
    // the usable bytes follow the header
};

namespace {

constexpr size_t ARENA_BLOCK_SIZE = 64 * 1024;
constexpr size_t HEADER_SIZE = (sizeof(void*) * 2 + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

size_t align_up(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

} // namespace

HOLVA_STRING_TABLE::HOLVA_STRING_TABLE() : m_blocks(nullptr), m_free(nullptr), m_free_size(0)
{
    std::memset(m_buckets, 0, sizeof(m_buckets));
}

HOLVA_STRING_TABLE::~HOLVA_STRING_TABLE()
{
    // Entries and characters live in the arena: releasing the blocks frees
    // them all at once.
    BLOCK* block = m_blocks;
    while (block != nullptr) {
        BLOCK* next = block->m_next;
        std::free(block);
        block = next;
    }
}

uint32_t HOLVA_STRING_TABLE::full_hash(const char* string, uint64_t length)
{
    uint32_t h = 0;
    for (uint64_t i = 0; i < length; ++i) {
        // Bytes are read as signed chars, so 0x80..0xFF enter as negative
        // values; the bucket of every name depends on it.
        uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(string[i]))) ^ h;
        uint32_t t = (x * 83u) >> 3;
        h += t;
    }
    return h;
}

uint32_t HOLVA_STRING_TABLE::hash(const char* string, uint64_t length)
{
    HOLVA_ASSERT(string != NULL);
    return full_hash(string, length) % BUCKET_COUNT;
}

// Whether the entry holds the first length bytes of string, up to a zero in
// them: the full hash and the length turn most other names away before their
// characters are read.
inline bool HOLVA_STRING_TABLE::matches(const ENTRY* entry, const char* string, uint64_t length)
{
    if (entry->m_length != length)
        return false;
    if (entry->m_cut)
        return std::strncmp(entry->m_string, string, length) == 0;
    // The block holds all length bytes: compared eight at a time, the last
    // eight overlapping the ones before them.
    const char* block = entry->m_string;
    if (length < 8)
        return std::memcmp(block, string, length) == 0;
    uint64_t i = 0;
    for (; i + 8 < length; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, block + i, 8);
        std::memcpy(&y, string + i, 8);
        if (x != y)
            return false;
    }
    uint64_t x, y;
    std::memcpy(&x, block + length - 8, 8);
    std::memcpy(&y, string + length - 8, 8);
    return x == y;
}

const char* HOLVA_STRING_TABLE::find_string(const char* string, uint64_t length)
{
    HOLVA_ASSERT(string != NULL);
    uint32_t h = full_hash(string, length);
    uint32_t bucket = h % BUCKET_COUNT;

    for (ENTRY* entry = m_buckets[bucket]; entry != nullptr; entry = entry->m_next) {
        // A stored string that is only a prefix of (or longer than) the
        // bytes asked for is another name.
        if (entry->m_hash == h && matches(entry, string, length))
            return entry->m_string;
    }

    // The entry and its characters are allocated side by side, so a chain
    // walk that finds its name touches one place in memory.
    ENTRY* entry = allocate_entry(static_cast<size_t>(length) + 1);
    char* block = entry->m_string;
    // Copying stops at a zero byte of the input; the rest of the block stays
    // zero, as does the terminator at length.
    std::memset(block, 0, static_cast<size_t>(length) + 1);
    std::strncpy(block, string, static_cast<size_t>(length));

    entry->m_hash = h;
    entry->m_length = length;
    // A zero in the input leaves the block's last character zero.
    entry->m_cut = length != 0 && block[length - 1] == '\0';
    entry->m_next = m_buckets[bucket];
    m_buckets[bucket] = entry;
    return block;
}

char* HOLVA_STRING_TABLE::new_block(size_t usable)
{
    void* memory = std::malloc(HEADER_SIZE + usable);
    if (memory == nullptr)
        return nullptr;
    BLOCK* block = static_cast<BLOCK*>(memory);
    block->m_next = m_blocks;
    block->m_size = usable;
    m_blocks = block;
    return static_cast<char*>(memory) + HEADER_SIZE;
}

void* HOLVA_STRING_TABLE::allocate(size_t size, size_t alignment)
{
    // A name too large for a regular block gets a block of its own; the
    // current block goes on serving the small ones.
    if (size + alignment > ARENA_BLOCK_SIZE)
        return new_block(size);

    size_t padding = m_free == nullptr ? 0 : align_up(reinterpret_cast<uintptr_t>(m_free), alignment) -
                                                 reinterpret_cast<uintptr_t>(m_free);
    if (m_free == nullptr || padding + size > m_free_size) {
        char* data = new_block(ARENA_BLOCK_SIZE);
        if (data == nullptr)
            return nullptr;
        m_free = data;
        m_free_size = ARENA_BLOCK_SIZE;
        padding = 0;
    }
    char* result = m_free + padding;
    m_free = result + size;
    m_free_size -= padding + size;
    return result;
}

HOLVA_STRING_TABLE::ENTRY* HOLVA_STRING_TABLE::allocate_entry(size_t character_count)
{
    void* memory = allocate(sizeof(ENTRY) + character_count, alignof(ENTRY));
    ENTRY* entry = static_cast<ENTRY*>(memory);
    HOLVA_ASSERT(entry != NULL);
    entry = new (memory) ENTRY;
    entry->m_string = reinterpret_cast<char*>(entry + 1);
    return entry;
}
