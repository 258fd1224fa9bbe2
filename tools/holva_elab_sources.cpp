/*
 * Reads HDL sources on demand and answers questions about what is written at positions the netlist
 * gives. It returns the line a message points into, the nearest attribute string before an object,
 * and the overrides written for a cell (its statement's "#( ... )" list plus the parent module's
 * matching defparams). It also gives the order of a module's parameter declarations.
 * HOLVA_ELAB_SOURCE_FILE classifies every byte once as code, comment or string, so the scans skip
 * comments and literals by looking at m_classes. HOLVA_ELAB_SOURCES holds one such file per name
 * and caches each answer by file, offset and key, so the many instances of one module cost one
 * scan.
 */
#include "holva_elab_sources.h"

#include "holva_elab_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <sys/stat.h>

namespace {

// Letters, digits, '_' and '$': the characters of a plain Verilog identifier; digits are not told
// apart at a word's start.
bool is_identifier_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The six blanks of std::isspace in the C locale, tested directly so that no locale can change
// them.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// One source file: its text, what each byte is (code, comment, string
// literal) and where its lines start.
class HOLVA_ELAB_SOURCE_FILE
{
public:
    // One value per byte of text, kept in m_classes as a uint8_t.
    enum CLASS : std::uint8_t
    {
        CODE,
        COMMENT,
        STRING,
    };

    // An attribute "zelmar_attribute = "..."" found in the code.
    struct ATTRIBUTE
    {
        size_t word;  // offset of the attribute's name
        std::string text;
        std::vector<std::uint32_t> offsets;  // of each character of text, then of the closing quote
    };

    HOLVA_ELAB_SOURCE_FILE(std::string name, std::string text) : m_name(std::move(name)), m_text(std::move(text))
    {
        classify();
        m_line_starts.push_back(0);
        for (size_t i = 0; i < m_text.size(); ++i)
            if (m_text[i] == '\n')
                m_line_starts.push_back(static_cast<std::uint32_t>(i + 1));
    }

    const std::string& text() const { return m_text; }
    size_t size() const { return m_text.size(); }
    // Out-of-range offsets read as not code, so scans may probe one past either end.
    bool is_code(size_t at) const { return at < m_text.size() && m_classes[at] == CODE; }
    // A blank of the code or a byte of a comment: what separates tokens.
    bool is_separator(size_t at) const
    {
        // A blank inside a string literal is not a separator.
        return at < m_text.size() && (m_classes[at] == COMMENT || (m_classes[at] == CODE && is_space(m_text[at])));
    }

    // The offset of a 1-based line and column, clamped into the file; a
    // column of 0 means the line's start.
    size_t offset(int line, int column) const
    {
        if (line < 1)
            return 0;
        if (static_cast<size_t>(line) > m_line_starts.size())
            return m_text.size();
        size_t start = m_line_starts[static_cast<size_t>(line) - 1];
        return std::min(m_text.size(), start + static_cast<size_t>(std::max(column, 1)) - 1);
    }
    // The span of an object, from its start to its end (the file's end when
    // the netlist gives none).
    size_t start_of(const HOLVA_ELAB_SOURCE& source) const { return offset(source.line, source.column); }
    size_t end_of(const HOLVA_ELAB_SOURCE& source) const
    {
        // The netlist's end is inclusive, so one is added: an object ending at column 10 of a line
        // that starts at 40 ends before offset 50.
        return source.end_line > 0 ? std::min(m_text.size(), offset(source.end_line, source.end_column) + 1)
                                   : m_text.size();
    }

    std::string line_text(int line) const
    {
        if (line < 1 || static_cast<size_t>(line) > m_line_starts.size())
            return "";
        size_t start = m_line_starts[static_cast<size_t>(line) - 1];
        // The last line, with no '\n' after it, runs to the file's end; a trailing '\r' is dropped
        // so CRLF files give the same text.
        size_t end = m_text.find('\n', start);
        std::string text = m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }

