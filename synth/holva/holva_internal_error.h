// The one way the library reports a failed consistency check. Each source
// defines HOLVA_SOURCE_STEM (its area's name, such as "holva_big_int") before
// including this header; the condition text is the checked expression as
// written, so the code must spell it the way the report should read.
#pragma once

#include "holva_host/msg.h"

#ifndef HOLVA_SOURCE_STEM
#error "define HOLVA_SOURCE_STEM before including holva_internal_error.h"
#endif

#define HOLVA_ASSERT(condition)                                                               \
    do {                                                                                      \
        if (!(condition))                                                                     \
            MSG_INTERNAL_ERROR::report(#condition, "HOLVA", HOLVA_SOURCE_STEM, __LINE__);     \
    } while (0)

// For checks whose reported text is not the expression itself.
#define HOLVA_ASSERT_TEXT(condition, text)                                                    \
    do {                                                                                      \
        if (!(condition))                                                                     \
            MSG_INTERNAL_ERROR::report(text, "HOLVA", HOLVA_SOURCE_STEM, __LINE__);           \
    } while (0)
