// What holva-elab reads in the Verilog sources themselves: where exactly an
// attribute's text and an override were written. A netlist only gives the
// position of each object as a whole (a cell's position is its instance
// name), so a message about the third word of an attribute, or the origin of
// an override, needs the text.
//
// Each file is read once (up to a size limit) and scanned with a small
// tokenizer that knows comments and string literals; answers are kept, so the
// thousand instances of one statement cost one scan. A file that cannot be
// read, or text that is not found, gives no answer, and the caller falls back
// to the object's own position.
#pragma once

#include "holva_elab_netlist.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HOLVA_ELAB_SOURCE_FILE;

// Where each character of an attribute's text stands in its source file
// (escape sequences of the string literal taken into account).
class HOLVA_ELAB_ATTRIBUTE_SPAN
{
public:
    HOLVA_ELAB_ATTRIBUTE_SPAN(const HOLVA_ELAB_SOURCE_FILE* file, std::vector<std::uint32_t> offsets)
        : m_file(file), m_offsets(std::move(offsets))
    {
    }

    // The position of character index of the text; an index past the end
    // gives the closing quote.
    HOLVA_ELAB_SOURCE position(size_t index) const;
    // The position of the first character (the opening quote's successor).
    HOLVA_ELAB_SOURCE start() const { return position(0); }

private:
    const HOLVA_ELAB_SOURCE_FILE* m_file;
    std::vector<std::uint32_t> m_offsets;  // one per character, then the closing quote
};

// One override as written: ".NAME(value)" in the instance's parameter list
// (name set), a positional value (name empty, position from 0), or a
// defparam statement of the enclosing module (name set).
struct HOLVA_ELAB_WRITTEN_OVERRIDE
{
    std::string name;
    int position = -1;
    HOLVA_ELAB_SOURCE where;
    std::string value;  // the value's text as written, blanks and comments around it left out
};

// A parameter as its declaration reads: its name and, where the declaration
// says, its signedness ("signed", "integer"; a range alone is unsigned).
struct HOLVA_ELAB_DECLARED_PARAMETER
{
    enum SIGNEDNESS_ENUM
    {
        FROM_VALUE,  // untyped: the value's own
        SIGNED,
        UNSIGNED,
    };
    std::string name;
    SIGNEDNESS_ENUM signedness = FROM_VALUE;
    bool is_real = false;  // declared real or realtime
};

class HOLVA_ELAB_SOURCES
{
public:
    // Files larger than max_file_bytes are not read.
    explicit HOLVA_ELAB_SOURCES(size_t max_file_bytes = 64u << 20);
    ~HOLVA_ELAB_SOURCES();
    HOLVA_ELAB_SOURCES(const HOLVA_ELAB_SOURCES&) = delete;
    HOLVA_ELAB_SOURCES& operator=(const HOLVA_ELAB_SOURCES&) = delete;

    // The attribute "ZELMAR_ATTRIBUTE" (any letter case) whose string is text,
    // the nearest one written before object; null when there is none.
    const HOLVA_ELAB_ATTRIBUTE_SPAN* attribute(const HOLVA_ELAB_SOURCE& object, const std::string& text);

    // The overrides of the instance whose name is written at cell: the
    // "#( ... )" list just before its name or, for a later instance of a
    // statement that makes several, after the statement's type; then the
    // defparams of the enclosing module (its span is parent) that name this
    // cell. Null when the source cannot be read or the statement not found.
    const std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE>* overrides(const HOLVA_ELAB_SOURCE& cell, const std::string& cell_name,
                                                             const std::string& type, const HOLVA_ELAB_SOURCE& parent);

    // The text of a line of a file (1-based), without its line end; empty
    // when the file cannot be read or has no such line.
    std::string line(const std::string& file, int line);

    // The parameters (not the local ones) the module whose text spans
    // module declares, in declaration order; empty when unknown.
    const std::vector<HOLVA_ELAB_DECLARED_PARAMETER>& parameter_order(const HOLVA_ELAB_SOURCE& module);

private:
    HOLVA_ELAB_SOURCE_FILE* file(const std::string& name);

    size_t m_max_file_bytes;
    std::map<std::string, std::unique_ptr<HOLVA_ELAB_SOURCE_FILE>> m_files;  // null: unreadable
    std::map<std::string, std::unique_ptr<HOLVA_ELAB_ATTRIBUTE_SPAN>> m_spans;
    std::map<std::string, std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE>> m_overrides;
    std::map<std::string, bool> m_statements_found;
    std::map<std::string, std::vector<HOLVA_ELAB_DECLARED_PARAMETER>> m_parameter_orders;
};
