// Everything the library exports: one include for a consumer.
#pragma once

#include "holva_big_int.h"
#include "holva_string_table.h"
#include "holva_port_info.h"
#include "holva_value.h"
