/*
 * Routes posted messages, debug lines and internal-error reports to listeners, stderr and
 * in-memory logs, with all shared state held in function-local statics. A MSG_POST is first
 * offered to its report, which drops null posts and ids suppressed in the default MSG_INDEX. It is
 * then turned into a MSG_LOG_ENTRY from its pattern, arguments and location. That entry goes
 * either to the current listener or to stderr (when echo is on) and the log. Debug lines pass only
 * when their level is within the module's level, seeded from HOLVA_MSG_DEBUG. Internal errors
 * either abort after an optional handler or are recorded.
 */
#include "holva_host/msg.h"

#include "holva_host/cfg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Holds only the post type registered for a message id.
struct MSG_REGISTRY_ENTRY
{
    MSG_POST_TYPE type;
};

// Maps message ids to their post type; MSG_ID_REGISTRAR fills and empties it.
std::map<int, MSG_REGISTRY_ENTRY>& registry()
{
    static std::map<int, MSG_REGISTRY_ENTRY> table;
    return table;
}

// Holds posts that reached no listener, in posting order, until msg_clear_log.
std::vector<MSG_LOG_ENTRY>& mutable_log()
{
    static std::vector<MSG_LOG_ENTRY> log;
    return log;
}

// Never destroyed: libraries send debug lines from their own static
// destructors, which may run after this one would have.
std::vector<MSG_DEBUG_ENTRY>& mutable_debug_log()
{
    static std::vector<MSG_DEBUG_ENTRY>* log = new std::vector<MSG_DEBUG_ENTRY>;
    return *log;
}

MSG_LISTENER*& current_listener()
{
    static MSG_LISTENER* listener = nullptr;
    return listener;
}

bool& echo_flag()
{
    static bool echo = true;
    return echo;
}

// Stays the fallback report, so the current report is never null.
MSG_REPORT* built_in_report()
{
    static MSG_REPORT built_in;
    return &built_in;
}

MSG_REPORT*& current_report()
{
    // Starts as the built-in report; msg_set_default_report turns a null argument back into the
    // built-in one.
    static MSG_REPORT* report = built_in_report();
    return report;
}

// Parses "HOLVA=2,OTHER=1" into module levels.
std::map<std::string, int> levels_from_environment()
{
    std::map<std::string, int> levels;
    // Each setting becomes one module level, so "HOLVA=2" stores 2 under "HOLVA". A value that
    // atoi cannot read stores 0, which disables that module.
    for (const auto& item : cfg_split_settings(std::getenv("HOLVA_MSG_DEBUG")))
        levels[item.first] = std::atoi(item.second.c_str());
    return levels;
}

// Never destroyed, for the same reason as the debug log.
std::map<std::string, int>& debug_levels()
{
    static std::map<std::string, int>* levels = new std::map<std::string, int>(levels_from_environment());
    return *levels;
}

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it consumes a copy because a va_list can be walked once.
    // For "%d" with 42, size is 2, the buffer holds 3 bytes for the terminator, and the resize
    // trims it to 2.
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Both a formatting error and empty output give an empty string.
    if (size <= 0)
        return std::string();
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(size));
    return text;
}

MSG_INTERNAL_ERROR::HANDLER& internal_error_handler()
{
    static MSG_INTERNAL_ERROR::HANDLER handler = nullptr;
    return handler;
}

} // namespace

const char* msg_post_type_name(MSG_POST_TYPE type)
{
    switch (type) {
    case MSG_POST_TYPE_ERROR:
        return "error";
    case MSG_POST_TYPE_WARNING:
        return "warning";
    case MSG_POST_TYPE_INFO:
        return "info";
    }
    // Any value outside the three named types is printed as "message".
    return "message";
}

