#define HOLVA_SOURCE_STEM "holva_system_export"
#include "holva_internal_error.h"

#include "holva_front_end.h"

bool HOLVA_ELABORATOR::elaborate(HOLVA_EXTRACT_INFO*)
{
    MSG_INTERNAL_ERROR::report("Elaborate function using Extract Info not implemented", "HOLVA", HOLVA_SOURCE_STEM,
                               __LINE__);
}
