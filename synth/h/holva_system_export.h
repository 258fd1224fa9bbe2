/// \file
/// Everything the library exports: one include for a consumer.
#pragma once

#include "holva_big_int.h"
#include "holva_ddm_wrapper.h"
#include "holva_ddm_wrapper_sys.h"
#include "holva_elab_info_core.h"
#include "holva_front_end.h"
#include "holva_port_info.h"
#include "holva_sgate_netlist_info.h"
#include "holva_string_table.h"
#include "holva_utility.h"
#include "holva_value.h"
