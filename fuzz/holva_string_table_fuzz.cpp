// Interning arbitrary bytes (zeros and high bytes included) twice gives one
// pointer per content.
#include "holva_string_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the table lives across runs and later inputs meet contents interned by earlier
    // ones.
    static auto table = std::make_unique<HOLVA_STRING_TABLE>();
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* first = table->find_string(bytes, size);
    // Interning the same bytes again must return the same pointer, and the stored copy must end in
    // a zero byte at index size.
    if (table->find_string(bytes, size) != first || first[size] != '\0')
        std::abort();
    size_t prefix = size / 2;
    const char* half = table->find_string(bytes, prefix);
    // The prefix is size / 2 (7 bytes give 3), and a mismatch aborts only when that prefix holds
    // no zero byte.
    if (std::strncmp(half, bytes, prefix) != 0 && std::memchr(bytes, 0, prefix) == nullptr)
        std::abort();
    return 0;
}
