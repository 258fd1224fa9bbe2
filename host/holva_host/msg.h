// Reference message service: registered message identifiers, message objects,
// source locations, reports, a debug channel and the internal-error report.
//
// Every posted message is kept in an in-memory log that tests and tools can
// read, and is printed to standard error as one line.
#pragma once

#include <cstdarg>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Identifiers and their registration

enum MSG_POST_TYPE
{
    MSG_POST_TYPE_ERROR = 0,
    MSG_POST_TYPE_INFO = 1,
    MSG_POST_TYPE_WARNING = 2,
};

const char* msg_post_type_name(MSG_POST_TYPE type);

// Registers a block of message numbers with their post types for the life of
// the object. A number may be registered by one registrar at a time.
class MSG_ID_REGISTRAR
{
public:
    MSG_ID_REGISTRAR(const int* ids, const MSG_POST_TYPE* types, int count);
    ~MSG_ID_REGISTRAR();
    MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
    MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;

    static bool is_registered(int id);
    static bool lookup_post_type(int id, MSG_POST_TYPE* type);

private:
    std::vector<int> m_ids;
};

// Suppression of message numbers: a suppressed message is neither logged nor
// printed.
class MSG_INDEX
{
public:
    static MSG_INDEX* get_default_index();

    bool is_suppressed(int id) const;
    void suppress(int id);
    void unsuppress(int id);
    void clear();

private:
    std::vector<int> m_suppressed;
};

// ---------------------------------------------------------------------------
// Locations

// A name held by a location (a file name for text locations).
class MSG_IDENTIFIER
{
public:
    MSG_IDENTIFIER() = default;
    explicit MSG_IDENTIFIER(std::string text) : m_text(std::move(text)) {}
    const char* get_string() const { return m_text.c_str(); }

private:
    std::string m_text;
};

class MSG_TEXT_LOCATION_SCHEMA;

// Base of every location a message can carry.
class MSG_LOCATION_SCHEMA
{
public:
    virtual ~MSG_LOCATION_SCHEMA() = default;

    // The text view of this location, or null when it is not a text location.
    virtual const MSG_TEXT_LOCATION_SCHEMA* cast_to_text() const { return nullptr; }
    virtual MSG_TEXT_LOCATION_SCHEMA* cast_to_text() { return nullptr; }

    // The file (or other source) this location points into; empty when none.
    virtual MSG_IDENTIFIER get_unmodified_source() const { return MSG_IDENTIFIER(); }

    virtual MSG_LOCATION_SCHEMA* clone() const = 0;
};

// A position in a text file: file name, line and column (both 1-based; 0 when
// unknown).
class MSG_TEXT_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA
{
public:
    MSG_TEXT_LOCATION_SCHEMA(const std::string& file, int line, int column = 0)
        : m_file(file), m_line(line), m_column(column)
    {
    }

    const MSG_TEXT_LOCATION_SCHEMA* cast_to_text() const override { return this; }
    MSG_TEXT_LOCATION_SCHEMA* cast_to_text() override { return this; }
    MSG_IDENTIFIER get_unmodified_source() const override { return MSG_IDENTIFIER(m_file); }
    MSG_LOCATION_SCHEMA* clone() const override { return new MSG_TEXT_LOCATION_SCHEMA(*this); }

    const std::string& get_file() const { return m_file; }
    int get_line() const { return m_line; }
    int get_column() const { return m_column; }

private:
    std::string m_file;
    int m_line;
    int m_column;
};

// A location that is not a text position (a netlist object, say). Its name is
// kept only for display.
class MSG_OBJECT_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA
{
public:
    explicit MSG_OBJECT_LOCATION_SCHEMA(std::string name) : m_name(std::move(name)) {}
    MSG_LOCATION_SCHEMA* clone() const override { return new MSG_OBJECT_LOCATION_SCHEMA(*this); }
    const std::string& get_name() const { return m_name; }

private:
    std::string m_name;
};

// ---------------------------------------------------------------------------
// Messages

// One argument of a message pattern: a string for "%N!s!", an integer for
// "%N!d!".
class MSG_ARG
{
public:
    MSG_ARG(const char* text) : m_text(text ? text : ""), m_is_int(false) {}
    MSG_ARG(const std::string& text) : m_text(text), m_is_int(false) {}
    MSG_ARG(int value) : m_text(std::to_string(value)), m_int(value), m_is_int(true) {}
    MSG_ARG(long value) : m_text(std::to_string(value)), m_int(value), m_is_int(true) {}

