// The library's diagnostics: its debug routine (and, beside it, the
// registered user messages and how they are posted).
#pragma once

#include <string>

// Every debug trace of the library: channel "HOLVA", level 2, text formatted
// by the caller. Whether it shows is the message service's decision.
void holva_debug(const std::string& text);
// Whether a trace would show: callers on hot paths ask before formatting.
bool holva_debug_enabled();