    HOLVA_ELAB_SOURCE position(size_t at) const
    {
        at = std::min(at, m_text.size());
        auto line = std::upper_bound(m_line_starts.begin(), m_line_starts.end(), static_cast<std::uint32_t>(at));
        HOLVA_ELAB_SOURCE source;
        source.file = m_name;
        source.line = static_cast<int>(line - m_line_starts.begin());
        source.column = static_cast<int>(at - line[-1]) + 1;
        return source;
    }

    // Past blanks and comments.
    size_t skip_space(size_t at) const
    {
        // The same test as is_separator, written inline.
        while (at < m_text.size() && (m_classes[at] == COMMENT || (m_classes[at] == CODE && is_space(m_text[at]))))
            ++at;
        return at;
    }

    // Whether the code at at is the whole word.
    bool word_at(size_t at, const std::string& word, bool any_case) const
    {
        // Whole words only: "parameter" does not match inside "localparameter" or "parameters".
        // Only the first byte has to be code.
        if (at + word.size() > m_text.size() || !is_code(at))
            return false;
        if (at > 0 && is_identifier_char(m_text[at - 1]))
            return false;
        if (at + word.size() < m_text.size() && is_identifier_char(m_text[at + word.size()]))
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char a = m_text[at + i], b = word[i];
            // With any_case, bytes are compared after tolower; scan_attributes uses this so the
            // attribute's name matches in any case.
            if (any_case ? std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))
                         : a != b)
                return false;
        }
        return true;
    }

    // The identifier (plain or escaped) at at, and where it ends; empty at
    // or past the file's end.
    std::string identifier(size_t at, size_t* end) const
    {
        if (at >= m_text.size()) {
            *end = m_text.size();
            return std::string();
        }
        size_t stop = at;
        // An escaped identifier runs from the backslash to the next blank and is returned without
        // the backslash: "\a.b[0] " gives "a.b[0]".
        if (stop < m_text.size() && m_text[stop] == '\\') {
            while (stop < m_text.size() && !is_space(m_text[stop]))
                ++stop;
            *end = stop;
            return m_text.substr(at + 1, stop - at - 1);
        }
        // Otherwise the run of identifier characters, which is empty when at is not on one.
        while (stop < m_text.size() && is_identifier_char(m_text[stop]))
            ++stop;
        *end = stop;
        return m_text.substr(at, stop - at);
    }

    // Past one item of a comma-separated list: to the comma or closing
    // bracket that ends it at depth 0 (not consumed), or to to.
    size_t skip_item(size_t at, const char* stops, size_t to) const
    {
        // The three bracket kinds share one depth, so in ".W(f(a,b)), .D(2)" the comma inside f( )
        // does not end the first item. Bytes that are not code are skipped, so commas in strings
        // and comments do not count. A closer at depth 0 that is not in stops never drives depth
        // below 0.
        int depth = 0;
        for (to = std::min(to, m_text.size()); at < to; ++at) {
            if (m_classes[at] != CODE)
                continue;
            char c = m_text[at];
            if (depth == 0 && std::strchr(stops, c) != nullptr)
                return at;
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == ']' || c == '}') && depth > 0)
                --depth;
        }
        return at;
    }

    // The code between from and to, comments left out and blanks trimmed.
    std::string code_text(size_t from, size_t to) const
    {
        std::string text;
        for (size_t at = from; at < to && at < m_text.size(); ++at)
            if (m_classes[at] != COMMENT)
                text += m_text[at];
        size_t first = text.find_first_not_of(" \t\r\n");
        size_t last = text.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? "" : text.substr(first, last - first + 1);
    }

    // The nearest attribute before at whose string is text; null when none.
    const ATTRIBUTE* attribute_before(size_t at, const std::string& text)
    {
        // The whole file is scanned on the first call, and the result serves every later lookup.
        if (!m_attributes_scanned)
            scan_attributes();
        m_attributes_scanned = true;
        auto same_text = m_attributes_by_text.find(text);
        if (same_text == m_attributes_by_text.end())
            return nullptr;
        const std::vector<size_t>& in_order = same_text->second;
        // Each text's positions are in file order, because the scan goes forward. lower_bound
        // finds the first attribute at or after at, and the one before it is the nearest earlier
        // one. With attributes at 10 and 90 and at = 50, the one at 10 is returned; one starting
        // exactly at at does not count.
        auto after = std::lower_bound(in_order.begin(), in_order.end(), at,
                                      [this](size_t index, size_t offset) { return m_attributes[index].word < offset; });
        return after == in_order.begin() ? nullptr : &m_attributes[after[-1]];
    }

    // The word of the type of the statement that makes the instance whose
    // name is at at: searched back from the name, over the instances the
    // statement makes before it (each one's brackets skipped whole), to the
    // statement's start and no further than stop; npos when the type is not
    // written there (a macro). Every name passed on the way remembers the
    // answer, so the next instance of a long statement stops at the one
    // before it.
    size_t type_word(size_t at, size_t stop, const std::string& type)
    {
        // found stays npos unless a known answer or the type word is met.
        size_t found = std::string::npos;
        std::vector<size_t> passed{at};
        int depth = 0;
        for (size_t p = std::min(at, m_text.size()); p > stop;) {
            --p;
            if (m_classes[p] != CODE)
                continue;
            char c = m_text[p];
            // Walking backward, a closer raises the depth and its opener lowers it, so an earlier
            // instance's port list, "#( )" list or range is passed whole.
            if (c == ')' || c == ']' || c == '}') {
                ++depth;
            } else if (c == '(' || c == '[' || c == '{') {
                // An opener at depth 0 means the name sits inside a bracket (a port list, a
                // parameter list); that, like a ';' at depth 0, ends the search.
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && c == ';') {
                break;
            } else if (depth == 0 && is_identifier_char(c) && (p == 0 || !is_identifier_char(m_text[p - 1]))) {
                auto known = m_type_words.find(p);
                if (known != m_type_words.end()) {
                    found = known->second;
                    break;
                }
                if (word_at(p, type, false)) {
                    found = p;
                    break;
                }
                passed.push_back(p);
            }
        }
        // The name asked for and every word passed get the same answer, npos included, so a later
        // query from any of them ends at its first remembered word.
        for (size_t name : passed)
            m_type_words[name] = found;
        return found;
    }

