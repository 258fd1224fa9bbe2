// The text the context builds names and typed parameter values in before it
// interns them. One per process, so building a name costs no allocation once
// the text has grown to the longest name seen; results are always interned,
// never the scratch itself.
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t HOLVA_SCRATCH_CAPACITY = 2048;

std::string& holva_scratch_text();

// Empties the scratch text for one use and again when the use ends, on every
// path.
class HOLVA_SCRATCH_SCOPE
{
public:
    HOLVA_SCRATCH_SCOPE() : m_text(holva_scratch_text()) { m_text.clear(); }
    ~HOLVA_SCRATCH_SCOPE() { m_text.clear(); }
    HOLVA_SCRATCH_SCOPE(const HOLVA_SCRATCH_SCOPE&) = delete;
    HOLVA_SCRATCH_SCOPE& operator=(const HOLVA_SCRATCH_SCOPE&) = delete;

    std::string& text() { return m_text; }

private:
    std::string& m_text;
};
