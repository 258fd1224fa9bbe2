// The one way the library reports a failed consistency check. Each source
// defines HOLVA_SOURCE_STEM (its area's name, such as "holva_big_int") before
// including this header; the condition text is the checked expression as
// written, so the code must spell it the way the report should read.
#pragma once

#include "holva_host/msg.h"

#ifndef HOLVA_SOURCE_STEM
#error "define HOLVA_SOURCE_STEM before including holva_internal_error.h"
#endif

// Every report below comes through here: the condition text, the module
// "HOLVA", the area's stem and a line go to the host's REPORT, which is
// report (never returns) or report_recoverable (the caller goes on).
#define HOLVA_CHECK_AND_REPORT(REPORT, condition, text, line)                                  \
    do {                                                                                      \
        if (!(condition))                                                                     \
            MSG_INTERNAL_ERROR::REPORT(text, "HOLVA", HOLVA_SOURCE_STEM, line);               \
    } while (0)

#define HOLVA_ASSERT(condition) HOLVA_CHECK_AND_REPORT(report, condition, #condition, __LINE__)

// For checks whose reported text is not the expression itself.
#define HOLVA_ASSERT_TEXT(condition, text) HOLVA_CHECK_AND_REPORT(report, condition, text, __LINE__)

// For code that must never run at all, reported at the line given (such as
// the line of the registration that installed it).
#define HOLVA_UNREACHABLE_AT(text, line) HOLVA_CHECK_AND_REPORT(report, false, text, line)

// For the few checks after which the operation can safely go on.
#define HOLVA_ASSERT_RECOVERABLE(condition) \
    HOLVA_CHECK_AND_REPORT(report_recoverable, condition, #condition, __LINE__)
