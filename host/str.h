// Reference string helpers: comparison of names in byte order and without
// regard to letter case, and printf-style formatting into a string.
#pragma once

#include <string>

// ASCII case-insensitive comparison: A-Z fold to a-z, bytes compare as
// unsigned values. Negative, zero or positive like strcmp.
int str_case_compare(const char* a, const char* b);
// Byte-order comparison (strcmp).
int str_compare(const char* a, const char* b);

// printf-style formatting into a string of any length.
std::string str_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
