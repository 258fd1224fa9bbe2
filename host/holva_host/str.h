// Reference string helpers: comparison of names in byte order and without
// regard to letter case, and printf-style formatting into a string.
#pragma once

#include <string>
#include <string_view>

// The one letter-case rule of the host: A-Z fold to a-z, every other byte
// stays as it is, whatever the process locale. Lower-casing (gen_tolower),
// case-insensitive comparison and the lower-case caches built from them must
// agree, so they all fold through this.
inline char str_ascii_tolower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with A-Z folded to a-z: the key of lookups in any letter case.
inline std::string str_fold_case(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = str_ascii_tolower(c);
    return folded;
}

// ASCII case-insensitive comparison: A-Z fold to a-z, bytes compare as
// unsigned values. Negative, zero or positive like strcmp.
int str_case_compare(const char* a, const char* b);
// Equality with A-Z folded to a-z; the lengths must match and zero bytes
// compare like any other byte.
bool str_case_equal(std::string_view a, std::string_view b);
// Byte-order comparison (strcmp).
int str_compare(const char* a, const char* b);

// Orders texts byte by byte as unsigned values (the order of strcmp), for
// maps keyed by interned names.
struct STL_CASE_SENSITIVE_LESS
{
    bool operator()(const char* a, const char* b) const { return str_compare(a, b) < 0; }
};

// printf-style formatting into a string of any length.
std::string str_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