// ---------------------------------------------------------------------------

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const int* ids, const MSG_POST_TYPE* types, int count)
{
    for (int i = 0; i < count; ++i) {
        // A later registrar for the same id overwrites the earlier post type.
        registry()[ids[i]] = MSG_REGISTRY_ENTRY{types[i]};
        m_ids.push_back(ids[i]);
    }
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR()
{
    for (int id : m_ids)
        registry().erase(id);
}

bool MSG_ID_REGISTRAR::is_registered(int id)
{
    return registry().count(id) != 0;
}

bool MSG_ID_REGISTRAR::lookup_post_type(int id, MSG_POST_TYPE* type)
{
    auto it = registry().find(id);
    if (it == registry().end())
        return false;
    // A null type pointer turns the lookup into a plain existence test.
    if (type != nullptr)
        *type = it->second.type;
    return true;
}

MSG_INDEX* MSG_INDEX::get_default_index()
{
    static MSG_INDEX index;
    return &index;
}

bool MSG_INDEX::is_suppressed(int id) const
{
    return std::find(m_suppressed.begin(), m_suppressed.end(), id) != m_suppressed.end();
}

void MSG_INDEX::suppress(int id)
{
    // Ids are kept without duplicates, so unsuppress has at most one copy to remove.
    if (!is_suppressed(id))
        m_suppressed.push_back(id);
}

void MSG_INDEX::unsuppress(int id)
{
    m_suppressed.erase(std::remove(m_suppressed.begin(), m_suppressed.end(), id), m_suppressed.end());
}

void MSG_INDEX::clear()
{
    m_suppressed.clear();
}

// ---------------------------------------------------------------------------

bool MSG_REPORT::accept(const MSG_POST* msg) const
{
    return msg != nullptr && !MSG_INDEX::get_default_index()->is_suppressed(msg->get_id());
}

MSG_REPORT* msg_get_default_report()
{
    return current_report();
}

MSG_REPORT* msg_set_default_report(MSG_REPORT* report)
{
    MSG_REPORT* previous = current_report();
    // The previous report is returned so a caller can put it back later.
    current_report() = report != nullptr ? report : built_in_report();
    return previous;
}

void MSG_BASE::fill_args(const std::string& pattern, std::initializer_list<MSG_ARG> args)
{
    fill_args(pattern, std::vector<MSG_ARG>(args));
}

void MSG_BASE::fill_args(const std::string& pattern, const std::vector<MSG_ARG>& args)
{
    m_pattern = pattern;
    m_args = args;
}

void MSG_BASE::set_id(int id)
{
    m_id = id;
}

std::string MSG_BASE::identifier_name() const
{
    // The identifier is whatever follows the last slash. "Bad value %1!s!/BAD_VALUE" gives
    // "BAD_VALUE", and a pattern without a slash gives an empty identifier.
    size_t slash = m_pattern.rfind('/');
    return slash == std::string::npos ? std::string() : m_pattern.substr(slash + 1);
}

std::string MSG_BASE::formatted_text() const
{
    size_t slash = m_pattern.rfind('/');
    std::string text = slash == std::string::npos ? m_pattern : m_pattern.substr(0, slash);
    std::string out;
    out.reserve(text.size());
    // With one argument "x", "Bad value %1!s!" becomes "Bad value x". Both the s and d kinds
    // insert the argument's text(). A marker whose index has no argument, such as %2!s! here, is
    // copied as it stands.
    for (size_t i = 0; i < text.size();) {
        // "%N!s!" or "%N!d!": one digit, a bang, a kind letter, a bang.
        if (text[i] == '%' && i + 4 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
            text[i + 2] == '!' && (text[i + 3] == 's' || text[i + 3] == 'd') && text[i + 4] == '!') {
            // Markers count from 1, so '1' selects argument 0, and only the single digits 1 to 9
            // are recognised.
            size_t index = static_cast<size_t>(text[i + 1] - '1');
            if (index < m_args.size()) {
                out += m_args[index].text();
                i += 5;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

MSG_POST::~MSG_POST() = default;

void MSG_POST::add_location(const std::string& file, const MSG_LOCATION_SCHEMA* location,
                            const std::string& extra, const std::string& context)
{
    // The post keeps its own clone of the location; passing null clears any earlier one.
    m_location.reset(location != nullptr ? location->clone() : nullptr);
    m_location_file = file;
    m_extra = extra;
    m_context = context;
}

void MSG_POST::post()
{
    // A report set on the post itself takes precedence over the default report.
    MSG_REPORT* report = m_report != nullptr ? m_report : msg_get_default_report();
    if (!report->accept(this))
        return;

    // Line and column start at 0, which msg_format_line treats as unknown and omits.
    MSG_LOG_ENTRY entry{get_id(), m_type, identifier_name(), formatted_text(), m_location_file, 0, 0, m_context};
    if (m_location) {
        entry.location_kind = MSG_LOG_LOCATION_OTHER;
        // Only text locations supply a line and column. A file passed to add_location wins over
        // the location's own file.
        if (const MSG_TEXT_LOCATION_SCHEMA* text = m_location->cast_to_text()) {
            entry.location_kind = MSG_LOG_LOCATION_TEXT;
            entry.line = text->get_line();
            entry.column = text->get_column();
            if (entry.file.empty())
                entry.file = text->get_file();
        }
    }
    // A listener takes the entry instead of the log: nothing is echoed or stored.
    if (current_listener() != nullptr) {
        current_listener()->posted(std::move(entry));
        return;
    }
    if (echo_flag())
        std::fprintf(stderr, "%s\n", msg_format_line(entry).c_str());
    mutable_log().push_back(std::move(entry));
}

std::string msg_format_line(const MSG_LOG_ENTRY& entry)
{
    std::string line;
    // An entry with a file reads like "a.x:3:7: error (12): text". Without a file, the line starts
    // at the type name.
    if (!entry.file.empty()) {
        line = entry.file;
        if (entry.line > 0)
            line += ":" + std::to_string(entry.line);
        if (entry.column > 0)
            line += ":" + std::to_string(entry.column);
        line += ": ";
    }
    return line + msg_post_type_name(entry.type) + " (" + std::to_string(entry.number) + "): " + entry.text;
}

const std::vector<MSG_LOG_ENTRY>& msg_log()
{
    return mutable_log();
}

void msg_clear_log()
{
    mutable_log().clear();
}

MSG_LISTENER* msg_set_listener(MSG_LISTENER* listener)
{
    MSG_LISTENER* previous = current_listener();
    current_listener() = listener;
    return previous;
}

void msg_set_echo(bool on)
{
    echo_flag() = on;
}

// ---------------------------------------------------------------------------

bool msg_initialized()
{
    return true;
}

void msg_set_debug_level(const char* module, int level)
{
    // A level set here replaces the one read from the environment.
    debug_levels()[module] = level;
}

int msg_get_debug_level(const char* module)
{
    auto it = debug_levels().find(module);
    // A module without a level reads as 0, which disables all its debug lines.
    return it == debug_levels().end() ? 0 : it->second;
}

const std::vector<MSG_DEBUG_ENTRY>& msg_debug_log()
{
    return mutable_debug_log();
}

void msg_clear_debug_log()
{
    mutable_debug_log().clear();
}

bool MSG_D::debug_messages_enabled(const char* module, int level)
{
    // With HOLVA=2, levels 1 and 2 pass and level 3 does not; a level of 0 or below never passes.
    return level > 0 && level <= msg_get_debug_level(module);
}

void msg_local_vdebug(const char* module, int level, const char* format, ...)
{
    // The level check comes before formatting, so disabled lines cost no formatting.
    if (!MSG_D::debug_messages_enabled(module, level))
        return;
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    msg_local_vdebug_no_checking_impl(module, level, text.c_str());
}

void msg_local_vdebug_no_checking_impl(const char* module, int level, const char* text)
{
    // Debug lines bypass the listener: they are always stored and echoed only when echo is on.
    mutable_debug_log().push_back(MSG_DEBUG_ENTRY{module, level, text});
    if (echo_flag())
        std::fprintf(stderr, "debug [%s:%d]: %s\n", module, level, text);
}

void MSG_D::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Text accumulates across calls and is emitted as one line by post().
    m_text += vformat(format, args);
    va_end(args);
}

void MSG_D::post() const
{
    if (msg_initialized() && debug_messages_enabled(m_module.c_str(), m_level))
        msg_local_vdebug_no_checking_impl(m_module.c_str(), m_level, m_text.c_str());
}

// ---------------------------------------------------------------------------

MSG_INTERNAL_ERROR_EXCEPTION::MSG_INTERNAL_ERROR_EXCEPTION(std::string condition, std::string module,
                                                           std::string file, int line)
    : m_condition(std::move(condition)), m_module(std::move(module)), m_file(std::move(file)), m_line(line),
      m_what(MSG_INTERNAL_ERROR::format_line(m_condition.c_str(), m_module.c_str(), m_file.c_str(), line))
{
}

std::string MSG_INTERNAL_ERROR::format_line(const char* condition, const char* module, const char* file, int line)
{
    // Null parts print as empty text.
    return std::string("Internal Error: Sub-system: ") + (module ? module : "") + ", File: " + (file ? file : "") +
           ", Line: " + std::to_string(line) + ", Condition: " + (condition ? condition : "");
}

void MSG_INTERNAL_ERROR::report(const char* condition, const char* module, const char* file, int line)
{
    // The handler runs first. If it throws, as throwing_handler does, the print and abort below
    // are never reached.
    if (HANDLER handler = internal_error_handler())
        handler(condition, module, file, line);
    std::string text = format_line(condition, module, file, line);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

std::vector<MSG_INTERNAL_ERROR::RECORD>& recoverable_records()
{
    static std::vector<MSG_INTERNAL_ERROR::RECORD>* records = new std::vector<MSG_INTERNAL_ERROR::RECORD>;
    return *records;
}

}  // namespace

void MSG_INTERNAL_ERROR::report_recoverable(const char* condition, const char* module, const char* file, int line)
{
    // Null parts are stored as empty strings. Unlike report, this returns to the caller and echoes
    // only when echo is on.
    recoverable_records().push_back(RECORD{condition ? condition : "", module ? module : "", file ? file : "", line});
    std::string text = format_line(condition, module, file, line);
    if (echo_flag()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
}

const std::vector<MSG_INTERNAL_ERROR::RECORD>& MSG_INTERNAL_ERROR::recoverable_log()
{
    return recoverable_records();
}

void MSG_INTERNAL_ERROR::clear_recoverable_log()
{
    recoverable_records().clear();
}

MSG_INTERNAL_ERROR::HANDLER MSG_INTERNAL_ERROR::set_handler(HANDLER handler)
{
    HANDLER previous = internal_error_handler();
    internal_error_handler() = handler;
    return previous;
}

void MSG_INTERNAL_ERROR::throwing_handler(const char* condition, const char* module, const char* file, int line)
{
    // Installed through set_handler, this makes report throw the error as an exception instead of
    // aborting.
    throw MSG_INTERNAL_ERROR_EXCEPTION(condition ? condition : "", module ? module : "", file ? file : "", line);
}
