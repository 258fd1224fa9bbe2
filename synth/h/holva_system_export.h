// Everything the library exports: one include for a consumer.
#pragma once

#include "holva_big_int.h"
#include "holva_string_table.h"