    const std::string& text() const { return m_text; }
    bool is_int() const { return m_is_int; }
    long int_value() const { return m_int; }

private:
    std::string m_text;
    long m_int = 0;
    bool m_is_int;
};

class MSG_POST;

// Decides whether a message is shown. The default report accepts every
// message whose number is not suppressed in the default index.
class MSG_REPORT
{
public:
    virtual ~MSG_REPORT() = default;
    virtual bool accept(const MSG_POST* msg) const;
};

MSG_REPORT* msg_get_default_report();
// Replaces the default report; null restores the built-in one. Returns the
// previous report.
MSG_REPORT* msg_set_default_report(MSG_REPORT* report);

class MSG_BASE
{
public:
    virtual ~MSG_BASE() = default;

    // pattern is "text/IDENTIFIER"; placeholders "%N!s!" and "%N!d!" are filled
    // from args (1-based) when the message is posted.
    void fill_args(const std::string& pattern, std::initializer_list<MSG_ARG> args);
    void fill_args(const std::string& pattern, const std::vector<MSG_ARG>& args);
    void set_id(int id);

    int get_id() const { return m_id; }
    const std::string& get_pattern() const { return m_pattern; }
    const std::vector<MSG_ARG>& get_args() const { return m_args; }

    // The message text with its placeholders filled and its identifier name
    // removed.
    std::string formatted_text() const;
    // The identifier name that follows the last "/" of the pattern.
    std::string identifier_name() const;

private:
    std::string m_pattern;
    std::vector<MSG_ARG> m_args;
    int m_id = 0;
};

class MSG_POST : public MSG_BASE
{
public:
    MSG_POST(MSG_POST_TYPE type, MSG_REPORT* report) : m_type(type), m_report(report) {}
    ~MSG_POST() override;

    MSG_POST_TYPE get_post_type() const { return m_type; }

    // Attaches a location. file names the source shown for it; the message
    // keeps its own copy of location. extra is kept beside it for hosts that
    // label locations; context is the text the location points at.
    void add_location(const std::string& file, const MSG_LOCATION_SCHEMA* location,
                      const std::string& extra, const std::string& context);

    const MSG_LOCATION_SCHEMA* get_location() const { return m_location.get(); }
    const std::string& get_location_file() const { return m_location_file; }
    const std::string& get_context() const { return m_context; }

    // Logs and prints the message unless its report refuses it.
    virtual void post();

private:
    MSG_POST_TYPE m_type;
    MSG_REPORT* m_report;
    std::unique_ptr<MSG_LOCATION_SCHEMA> m_location;
    std::string m_location_file;
    std::string m_extra;
    std::string m_context;
};

class MSG_E : public MSG_POST
{
public:
    explicit MSG_E(MSG_REPORT* report) : MSG_POST(MSG_POST_TYPE_ERROR, report) {}
};

class MSG_W : public MSG_POST
{
public:
    explicit MSG_W(MSG_REPORT* report) : MSG_POST(MSG_POST_TYPE_WARNING, report) {}
};

class MSG_I : public MSG_POST
{
public:
    explicit MSG_I(MSG_REPORT* report) : MSG_POST(MSG_POST_TYPE_INFO, report) {}
};

// The stand-in for a suppressed warning: posting it does nothing.
class MSG_W_NULL : public MSG_POST
{
public:
    MSG_W_NULL() : MSG_POST(MSG_POST_TYPE_WARNING, nullptr) {}
    void post() override {}
};

// ---------------------------------------------------------------------------
// The log of posted messages

// What a logged message was posted with, so that "no location" and "a
// location that is not a text position" stay apart in the log.
enum MSG_LOG_LOCATION_KIND_ENUM
{
    MSG_LOG_LOCATION_NONE = 0,   // no location attached
    MSG_LOG_LOCATION_TEXT = 1,   // a text location: line and column come from it
    MSG_LOG_LOCATION_OTHER = 2,  // a location that is not a text location
};

struct MSG_LOG_ENTRY
{
    int number;
    MSG_POST_TYPE type;
    std::string identifier;
    std::string text;
    std::string file;
    int line;
    int column;
    std::string context;
    MSG_LOG_LOCATION_KIND_ENUM location_kind = MSG_LOG_LOCATION_NONE;
};

