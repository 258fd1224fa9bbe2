/*
 * Compares C strings and string views without regard to ASCII case, and formats printf-style
 * arguments into a std::string.
 */
#include "holva_host/str.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Bytes compare as unsigned after lowering, and the result is only -1, 0 or 1: "abc" against "ABD"
// gives -1. A shorter string sorts first, because its terminator meets a non-zero byte.
int str_case_compare(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        unsigned cx = static_cast<unsigned char>(str_ascii_tolower(static_cast<char>(*x)));
        unsigned cy = static_cast<unsigned char>(str_ascii_tolower(static_cast<char>(*y)));
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}

bool str_case_equal(std::string_view a, std::string_view b)
{
    // Different lengths are never equal; embedded NUL bytes compare like any other byte.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (str_ascii_tolower(a[i]) != str_ascii_tolower(b[i]))
            return false;
    return true;
}

int str_compare(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

std::string str_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf consumes args, so a copy is kept for a second pass.
    va_copy(copy, args);
    char small[256];
    // Most results fit the 256-byte stack buffer. A 300-character result returns 300, and the
    // second pass formats into 301 bytes.
    int needed = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    std::string result;
    // A formatting error gives an empty string.
    if (needed < 0) {
        va_end(copy);
        return result;
    }
    if (static_cast<size_t>(needed) < sizeof(small)) {
        result.assign(small, static_cast<size_t>(needed));
    } else {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        result.assign(big.data(), static_cast<size_t>(needed));
    }
    va_end(copy);
    return result;
}