private:
    void classify();
    void scan_attributes();
    bool decode_string(size_t quote, ATTRIBUTE* out) const;

    std::string m_name;
    std::string m_text;
    std::vector<std::uint8_t> m_classes;
    std::vector<std::uint32_t> m_line_starts;
    std::vector<ATTRIBUTE> m_attributes;
    std::unordered_map<std::string, std::vector<size_t>> m_attributes_by_text;  // positions in m_attributes
    bool m_attributes_scanned = false;
    std::unordered_map<size_t, size_t> m_type_words;  // type_word's answers, by the instance name's offset
};

void HOLVA_ELAB_SOURCE_FILE::classify()
{
    const size_t n = m_text.size();
    m_classes.assign(n, CODE);
    size_t i = 0;
    while (i < n) {
        char c = m_text[i];
        char next = i + 1 < n ? m_text[i + 1] : '\0';
        size_t end = i + 1;
        CLASS kind = CODE;
        // An escaped identifier's bytes stay CODE but are consumed whole, so "//" or a quote
        // inside one starts nothing.
        if (c == '/' && next == '/') {
            kind = COMMENT;
            end = m_text.find('\n', i);
            end = end == std::string::npos ? n : end;
        } else if (c == '/' && next == '*') {
            kind = COMMENT;
            end = m_text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
        } else if (c == '"') {
            kind = STRING;
            end = i + 1;
            while (end < n && m_text[end] != '"' && m_text[end] != '\n')
                end += m_text[end] == '\\' ? 2 : 1;
            end = std::min(n, end + 1);
        } else if (c == '\\') {
            // An escaped identifier runs to the next blank, whatever it holds.
            while (end < n && !is_space(m_text[end]))
                ++end;
        }
        std::fill(m_classes.begin() + static_cast<std::ptrdiff_t>(i), m_classes.begin() + static_cast<std::ptrdiff_t>(end),
                  kind);
        i = end;
    }
}

