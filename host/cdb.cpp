#include "holva_host/cdb.h"

#include <utility>

// ===========================================================================
// Gate-netlist terminals

CDB_SGATE_ITERM::CDB_SGATE_ITERM(std::string name) : m_name(std::move(name)) {}

CDB_SGATE_OTERM::CDB_SGATE_OTERM(std::string name) : m_name(std::move(name)) {}

// ===========================================================================
