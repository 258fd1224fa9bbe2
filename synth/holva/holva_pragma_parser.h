// The attribute language: the text of a ZELMAR_ATTRIBUTE attribute turned
// into assignment records. The scanner (holva_pragma_lexer.l) and the parser
// (holva_pragma_parser.y) are generated at build time; this header is what
// the rest of the library calls and what the two generated parts share.
//
// Not reentrant across threads: one parse at a time in a process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

class HOLVA_STRING_TABLE;
class MSG_LOCATION_SCHEMA;
class MSG_TEXT_LOCATION_SCHEMA;
struct HOLVA_ASGN_TYPE;

// The longest text the scanner takes. Its buffer sizes, token lengths and
// the column counter are ints, and every text fits its buffer whole; keeping
// texts at most 2^30 - 1 bytes long keeps each of those, and flex's own size
// arithmetic on them, well inside an int. Longer texts are refused with
// 271004 before anything is scanned.
constexpr std::size_t HOLVA_PRAGMA_MAX_TEXT_LENGTH = (std::size_t(1) << 30) - 1;

// HOLVA_ELAB_INFO_CORE::parse_internal_option: scans and parses text in
// place, appending the records of its statements to list; true when the
// whole text parses, else false with the list emptied (also when an
// exception ends the parse, which is then rethrown).
bool holva_parse_internal_option(HOLVA_STRING_TABLE* table, const char* text, std::list<HOLVA_ASGN_TYPE>* list,
                                 MSG_LOCATION_SCHEMA* location);

// What holva_parse_internal_option runs before it settles the list: the
// records of good statements are appended to list as they are read, and the
// parser's own result comes back: 0 accepted, 1 syntax or scanner error, 2
// parser stack exhausted. The list is left as the parse left it.
int holva_pragma_parse(HOLVA_STRING_TABLE* table, const char* text, std::list<HOLVA_ASGN_TYPE>* list,
                       MSG_LOCATION_SCHEMA* location);

// What the scanner and the parser share while one parse runs. Lives on the
// stack of holva_pragma_parse; the generated code reaches it through
// holva_pragma_active_parse.
struct HOLVA_PRAGMA_PARSE_STATE
{
    HOLVA_STRING_TABLE* m_string_table = nullptr;
    std::list<HOLVA_ASGN_TYPE>* m_list = nullptr;
    // Where parser messages point; null posts them without a location.
    const MSG_TEXT_LOCATION_SCHEMA* m_location = nullptr;
    bool m_debug_pragma = false;  // holva_debug_pragma: token traces
    bool m_hex_pragmas = false;   // holva_enable_hex_pragmas: hex identifiers

    // Options of the statement being read; all null between statements.
    const char* m_section = nullptr;
    const char* m_source = nullptr;
    const char* m_target = nullptr;

    // The caller's text, read in place by the scanner.
    const char* m_input = nullptr;
    std::size_t m_input_length = 0;
    std::size_t m_input_read = 0;
    // For tests: the scanner's input fails once this many bytes are read.
    std::size_t m_input_fails_at = SIZE_MAX;

    // Position after the last match: line from 1, column from 1.
    int m_line = 1;
    int m_column = 1;
    // The current token as 271004 and the option messages show it; not
    // terminated (the scanner rewrites some tokens in place), never holding
    // a zero byte, empty at the end of the text.
    const char* m_token = "";
    std::size_t m_token_length = 0;
    // Where the scanner stores the value of the token it returns.
    const char** m_value = nullptr;

    // Parser stack blocks from the heap (the first 200 entries are on the C
    // stack); freed with the state whatever way the parse ends.
    void* m_stack_blocks[2] = {nullptr, nullptr};
};

// The state of the parse running now; null between parses.
HOLVA_PRAGMA_PARSE_STATE* holva_pragma_active_parse();

// Posts 271004 for the current token (text and column counter) at the
// column-adjusted location.
void holva_pragma_post_parse_error(const HOLVA_PRAGMA_PARSE_STATE& state);

// Thrown by the scanner's own failure routine in place of ending the
// process; the parser turns it into 271004 and a failed parse.
struct HOLVA_PRAGMA_SCAN_FAILURE
{
    const char* m_reason;
};

// For tests: the scanner's input of the next parse fails after this many
// bytes, which is the only way to reach the scanner's failure path (the text
// is in memory, so reading it never fails otherwise).
void holva_pragma_fail_next_input_after(std::size_t bytes);
