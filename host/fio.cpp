/*
 * Splits and joins slash-separated paths held as one string, and maps a file extension to a file
 * type.
 */
#include "holva_host/fio.h"

#include "holva_host/str.h"

std::string FIO_PATH::filename() const
{
    size_t slash = m_path.rfind('/');
    // With no slash the whole path is the name; "dir/" gives an empty name.
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string FIO_PATH::directory() const
{
    size_t slash = m_path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // A file in the root directory, as in "/a.v", keeps "/" as its directory, while a path with no
    // slash has none.
    if (slash == 0)
        return "/";
    return m_path.substr(0, slash);
}

std::string FIO_PATH::extension() const
{
    std::string name = filename();
    size_t dot = name.rfind('.');
    // A name whose only dot is its first character, as ".cfg", has no extension; "a.tar.gz" gives
    // "gz", without the dot.
    if (dot == std::string::npos || dot == 0)
        return std::string();
    return name.substr(dot + 1);
}

FIO_PATH FIO_PATH::join(const std::string& relative) const
{
    // An empty base or an absolute relative part gives the relative part alone; otherwise exactly
    // one slash goes between them.
    if (m_path.empty() || (!relative.empty() && relative[0] == '/'))
        return FIO_PATH(relative);
    if (m_path.back() == '/')
        return FIO_PATH(m_path + relative);
    return FIO_PATH(m_path + "/" + relative);
}

FIO_FILE_TYPE FIO_EXTENSION_TYPE_INFO::get_extension_type(const std::string& extension)
{
    struct ENTRY
    {
        const char* extension;
        FIO_FILE_TYPE type;
    };
    static const ENTRY table[] = {
        {"vhd", FIO_FILE_TYPE_VHDL},          {"vhdl", FIO_FILE_TYPE_VHDL},
        {"v", FIO_FILE_TYPE_VERILOG},         {"vlg", FIO_FILE_TYPE_VERILOG},
        {"sv", FIO_FILE_TYPE_SYSTEMVERILOG},  {"vh", FIO_FILE_TYPE_HDL_INCLUDE},
        {"svh", FIO_FILE_TYPE_HDL_INCLUDE},   {"inc", FIO_FILE_TYPE_HDL_INCLUDE},
        {"edn", FIO_FILE_TYPE_NETLIST},       {"txt", FIO_FILE_TYPE_TEXT},
        {"sdc", FIO_FILE_TYPE_CONSTRAINTS},   {"ksf", FIO_FILE_TYPE_SETTINGS},
    };
    // The extension, given without its dot, is lowered first, so "VHD" and "vhd" both match.
    std::string lower;
    for (char c : extension)
        lower += str_ascii_tolower(c);
    for (const ENTRY& entry : table)
        if (lower == entry.extension)
            return entry.type;
    return FIO_FILE_TYPE_UNKNOWN;
}
