#include "holva_host/nl.h"

// Out of line so the record's type information lives in one place.
NL_CLONE_INFO::~NL_CLONE_INFO() = default;
