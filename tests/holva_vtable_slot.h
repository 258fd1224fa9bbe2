// The position of a virtual member in its class's table of virtual
// functions, read from a pointer to the member, so that tests can hold the
// binding slot orders of the exported interfaces. On the Itanium C++ ABI as
// x86-64 implements it, such a pointer holds 1 + the member's byte offset in
// the table; a virtual destructor takes two entries (complete and deleting).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HOLVA_TEST_VTABLE_LAYOUT_KNOWN 1
#else
#define HOLVA_TEST_VTABLE_LAYOUT_KNOWN 0
#endif

// -1 when the member is not virtual or the layout is not known.
template <class PMF>
long holva_vtable_slot(PMF member)
{
#if HOLVA_TEST_VTABLE_LAYOUT_KNOWN
    static_assert(sizeof(PMF) == 2 * sizeof(uintptr_t), "Itanium pointers to members are two words");
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof(words));
    if ((words[0] & 1u) == 0)
        return -1;
    return static_cast<long>((words[0] - 1) / sizeof(void*));
#else
    (void)member;
    return -1;
#endif
}
