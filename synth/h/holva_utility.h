/// \file
/// The guarded formatter: turns a pattern and its arguments into text and,
/// when they do not fit together, gives a text naming the pattern and each
/// argument instead of failing. Debug and summary texts go through it so that
/// a wrong argument never costs more than a garbled trace.
#pragma once

#include <fmt/format.h>
#include <fmt/printf.h>

#include <cstddef>
#include <exception>
#include <string>

/// The guarded formatter's fallback, used by holva_guarded_sprintf and holva_guarded_format.
namespace holva_detail {

/// The fallback's head: `"ERROR: args not compatible with format string\nformat: <pattern>\n"`.
std::string guarded_format_head(const char* pattern);

/// The head, then each argument alone, through the brace field `"{i}"` that selects it.
///
/// An argument that cannot be printed that way reads "(unprintable)".
template <typename... ARGS>
std::string guarded_format_fallback(const char* pattern, const ARGS&... args)
{
    std::string text = guarded_format_head(pattern);
    for (std::size_t i = 0; i < sizeof...(ARGS); ++i) {
        text += fmt::format("arg[{}]: ", i);
        try {
            text += fmt::format(fmt::runtime(fmt::sprintf("{%d}\n", static_cast<int>(i))), args...);
        } catch (const std::exception&) {
            text += "(unprintable)\n";
        }
    }
    return text;
}

}  // namespace holva_detail

/// The text of a printf-style pattern (`"%d"`, `"%s"`, `"%zu"`) and its arguments.
///
/// When they do not fit together, the fallback text naming the pattern and
/// each argument; a null pattern reads as empty.
template <typename... ARGS>
std::string holva_guarded_sprintf(const char* pattern, const ARGS&... args)
{
    const char* text = pattern ? pattern : "";
    try {
        return fmt::sprintf(text, args...);
    } catch (const std::exception&) {
        return holva_detail::guarded_format_fallback(text, args...);
    }
}

/// The text of a brace-style pattern (`"{}"`, `"{0}"`) and its arguments.
///
/// When they do not fit together, the fallback text naming the pattern and
/// each argument; a null pattern reads as empty.
template <typename... ARGS>
std::string holva_guarded_format(const char* pattern, const ARGS&... args)
{
    const char* text = pattern ? pattern : "";
    try {
        return fmt::format(fmt::runtime(text), args...);
    } catch (const std::exception&) {
        return holva_detail::guarded_format_fallback(text, args...);
    }
}
