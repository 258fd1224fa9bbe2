// Small helpers shared by the test suites.
#pragma once

#include "holva_host/msg.h"

#include <functional>
#include <string>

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
