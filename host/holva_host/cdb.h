// Reference gate netlist: the types the library refers to.
#pragma once

#include <string>

// ===========================================================================
// Gate-netlist terminals
//
// A terminal of a gate: an input terminal takes a bit, an output terminal
// drives one. The netlist owns its terminals; values of the object model only
// point at them.

class CDB_SGATE_ITERM
{
public:
    explicit CDB_SGATE_ITERM(std::string name = std::string());
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

class CDB_SGATE_OTERM
{
public:
    explicit CDB_SGATE_OTERM(std::string name = std::string());
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

// ===========================================================================
