// Any text typed at holva-calc must give a value or a clear error.
#include "holva_calc_eval.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    HOLVA_BIG_INT result;
    std::string error;
    if (holva_calc_evaluate(text, &result, &error))
        holva_calc_format(result);
    return 0;
}
