// Library-wide support: a file-scope object registers the HOLVA memory pool at load and
// unregisters it at unload, the initializer pair creates and frees the single global process info,
// and two helpers build a format-mismatch error heading and test a path for the settings file
// type.
#define HOLVA_SOURCE_STEM "holva_utility"
#include "holva_internal_error.h"

#include "holva_front_end.h"
#include "holva_proc_info.h"
#include "holva_utility.h"

#include "holva_host/fio.h"
#include "holva_host/mem.h"

namespace {

// The library's memory is reported under its own pool name from load on.
struct HOLVA_MEMORY_POOL
{
    HOLVA_MEMORY_POOL() { mem_register_pool("HOLVA"); }
    ~HOLVA_MEMORY_POOL() { mem_unregister_pool("HOLVA"); }
};

const HOLVA_MEMORY_POOL holva_memory_pool;

}  // namespace

std::string holva_detail::guarded_format_head(const char* pattern)
{
    return fmt::format("ERROR: args not compatible with format string\nformat: {}\n", pattern ? pattern : "");
}

void HOLVA_INITIALIZER::initialize(HOLVA_STRING_TABLE* extractor_str_tbl)
{
    // The assert makes initialize and uninitialize alternate; a second initialize would otherwise
    // overwrite the live process info.
    HOLVA_ASSERT(holva_global_proc_info == 0);
    holva_global_proc_info = new HOLVA_PROC_INFO(extractor_str_tbl);
}

void HOLVA_INITIALIZER::uninitialize()
{
    HOLVA_ASSERT(holva_global_proc_info != 0);
    delete holva_global_proc_info;
    // Reset to null so the next initialize passes its assert.
    holva_global_proc_info = nullptr;
}

bool is_ksf_file(const std::string& file_name)
{
    return FIO_EXTENSION_TYPE_INFO::get_extension_type(FIO_PATH(file_name).extension()) == FIO_FILE_TYPE_SETTINGS;
}
