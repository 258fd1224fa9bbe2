/// \file
/// Interned byte strings: for any byte string the table returns one stable,
/// null-terminated copy, the same pointer every time the same content is asked
/// for, for the table's whole life. Names from one table compare by pointer.
///
/// The bucket array is fixed (a prime number of chains, never resized) and is
/// part of the object, so a table is large: create it on the heap. Characters
/// come from an arena the table owns and frees at once when it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

/// A table of interned byte strings: one stable, null-terminated copy per content.
///
/// Large (the bucket array is part of the object): create it on the heap.
/// Not copyable.
class HOLVA_STRING_TABLE
{
public:
    /// The number of hash chains: a prime, fixed for the table's life.
    static constexpr uint32_t BUCKET_COUNT = 507289;

    /// An empty table.
    HOLVA_STRING_TABLE();
    /// Frees every interned string at once.
    ~HOLVA_STRING_TABLE();
    HOLVA_STRING_TABLE(const HOLVA_STRING_TABLE&) = delete;
    HOLVA_STRING_TABLE& operator=(const HOLVA_STRING_TABLE&) = delete;

    /// The interned copy of the first length bytes of string (which need not be
    /// null-terminated there). Never null.
    ///
    /// A zero byte before the end cuts the copy there; the same bytes asked
    /// for again still give the same pointer. A null string is an internal
    /// error.
    const char* find_string(const char* string, uint64_t length);

    /// The bucket index of the bytes, below #BUCKET_COUNT.
    static uint32_t hash(const char* string, uint64_t length);

private:
    struct ENTRY
    {
        char* m_string;
        ENTRY* m_next;
        // The byte count the entry was interned with. Input with a zero byte
        // before its end is stored cut at that zero; matching on the length
        // as well finds such a name again instead of adding it once more on
        // every call.
        uint64_t m_length;
        uint32_t m_hash; // before the bucket modulus
        // The input had a zero byte before its end: the block holds less
        // than m_length characters and is matched as a C string.
        bool m_cut;
    };
    struct BLOCK;

    static uint32_t full_hash(const char* string, uint64_t length);
    static bool matches(const ENTRY* entry, const char* string, uint64_t length);
    char* new_block(size_t usable);
    void* allocate(size_t size, size_t alignment);
    ENTRY* allocate_entry(size_t character_count);

    ENTRY* m_buckets[BUCKET_COUNT];
    BLOCK* m_blocks;       // arena blocks, newest first
    char* m_free;          // next free byte of the newest block
    size_t m_free_size;    // bytes left in the newest block
};
