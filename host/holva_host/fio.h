// Reference file-path service: file types, paths and the table that maps a
// file-name extension to a file type.
#pragma once

#include <string>

// File types the tool knows. The numbers are stable: drivers persist them and
// the settings file keeps type 81.
enum FIO_FILE_TYPE : int
{
    FIO_FILE_TYPE_UNKNOWN = 0,
    FIO_FILE_TYPE_VHDL = 1,
    FIO_FILE_TYPE_VERILOG = 2,
    FIO_FILE_TYPE_SYSTEMVERILOG = 3,
    FIO_FILE_TYPE_HDL_INCLUDE = 4,
    FIO_FILE_TYPE_NETLIST = 5,
    FIO_FILE_TYPE_TEXT = 6,
    FIO_FILE_TYPE_CONSTRAINTS = 7,
    FIO_FILE_TYPE_SETTINGS = 81,
};

// A file path as text, with its parts. Separators are "/"; nothing touches the
// file system.
class FIO_PATH
{
public:
    FIO_PATH() = default;
    explicit FIO_PATH(const std::string& path) : m_path(path) {}
    explicit FIO_PATH(const char* path) : m_path(path ? path : "") {}

    const std::string& fullpath() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    // The last component ("dir/a.v" gives "a.v").
    std::string filename() const;
    // Everything before the last component, without the trailing "/"; empty
    // when there is none.
    std::string directory() const;
    // The text after the last "." of the last component, without the dot;
    // empty when the name has no dot (a leading dot alone does not count).
    std::string extension() const;
    bool is_absolute() const { return !m_path.empty() && m_path[0] == '/'; }

    // Joins a relative path onto this directory.
    FIO_PATH join(const std::string& relative) const;

    bool operator==(const FIO_PATH& other) const { return m_path == other.m_path; }
    bool operator!=(const FIO_PATH& other) const { return m_path != other.m_path; }

private:
    std::string m_path;
};

class FIO_EXTENSION_TYPE_INFO
{
public:
    // The file type of an extension (without the dot, any letter case);
    // FIO_FILE_TYPE_UNKNOWN when the extension is not in the table.
    static FIO_FILE_TYPE get_extension_type(const std::string& extension);
};
