// Digits read in every radix, with widths that fit them, then printed back:
// nothing may read or write outside the number's limbs.
#include "holva_big_int.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    HOLVA_BIG_INT::RADIX radix = static_cast<HOLVA_BIG_INT::RADIX>(data[0] % 4);
    int width = data[1];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    HOLVA_BIG_INT value(text, radix, width);
    HOLVA_BIG_INT copy;
    copy.convert_from_decimal(text);
    std::string out;
    for (int r = 0; r < 4; ++r) {
        value.convert_to_string(&out, static_cast<HOLVA_BIG_INT::RADIX>(r));
        copy.convert_to_string(&out, static_cast<HOLVA_BIG_INT::RADIX>(r));
    }
    return 0;
}
