// The JSON report, written instance by instance: the document never exists
// whole in memory. Its shape is schema/holva-elab-report.schema.json
// ("format": "holva-elab-report", "version": 1); names and values are kept
// exactly as the design has them (invalid UTF-8 replaced).
#include "holva_elab_render.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <unordered_map>

namespace {

using JSON = nlohmann::ordered_json;

constexpr int REPORT_VERSION = 1;

// Compact output (indent -1) with ensure_ascii off, so non-ASCII text stays UTF-8; the replace
// handler turns invalid bytes into U+FFFD, where nlohmann would otherwise throw.
std::string dump(const JSON& value)
{
    return value.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

// The length of the UTF-8 sequence at text[at], or 0 when it is not one
// (a stray continuation byte, an overlong or surrogate form, a cut sequence).
size_t utf8_length(const std::string& text, size_t at)
{
    const unsigned char first = static_cast<unsigned char>(text[at]);
    // The lead byte picks the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A 10xxxxxx continuation byte or 0xF8 and above gives 0.
    size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    // Refuses a lead byte with no length, a sequence cut off by the end of text, and 0xC0 or 0xC1,
    // whose two-byte forms could only be overlong.
    if (length == 0 || at + length > text.size() || (length == 2 && first < 0xC2))
        return length == 1 ? 1 : 0;
    // Every byte after the lead must be a 10xxxxxx continuation byte; these reads stay in bounds
    // because the length check above passed.
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    // Limits on the second byte reject what the continuation check lets through: E0 80..9F
    // (overlong), ED A0..BF (UTF-16 surrogates), F0 80..8F (overlong), and F4 90 and up or any
    // lead past F4 (beyond U+10FFFF).
    if ((length == 3 && first == 0xE0 && second < 0xA0) || (length == 3 && first == 0xED && second >= 0xA0) ||
        (length == 4 && first == 0xF0 && second < 0x90) || (length == 4 && (first > 0xF4 || (first == 0xF4 && second >= 0x90))))
        return 0;
    return length;
}

// A JSON string, written straight into out: the text exactly, with the
// escapes JSON needs, and invalid UTF-8 replaced by U+FFFD.
void put_string(std::string& out, const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t at = 0; at < text.size();) {
        // A run of bytes that need nothing goes in at once.
        size_t plain = at;
        // Stops at any byte that must be handled alone: control bytes, quote, backslash, and every
        // byte of 0x80 or more, which needs the UTF-8 check.
        while (plain < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++plain;
        }
        if (plain != at) {
            out.append(text, at, plain - at);
            at = plain;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            size_t length = utf8_length(text, at);
            // A bad sequence costs one replacement and one byte, so checking resumes on the next
            // byte. A cut "E2 82" at the end of text becomes two U+FFFD, because 82 on its own is
            // a stray continuation byte.
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++at;
            } else {
                out.append(text, at, length);
                at += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++at;
    }
    out += '"';
}

void put_number(std::string& out, long value)
{
    // std::to_chars writes base 10 with no terminator, so the returned pointer marks the end.
    // Twenty-four bytes hold the 20 characters of the longest 64-bit value, sign included.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

// ,"file":..,"line":..,"column":.. -- nothing when no file is known.
void put_position(std::string& out, const std::string& file, int line, int column)
{
    if (file.empty())
        return;
    // Each field begins with its own comma, so this is only called after the enclosing object
    // already has a member.
    out += ",\"file\":";
    put_string(out, file);
    out += ",\"line\":";
    put_number(out, line);
    out += ",\"column\":";
    put_number(out, column);
}

// The ports of an instance: the same for every instance of a module.
void put_ports(std::string& out, const std::vector<HOLVA_ELAB_PORT_RESULT>& ports)
{
    out += '[';
    for (size_t i = 0; i < ports.size(); ++i) {
        const HOLVA_ELAB_PORT_RESULT& p = ports[i];
        // The separator goes before every element but the first, so no trailing comma ever has to
        // be removed.
        out += i ? ",{\"name\":" : "{\"name\":";
        put_string(out, p.name);
        out += ",\"direction\":\"";
        out += p.direction;
        out += p.is_signed ? "\",\"signed\":true" : "\",\"signed\":false";
        if (p.has_range) {
            out += ",\"msb\":";
            put_number(out, p.msb);
            out += ",\"lsb\":";
            put_number(out, p.lsb);
        }
        out += ",\"pins\":";
        put_number(out, p.pins);
        out += ",\"first_pin\":";
        put_string(out, p.first_pin);
        out += ",\"last_pin\":";
        put_string(out, p.last_pin);
        out += '}';
    }
    out += ']';
}

// Writes one instance object; port_list is the index into the report's port_lists array chosen by
// JSON_REPORT, not the ports themselves.
void put_instance(std::string& out, const HOLVA_ELAB_INSTANCE_RESULT& instance, size_t port_list)
{
    out += '{';
    // A top-level instance carries NO_PARENT and has no parent key; otherwise parent comes first,
    // with the comma that separates it from name.
    if (instance.parent != HOLVA_ELAB_INSTANCE_RESULT::NO_PARENT) {
        out += "\"parent\":";
        put_number(out, static_cast<long>(instance.parent));
        out += ',';
    }
    out += "\"name\":";
    put_string(out, instance.name);
    out += ",\"module\":";
    put_string(out, instance.module);
    out += ",\"depth\":";
    put_number(out, instance.depth);
    out += ",\"parameters\":[";
    for (size_t i = 0; i < instance.parameters.size(); ++i) {
        const HOLVA_ELAB_PARAMETER_RESULT& p = instance.parameters[i];
        out += i ? ",{\"name\":" : "{\"name\":";
        put_string(out, p.name);
        out += ",\"value\":";
        // An unknown value is written as null, so it stays distinct from a known empty string.
        if (p.known)
            put_string(out, p.value);
        else
            out += "null";
        out += ",\"type\":\"";
        out += acf_get_variable_user_name(p.type);
        out += "\",\"origin\":{\"kind\":\"";
        out += holva_elab_origin_kind_name(p.origin.kind);
        out += '"';
        put_position(out, p.origin.file, p.origin.line, p.origin.column);
        out += p.legal ? "},\"legal\":true}" : "},\"legal\":false}";
    }
    out += "],\"assignments\":[";
    for (size_t i = 0; i < instance.assignments.size(); ++i) {
        const HOLVA_ELAB_ASSIGNMENT_RESULT& a = instance.assignments[i];
        out += i ? ",{\"name\":" : "{\"name\":";
        put_string(out, a.name);
        out += ",\"value\":";
        put_string(out, a.value);
        out += ",\"target\":";
        put_string(out, a.target);
        if (!a.source.empty()) {
            out += ",\"source\":";
            put_string(out, a.source);
        }
        if (!a.section.empty()) {
            out += ",\"section\":";
            put_string(out, a.section);
        }
        put_position(out, a.origin.file, a.origin.line, a.origin.column);
        out += '}';
    }
    out += "],\"port_list\":";
    put_number(out, static_cast<long>(port_list));
    out += ",\"messages\":[";
    for (size_t i = 0; i < instance.messages.size(); ++i) {
        if (i)
            out += ',';
        put_number(out, static_cast<long>(instance.messages[i]));
    }
    out += "]}";
}

// Built as ordered_json, so the keys keep this order and the library escapes the strings; excerpt
// appears only when non-empty.
JSON message_json(const HOLVA_ELAB_MESSAGE& message)
{
    const MSG_LOG_ENTRY& m = message.entry;
    JSON out = {{"number", m.number},         {"severity", msg_post_type_name(m.type)},
                {"identifier", m.identifier}, {"file", m.file},
                {"line", m.line},             {"column", m.column},
                {"text", m.text},             {"count", message.count}};
    if (!message.excerpt.empty())
        out["excerpt"] = message.excerpt;
    return out;
}

// Streams the report through calls that must come in order. begin opens the top object and the
// instances array, and each instance call appends one element. end closes the array and adds
// port_lists, messages and summary. Until end runs, the output is not a complete JSON document.
class JSON_REPORT : public HOLVA_ELAB_SINK
{
public:
    JSON_REPORT(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options) : m_out(out), m_options(options) {}

    void begin(const HOLVA_ELAB_RUN_INFO& run) override
    {
        JSON settings = JSON::array();
        for (const HOLVA_ELAB_SETTING_RESULT& setting : run.settings)
            settings.push_back({{"number", setting.number},
                                {"name", setting.name},
                                {"value", setting.value},
                                {"kind", holva_elab_setting_kind_name(setting.kind)},
                                {"type", setting.kind == HOLVA_ELAB_SETTING_ASSIGNMENT
                                             ? JSON(nullptr)
                                             : JSON(acf_get_variable_user_name(setting.type))}});
        // The instances array is left open here; end writes its closing bracket.
        m_out.write("{\n\"format\": \"holva-elab-report\",\n\"version\": " + std::to_string(REPORT_VERSION) +
                    ",\n\"top\": " + dump(JSON(run.top)) + ",\n\"flow\": " + dump(JSON(run.flow)) +
                    ",\n\"settings\": " + dump(settings) + ",\n\"instances\": [");
    }

    void instance(const HOLVA_ELAB_INSTANCE_RESULT& instance) override
    {
        // Every instance of an elaborated module has its port list: each
        // list is written once, after the instances, and named by position.
        auto known = m_port_lists.emplace(instance.ports.get(), m_lists.size());
        // Indices follow first appearance of each shared port vector's address. Three instances on
        // vector P, then one on Q, get 0, 0, 0 and 1.
        if (known.second)
            m_lists.push_back(instance.ports);
        m_text.assign(m_first ? "\n" : ",\n");
        put_instance(m_text, instance, known.first->second);
        m_out.write(m_text);
        m_first = false;
    }

    void end(const HOLVA_ELAB_SUMMARY& summary, const std::vector<HOLVA_ELAB_MESSAGE>& messages) override
    {
        // Closes the instances array, then writes each distinct port list in index order, so
        // port_list values resolve by position.
        m_out.write("\n],\n\"port_lists\": [");
        for (size_t i = 0; i < m_lists.size(); ++i) {
            m_text.assign(i == 0 ? "\n" : ",\n");
            put_ports(m_text, *m_lists[i]);
            m_out.write(m_text);
        }
        m_out.write("\n],\n\"messages\": [");
        for (size_t i = 0; i < messages.size(); ++i)
            m_out.write((i == 0 ? "\n" : ",\n") + dump(message_json(messages[i])));
        JSON totals = {{"instances", summary.instances}, {"parameters", summary.parameters},
                       {"assignments", summary.assignments}, {"errors", summary.errors},
                       {"warnings", summary.warnings}};
        if (m_options.timing)
            totals["seconds"] = summary.seconds;
        m_out.write("\n],\n\"summary\": " + dump(totals) + "\n}\n");
    }

private:
    HOLVA_ELAB_WRITER& m_out;
    HOLVA_ELAB_REPORT_OPTIONS m_options;
    bool m_first = true;
    std::string m_text;  // an instance's text, its storage kept from one to the next
    // The port lists written so far, each kept alive so its address stays its own.
    std::vector<std::shared_ptr<const std::vector<HOLVA_ELAB_PORT_RESULT>>> m_lists;
    std::unordered_map<const void*, size_t> m_port_lists;
};

}  // namespace

// The caller owns the returned sink; it keeps out by reference, so the writer must outlive it.
std::unique_ptr<HOLVA_ELAB_SINK> holva_elab_json_report(HOLVA_ELAB_WRITER& out, const HOLVA_ELAB_REPORT_OPTIONS& options)
{
    return std::make_unique<JSON_REPORT>(out, options);
}

// A standalone document with only format, version and an error object holding the reason; unlike
// the streamed report, it is indented by two spaces.
std::string holva_elab_json_error(const std::string& reason)
{
    JSON document = {{"format", "holva-elab-report"}, {"version", REPORT_VERSION}, {"error", {{"message", reason}}}};
    return document.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
}
