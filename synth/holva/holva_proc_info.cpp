// Defines the global process-record pointer, starting null, and a constructor refusing a null
// table.
#define HOLVA_SOURCE_STEM "holva_proc_info"
#include "holva_internal_error.h"

#include "holva_proc_info.h"

HOLVA_PROC_INFO* holva_global_proc_info = nullptr;

HOLVA_PROC_INFO::HOLVA_PROC_INFO(HOLVA_STRING_TABLE* extractor_str_tbl) : m_extractor_str_tbl(extractor_str_tbl)
{
    HOLVA_ASSERT(extractor_str_tbl != 0);
}
