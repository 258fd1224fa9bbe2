/*
 * Sets or clears one bit of a 64-bit output-file flag word, ignoring bits past 63, and hands out a
 * single shared utility object.
 */
#include "holva_host/cmp.h"

void CMP_FACADE::set_output_file_flag(unsigned bit, bool on)
{
    if (bit >= 64)
        return;
    std::uint64_t mask = std::uint64_t(1) << bit;
    m_output_file_flags = on ? (m_output_file_flags | mask) : (m_output_file_flags & ~mask);
}

KCU_FACADE_UTIL& KCU_FACADE_UTIL::get_instance()
{
    static KCU_FACADE_UTIL util;
    return util;
}
