// Supplies the elaborator's extract-info entry, which goes straight to the unreachable marker with
// this source line.
#define HOLVA_SOURCE_STEM "holva_system_export"
#include "holva_internal_error.h"

#include "holva_front_end.h"

bool HOLVA_ELABORATOR::elaborate(HOLVA_EXTRACT_INFO*)
{
    HOLVA_UNREACHABLE_AT("Elaborate function using Extract Info not implemented", __LINE__);
}
