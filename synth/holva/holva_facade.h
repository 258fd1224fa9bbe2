// What the framework's records and the elaboration context both ask of a
// run's compiler facade.
#pragma once

#include "holva_host/acf.h"

class CMP_FACADE;
class HDB_OPTION;

// The option of the variable in the unnamed section of the type under the
// facade's namespace (the namespace taken as the root section); null without
// a facade, a namespace or such a section.
HDB_OPTION* holva_facade_global_assignment(const CMP_FACADE* facade, ACF_SECTION_TYPE_ENUM section,
                                           ACF_VARIABLE_TYPE_ENUM variable);

// Whether the facade asks for the output file of the bit
// (CMP_FACADE::OUTPUT_FILE_*); false without a facade.
bool holva_facade_output_file_bit(const CMP_FACADE* facade, unsigned bit);