const std::vector<MSG_LOG_ENTRY>& msg_log();
// The one line a message is printed as: "file:line:col: error (N): text",
// the position left out where the message has none.
std::string msg_format_line(const MSG_LOG_ENTRY& entry);
void msg_clear_log();
// When false, posted messages are logged but not printed (tests that post on
// purpose keep their output readable).
void msg_set_echo(bool on);

// Takes every posted message in place of the log and of the echo while it is
// set: a program that merges messages as they come keeps no log that grows
// with the run.
class MSG_LISTENER
{
public:
    virtual ~MSG_LISTENER() = default;
    virtual void posted(MSG_LOG_ENTRY entry) = 0;
};

// Sets the listener (null: the log again) and returns the previous one.
MSG_LISTENER* msg_set_listener(MSG_LISTENER* listener);

// ---------------------------------------------------------------------------
// Debug channel

// True once the service is ready to take debug output (always, here).
bool msg_initialized();

// Debug levels per module: output of a module at a level is shown when the
// level is at most the module's configured level. Levels come from code or
// from the environment variable HOLVA_MSG_DEBUG ("HOLVA=2,OTHER=1").
void msg_set_debug_level(const char* module, int level);
int msg_get_debug_level(const char* module);

struct MSG_DEBUG_ENTRY
{
    std::string module;
    int level;
    std::string text;
};

const std::vector<MSG_DEBUG_ENTRY>& msg_debug_log();
void msg_clear_debug_log();

// printf-style debug output, shown only when the module's level allows it.
void msg_local_vdebug(const char* module, int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Already formatted text; the caller has checked the level.
void msg_local_vdebug_no_checking_impl(const char* module, int level, const char* text);

// A debug message object: text collected through a printf-style call and
// emitted when posted.
class MSG_D
{
public:
    MSG_D(const char* module, int level) : m_module(module), m_level(level) {}
    static bool debug_messages_enabled(const char* module, int level);
    void printf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void post() const;

private:
    std::string m_module;
    int m_level;
    std::string m_text;
};

// ---------------------------------------------------------------------------
// Internal errors

// What a throwing internal-error handler raises.
class MSG_INTERNAL_ERROR_EXCEPTION : public std::exception
{
public:
    MSG_INTERNAL_ERROR_EXCEPTION(std::string condition, std::string module, std::string file, int line);
    const char* what() const noexcept override { return m_what.c_str(); }

    const std::string& condition() const { return m_condition; }
    const std::string& module() const { return m_module; }
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_condition;
    std::string m_module;
    std::string m_file;
    int m_line;
    std::string m_what;
};

class MSG_INTERNAL_ERROR
{
public:
    using HANDLER = void (*)(const char* condition, const char* module, const char* file, int line);

    // Reports a failed consistency check. Never returns: the handler (if any)
    // may throw; otherwise one line goes to standard error and the process
    // aborts.
    [[noreturn]] static void report(const char* condition, const char* module, const char* file, int line);

    // Reports a failed check after which the caller can safely go on: the
    // line is printed and kept in a log; nothing is thrown and the process
    // does not stop.
    static void report_recoverable(const char* condition, const char* module, const char* file, int line);
    struct RECORD
    {
        std::string condition;
        std::string module;
        std::string file;
        int line;
    };
    static const std::vector<RECORD>& recoverable_log();
    static void clear_recoverable_log();

    // Installs a handler; returns the previous one. Null restores the default.
    static HANDLER set_handler(HANDLER handler);
    // A ready-made handler that throws MSG_INTERNAL_ERROR_EXCEPTION.
    static void throwing_handler(const char* condition, const char* module, const char* file, int line);
    // The one line the default report prints.
    static std::string format_line(const char* condition, const char* module, const char* file, int line);
};

// Installs the throwing handler for the life of the object.
class MSG_INTERNAL_ERROR_THROW_SCOPE
{
public:
    MSG_INTERNAL_ERROR_THROW_SCOPE()
        : m_previous(MSG_INTERNAL_ERROR::set_handler(&MSG_INTERNAL_ERROR::throwing_handler))
    {
    }
    ~MSG_INTERNAL_ERROR_THROW_SCOPE() { MSG_INTERNAL_ERROR::set_handler(m_previous); }
    MSG_INTERNAL_ERROR_THROW_SCOPE(const MSG_INTERNAL_ERROR_THROW_SCOPE&) = delete;
    MSG_INTERNAL_ERROR_THROW_SCOPE& operator=(const MSG_INTERNAL_ERROR_THROW_SCOPE&) = delete;

private:
    MSG_INTERNAL_ERROR::HANDLER m_previous;
};
