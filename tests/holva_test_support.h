// Small helpers shared by the test suites.
#pragma once

#include "holva_host/msg.h"

#include <functional>
#include <string>

// A message log as a test starts it: empty, with no debug lines, nothing
// suppressed, and nothing echoed to standard error.
inline void start_quiet_message_log()
{
    msg_set_echo(false);
    msg_clear_log();
    msg_clear_debug_log();
    MSG_INDEX::get_default_index()->clear();
}

// What the internal-error report was given while call ran, as
// "module/file: condition", or "no internal error".
inline std::string internal_error_of(const std::function<void()>& call)
{
    MSG_INTERNAL_ERROR_THROW_SCOPE scope;
    try {
        call();
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
        return error.module() + "/" + error.file() + ": " + error.condition();
    }
    return "no internal error";
}