// The string literal whose opening quote is at quote, decoded as Verilog
// reads it, with the offset each character was written at.
bool HOLVA_ELAB_SOURCE_FILE::decode_string(size_t quote, ATTRIBUTE* out) const
{
    // Fails on an unescaped newline, which a Verilog string cannot hold, or at the file's end
    // without a closing quote.
    size_t at = quote + 1;
    while (at < m_text.size() && m_text[at] != '"') {
        char c = m_text[at];
        if (c == '\n')
            return false;
        std::uint32_t written = static_cast<std::uint32_t>(at);
        // A backslash as the file's last byte is taken as itself.
        if (c != '\\' || at + 1 >= m_text.size()) {
            out->text += c;
            out->offsets.push_back(written);
            ++at;
            continue;
        }
        char escaped = m_text[at + 1];
        at += 2;
        // A backslash before a newline joins the lines and adds no character.
        if (escaped == '\n')
            continue;  // a line continued
        // Up to three octal digits: "\101" gives 65; "\1019" stops after three digits and leaves
        // '9' as a character of its own.
        if (escaped >= '0' && escaped <= '7') {
            int value = escaped - '0';
            for (int digits = 1; digits < 3 && at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '7'; ++digits)
                value = value * 8 + (m_text[at++] - '0');
            c = static_cast<char>(value);
        } else {
            // Only \n and \t are translated; any other escaped character, such as \" or \\, stands
            // for itself.
            c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        out->text += c;
        // A decoded escape records the offset of its backslash, so a position points at the escape
        // as written.
        out->offsets.push_back(written);
    }
    if (at >= m_text.size())
        return false;
    // The closing quote's offset comes last, so offsets holds one entry more than text: "a\142"
    // decodes to "ab" with the offsets of 'a', of the backslash and of the quote.
    out->offsets.push_back(static_cast<std::uint32_t>(at));
    return true;
}

// Needs the name as a whole code word in any case, then '=' and a quote after any blanks and
// comments; anything else is passed over.
void HOLVA_ELAB_SOURCE_FILE::scan_attributes()
{
    static const std::string name = "zelmar_attribute";
    for (size_t at = 0; at + name.size() <= m_text.size(); ++at) {
        if (!word_at(at, name, true))
            continue;
        size_t equal = skip_space(at + name.size());
        if (equal >= m_text.size() || m_text[equal] != '=')
            continue;
        size_t quote = skip_space(equal + 1);
        if (quote >= m_text.size() || m_text[quote] != '"')
            continue;
        ATTRIBUTE attribute;
        attribute.word = at;
        // A string that cannot be decoded is dropped.
        if (decode_string(quote, &attribute)) {
            m_attributes_by_text[attribute.text].push_back(m_attributes.size());
            m_attributes.push_back(std::move(attribute));
        }
        // Resuming after the quote (the loop adds one) skips the name and '='; the string's bytes
        // are not code, so no match can start inside it.
        at = quote;
    }
}

HOLVA_ELAB_SOURCE HOLVA_ELAB_ATTRIBUTE_SPAN::position(size_t index) const
{
    // An index past the text clamps to the last offset, which for offsets from decode_string is
    // the closing quote.
    return m_file->position(m_offsets[std::min(index, m_offsets.size() - 1)]);
}

HOLVA_ELAB_SOURCES::HOLVA_ELAB_SOURCES(size_t max_file_bytes) : m_max_file_bytes(max_file_bytes) {}

HOLVA_ELAB_SOURCES::~HOLVA_ELAB_SOURCES() = default;

HOLVA_ELAB_SOURCE_FILE* HOLVA_ELAB_SOURCES::file(const std::string& name)
{
    auto found = m_files.find(name);
    if (found != m_files.end())
        return found->second.get();
    // The slot is made before any check. A name that is empty, missing, not a regular file, larger
    // than m_max_file_bytes or unreadable is remembered as null and not tried again.
    std::unique_ptr<HOLVA_ELAB_SOURCE_FILE>& slot = m_files[name];
    struct stat status;
    if (name.empty() || stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<size_t>(status.st_size) > m_max_file_bytes)
        return nullptr;
    std::string text, error;
    if (holva_elab_read_file(name, m_max_file_bytes, &text, &error))
        slot = std::make_unique<HOLVA_ELAB_SOURCE_FILE>(name, std::move(text));
    return slot.get();
}

const HOLVA_ELAB_ATTRIBUTE_SPAN* HOLVA_ELAB_SOURCES::attribute(const HOLVA_ELAB_SOURCE& object, const std::string& text)
{
    HOLVA_ELAB_SOURCE_FILE* source = file(object.file);
    if (source == nullptr)
        return nullptr;
    const size_t at = source->start_of(object);
    // Answers are cached by file, the object's start offset and the text, nulls included; the '\0'
    // separators keep the three parts of a key apart.
    std::string key = object.file + '\0' + std::to_string(at) + '\0' + text;
    auto cached = m_spans.find(key);
    if (cached != m_spans.end())
        return cached->second.get();
    std::unique_ptr<HOLVA_ELAB_ATTRIBUTE_SPAN>& slot = m_spans[key];
    if (const HOLVA_ELAB_SOURCE_FILE::ATTRIBUTE* written = source->attribute_before(at, text))
        slot = std::make_unique<HOLVA_ELAB_ATTRIBUTE_SPAN>(source, written->offsets);
    return slot.get();
}

namespace {

// The statement's "#( ... )" list after the type's name at at, looked for
// no further than to.
std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> parameter_list(const HOLVA_ELAB_SOURCE_FILE& source, size_t at, size_t to)
{
    std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> found;
    // A '#' and then '(' must follow at, after blanks and comments; otherwise there is no list and
    // the result is empty.
    size_t hash = source.skip_space(at);
    if (hash >= source.size() || source.text()[hash] != '#')
        return found;
    size_t open = source.skip_space(hash + 1);
    if (open >= source.size() || source.text()[open] != '(')
        return found;
    size_t item = open + 1;
    // position counts items from 0 and is stored only for ordered items; a named item gets its
    // name and the value in its parentheses instead. "#(8, .D(2))" gives {position 0, "8"} and
    // {name D, "2"}.
    for (int position = 0; item < to; ++position) {
        item = source.skip_space(item);
        if (item >= to || source.text()[item] == ')')
            break;
        HOLVA_ELAB_WRITTEN_OVERRIDE override;
        override.where = source.position(item);
        size_t value = item;
        // At first the value is the whole item, up to its ',' or ')' at depth 0.
        size_t value_end = source.skip_item(item, ",)", to);
        if (source.text()[item] == '.') {
            size_t end = 0;
            override.name = source.identifier(source.skip_space(item + 1), &end);
            // ".NAME(value)": the value is inside the parentheses.
            value = source.skip_space(end);
            // Without parentheses after the name, the value is the rest of the item after it,
            // empty for ".D" alone.
            if (value < value_end && source.text()[value] == '(') {
                value = value + 1;
                value_end = source.skip_item(value, ")", to);
            }
        } else {
            override.position = position;
        }
        override.value = source.code_text(value, value_end);
        found.push_back(override);
        // The next item starts after the separating comma; a ')' or reaching to ends the list.
        item = source.skip_item(item, ",)", to);
        if (item >= to || source.text()[item] == ')')
            break;
        ++item;
    }
    return found;
}

// The "#( ... )" list written just before the instance name at at (after
// the type, however the type is written: a macro, an escaped name), within
// [from, to); found false when there is none there.
std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> list_before(const HOLVA_ELAB_SOURCE_FILE& source, size_t at, size_t from,
                                                      size_t to, bool* found)
{
    *found = false;
    // Back over blanks and comments to a closing parenthesis.
    size_t close = at;
    // Only a ')' of code, with nothing but blanks and comments between it and the name, can close
    // a parameter list.
    while (close > from && source.is_separator(close - 1))
        --close;
    if (close == from || source.text()[close - 1] != ')' || !source.is_code(close - 1))
        return {};
    int depth = 0;
    size_t open = close - 1;
    // Parentheses are matched backward to the '(' that opens this group; reaching from without a
    // match gives no list.
    for (;; --open) {
        if (source.is_code(open)) {
            char c = source.text()[open];
            depth += c == ')' ? 1 : c == '(' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (open == from)
            return {};
    }
    size_t hash = open;
    while (hash > from && source.is_separator(hash - 1))
        --hash;
    // A parenthesis group not preceded by '#' is not taken as a parameter list.
    if (hash == from || source.text()[hash - 1] != '#')
        return {};
    *found = true;
    // parameter_list starts again at the '#' and reads the list forward, so both ways of finding a
    // list read it the same way.
    return parameter_list(source, hash - 1, to);
}

// "defparam a.b.NAME = value, c.NAME = value;" statements between from and to:
// each target's path and where it was written.
std::vector<std::pair<std::string, HOLVA_ELAB_SOURCE>> defparams(const HOLVA_ELAB_SOURCE_FILE& source, size_t from,
                                                                 size_t to)
{
    static const std::string keyword = "defparam";
    std::vector<std::pair<std::string, HOLVA_ELAB_SOURCE>> found;
    // find also matches inside comments, strings and longer words; word_at, which wants a code
    // byte and whole word, filters these out.
    for (size_t at = source.text().find(keyword, from); at != std::string::npos && at < to;
         at = source.text().find(keyword, at + 1)) {
        if (!source.word_at(at, keyword, false))
            continue;
        size_t item = at + keyword.size();
        while (item < to) {
            item = source.skip_space(item);
            size_t end = item;
            // A target is a run of code identifier characters, dots and brackets: "u0.gen[1].W" is
            // taken whole, as written.
            while (end < to && source.is_code(end) &&
                   (is_identifier_char(source.text()[end]) || std::strchr(".[]", source.text()[end]) != nullptr))
                ++end;
            // Nothing like a target after the keyword or a comma ends this statement's scan.
            if (end == item)
                break;
            found.emplace_back(source.text().substr(item, end - item), source.position(item));
            // The value is skipped to the ',' or ';' at depth 0, so commas inside a value's
            // brackets do not start a new target.
            item = source.skip_item(end, ",;", to);
            if (item >= to || source.text()[item] == ';')
                break;
            ++item;
        }
    }
    return found;
}

// Words of a parameter's type, and the signedness each one gives.
const std::pair<const char*, HOLVA_ELAB_DECLARED_PARAMETER::SIGNEDNESS_ENUM> PARAMETER_TYPE_WORDS[] = {
    {"signed", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},     {"unsigned", HOLVA_ELAB_DECLARED_PARAMETER::UNSIGNED},
    {"integer", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},    {"int", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},
    {"shortint", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},   {"longint", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},
    {"byte", HOLVA_ELAB_DECLARED_PARAMETER::SIGNED},       {"time", HOLVA_ELAB_DECLARED_PARAMETER::UNSIGNED},
    {"logic", HOLVA_ELAB_DECLARED_PARAMETER::UNSIGNED},    {"bit", HOLVA_ELAB_DECLARED_PARAMETER::UNSIGNED},
    {"reg", HOLVA_ELAB_DECLARED_PARAMETER::UNSIGNED},      {"real", HOLVA_ELAB_DECLARED_PARAMETER::FROM_VALUE},
    {"realtime", HOLVA_ELAB_DECLARED_PARAMETER::FROM_VALUE}, {"string", HOLVA_ELAB_DECLARED_PARAMETER::FROM_VALUE},
    {"wire", HOLVA_ELAB_DECLARED_PARAMETER::FROM_VALUE},   {"var", HOLVA_ELAB_DECLARED_PARAMETER::FROM_VALUE},
};

// The parameters a "parameter" declaration at at declares, in order.
void declared_parameters(const HOLVA_ELAB_SOURCE_FILE& source, size_t at, size_t to,
                         std::vector<HOLVA_ELAB_DECLARED_PARAMETER>* declared)
{
    using PARAMETER = HOLVA_ELAB_DECLARED_PARAMETER;
    // The type words read apply to every name in this declaration.
    size_t item = at + std::string("parameter").size();
    PARAMETER::SIGNEDNESS_ENUM signedness = PARAMETER::FROM_VALUE;
    bool explicitly = false;  // "signed" or "unsigned" written
    bool is_real = false;
    while (item < to) {
        item = source.skip_space(item);
        bool skipped = true;
        // Type words and packed ranges may come in any number and order: "parameter integer
        // unsigned [3:0] W = 4" passes all three before the name.
        while (skipped && item < to) {
            skipped = false;
            for (const auto& word : PARAMETER_TYPE_WORDS)
                if (source.word_at(item, word.first, false)) {
                    item = source.skip_space(item + std::strlen(word.first));
                    bool sign_word = word.second != PARAMETER::FROM_VALUE &&
                                     (std::strcmp(word.first, "signed") == 0 || std::strcmp(word.first, "unsigned") == 0);
                    // A written sign word always wins, and a type word sets the signedness only
                    // while none is written, so "logic signed" and "signed logic" both give
                    // SIGNED.
                    if (sign_word || !explicitly)
                        signedness = word.second;
                    is_real = is_real || std::strcmp(word.first, "real") == 0 || std::strcmp(word.first, "realtime") == 0;
                    explicitly = explicitly || sign_word;
                    skipped = true;
                }
            if (item < to && source.text()[item] == '[') {
                item = source.skip_space(source.skip_item(item + 1, "]", to) + 1);
                // A range with no type word before it makes the parameter unsigned: "parameter
                // [7:0] P = 1".
                if (!explicitly && signedness == PARAMETER::FROM_VALUE)
                    signedness = PARAMETER::UNSIGNED;  // a packed range alone
                skipped = true;
            }
        }
        size_t end = 0;
        std::string name = source.identifier(item, &end);
        // "parameter type T" declares a type, not a value, and ends the scan, as does a missing
        // name.
        if (name.empty() || name == "type")
            return;
        size_t equal = source.skip_space(end);
        // Unpacked dimensions after the name are skipped to reach the '='.
        while (equal < to && source.text()[equal] == '[')  // an unpacked dimension
            equal = source.skip_space(source.skip_item(equal + 1, "]", to) + 1);
        if (equal >= to || source.text()[equal] != '=')
            return;
        declared->push_back(PARAMETER{name, signedness, is_real});
        // The value is skipped to the ',', ';' or ')' at depth 0; only a ',' goes on to another
        // name.
        item = source.skip_item(equal + 1, ",;)", to);
        if (item >= to || source.text()[item] != ',')
            return;
        size_t next = source.skip_space(item + 1);
        // parameter_order's own search reaches a following "parameter", so stopping here keeps it
        // from being read twice.
        if (source.word_at(next, "parameter", false) || source.word_at(next, "localparam", false))
            return;  // the next declaration starts a scan of its own
        item = next;
    }
}

}  // namespace

const std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE>* HOLVA_ELAB_SOURCES::overrides(const HOLVA_ELAB_SOURCE& cell,
                                                                             const std::string& cell_name,
                                                                             const std::string& type,
                                                                             const HOLVA_ELAB_SOURCE& parent)
{
    HOLVA_ELAB_SOURCE_FILE* source = file(cell.file);
    if (source == nullptr)
        return nullptr;
    const size_t at = source->start_of(cell);
    // The parent module's span bounds the searches only when it is in the cell's file; otherwise
    // the whole file is searched.
    const bool same_file = parent.file == cell.file;
    const size_t module_start = same_file ? source->start_of(parent) : 0;
    const size_t module_end = same_file ? source->end_of(parent) : source->size();

    std::string statement_key = cell.file + '\0' + std::to_string(at) + '\0' + type;
    auto statement = m_overrides.find(statement_key);
    if (statement == m_overrides.end()) {
        bool found = false;
        // The list right before the name serves a statement's first instance. A later one, as u1
        // in "m #(8) u0(a), u1(b);", has only a port list before it, so its list is read after the
        // type word type_word finds.
        std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> list = list_before(*source, at, module_start, module_end, &found);
        // A later instance of the statement: its list follows the type's
        // name, the statement's first word.
        size_t word = found || type.empty() ? std::string::npos : source->type_word(at, module_start, type);
        if (word != std::string::npos) {
            list = parameter_list(*source, word + type.size(), module_end);
            found = true;
        }
        statement = m_overrides.emplace(statement_key, std::move(list)).first;
        // found is false only when there is no list before the name and the type word cannot be
        // located (a macro without a list); such a cell gets null. A plain "m u0 (a);" is found,
        // with no items.
        m_statements_found[statement_key] = found;
    }
    if (!m_statements_found[statement_key])
        return nullptr;
    // Defparams are scanned once per module span, keyed by its start, and shared by every cell in
    // it.
    std::string module_key = cell.file + '\0' + std::to_string(module_start) + '\0' + "defparam";
    auto module = m_overrides.find(module_key);
    if (module == m_overrides.end()) {
        std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> found;
        for (auto& target : defparams(*source, module_start, module_end)) {
            HOLVA_ELAB_WRITTEN_OVERRIDE override;
            override.name = target.first;  // the whole path until a cell asks
            override.where = target.second;
            found.push_back(override);
        }
        module = m_overrides.emplace(module_key, std::move(found)).first;
    }
    // With no defparams in the module, the statement's list is returned as it is.
    if (module->second.empty())
        return &statement->second;
    // This cell's defparams: paths "<cell>.<NAME>", or the cell's last
    // component for a cell inside generate blocks.
    std::string leaf = cell_name.substr(cell_name.rfind('.') == std::string::npos ? 0 : cell_name.rfind('.') + 1);
    std::string key = statement_key + '\0' + cell_name;
    auto cached = m_overrides.find(key);
    if (cached != m_overrides.end())
        return &cached->second;
    // A copy, so the cell's list holds the statement's items first and then its defparams, each
    // cut down to the bare parameter name.
    std::vector<HOLVA_ELAB_WRITTEN_OVERRIDE> all = statement->second;
    for (const HOLVA_ELAB_WRITTEN_OVERRIDE& target : module->second) {
        size_t dot = target.name.rfind('.');
        if (dot == std::string::npos)
            continue;
        std::string path = target.name.substr(0, dot);
        // A path with dots can only equal the whole cell name; "u1.W" matches a cell named "u1" or
        // one whose last part is "u1".
        if (path == cell_name || path == leaf) {
            HOLVA_ELAB_WRITTEN_OVERRIDE override = target;
            override.name = target.name.substr(dot + 1);
            all.push_back(override);
        }
    }
    // Cached per statement and cell name, because cells of one statement can differ in which
    // defparams name them.
    return &m_overrides.emplace(key, std::move(all)).first->second;
}

std::string HOLVA_ELAB_SOURCES::line(const std::string& name, int line)
{
    const HOLVA_ELAB_SOURCE_FILE* source = file(name);
    // Empty text for a file that cannot be read or a line outside it.
    return source != nullptr ? source->line_text(line) : std::string();
}

const std::vector<HOLVA_ELAB_DECLARED_PARAMETER>& HOLVA_ELAB_SOURCES::parameter_order(const HOLVA_ELAB_SOURCE& module)
{
    static const std::vector<HOLVA_ELAB_DECLARED_PARAMETER> none;
    const HOLVA_ELAB_SOURCE_FILE* source = file(module.file);
    if (source == nullptr)
        return none;
    // Searched only within the module's span and cached by file and start; a module in an
    // unreadable file gets the shared empty list.
    const size_t start = source->start_of(module);
    const size_t end = source->end_of(module);
    std::string key = module.file + '\0' + std::to_string(start);
    auto cached = m_parameter_orders.find(key);
    if (cached != m_parameter_orders.end())
        return cached->second;
    std::vector<HOLVA_ELAB_DECLARED_PARAMETER> declared;
    static const std::string keyword = "parameter";
    // Each whole-word "parameter" in code within the span is read in file order, in the header
    // list and the body alike.
    for (size_t at = source->text().find(keyword, start); at != std::string::npos && at < end;
         at = source->text().find(keyword, at + 1))
        if (source->word_at(at, keyword, false))
            declared_parameters(*source, at, end, &declared);
    return m_parameter_orders.emplace(key, std::move(declared)).first->second;
}
